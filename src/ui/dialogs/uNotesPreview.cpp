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
    QFont Default = font(); // the panel passes its font on to every document it shows
    Default.setPointSize(12);
    setFont(Default);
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
        ShowWarning(this, QStringLiteral("Quillet"),
                    QStringLiteral("The internal viewer doesn't allow linking to other files!"));
}

namespace {
// What a refused or missing image shows. A null image would make the text layout try to load the
// URL as a file itself, so refusals always answer with a picture.
QImage MissingImage() {
    static const QImage Picture = [] {
        QImage Image(QStringLiteral(":/qt-project.org/styles/commonstyle/images/file-16.png"));
        if (Image.isNull()) {
            Image = QImage(16, 16, QImage::Format_ARGB32);
            Image.fill(Qt::transparent);
        }
        return Image;
    }();
    return Picture;
}
} // namespace

// Nothing but Help-folder images is loaded; every other request gets an empty but valid answer,
// since an invalid one would let the document read the URL as a local file.
QVariant TNotesBrowser::loadResource(int Type, const QUrl &Name) {
    switch (Type) {
    case QTextDocument::ImageResource: {
        const std::string File = ResolveNotesImage(S(ProgramFolder()), S(Name.toString()));
        QImage Image;
        if (!File.empty()) Image.load(Q(File));
        return Image.isNull() ? MissingImage() : Image;
    }
    case QTextDocument::StyleSheetResource:
        return QString(QLatin1String(""));
    default:
        return QByteArray("");
    }
}
