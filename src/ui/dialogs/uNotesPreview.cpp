#include "uNotesPreview.h"

#include "uNotes.h"
#include "uUiCommon.h"
#include "uWarning.h"

#include <QDesktopServices>
#include <QImage>
#include <QTextDocument>

TNotesBrowser::TNotesBrowser(QWidget *Parent) : QTextBrowser(Parent) {
    setObjectName(QStringLiteral("htmTutorial"));
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setSearchPaths({});
    QFont Default = document()->defaultFont();
    Default.setPointSize(12);
    document()->setDefaultFont(Default);
    document()->setDefaultStyleSheet(
        QStringLiteral("code, pre, tt, kbd, samp { font-family: \"Courier New\", monospace; }"));
    connect(this, &QTextBrowser::anchorClicked, this, &TNotesBrowser::htmTutorialHotClick);
}

void TNotesBrowser::ShowDocument(const std::vector<std::string> &Lines) {
    setHtml(QString::fromStdString(JoinPreviewLines(Lines)));
}

void TNotesBrowser::htmTutorialHotClick(const QUrl &Link) {
    if (NotesLinkAllowed(S(Link.toString())))
        QDesktopServices::openUrl(Link);
    else
        ShowWarning(QStringLiteral("Quillet"),
                    QStringLiteral("The internal viewer doesn't allow linking to other files!"));
}

// Every refusal returns an empty value rather than an invalid one: an invalid result would let the
// document fall back to reading the URL as a local file itself.
QVariant TNotesBrowser::loadResource(int Type, const QUrl &Name) {
    switch (Type) {
    case QTextDocument::ImageResource: {
        const std::string File = ResolveNotesImage(S(ProgramFolder()), S(Name.toString()));
        return QImage(File.empty() ? QString() : Q(File));
    }
    case QTextDocument::StyleSheetResource:
        return QString(QLatin1String(""));
    default:
        return QByteArray("");
    }
}
