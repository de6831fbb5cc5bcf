/*
 * Builds the fixed-size white about box: a logo and a column of name, version and link labels, a
 * read-only description below them and a centred OK button. TLinkLabel keeps its URL in its
 * tooltip and reports hovering and left clicks as signals. NewLink wires each label's signals to
 * the dialog's handlers, which open the URL through the desktop and set bold italic while the
 * pointer is over the label. ShowAbout runs the box modally and ignores its result.
 */
#include "uDLGAbout.h"

#include "uPictures.h"
#include "uUiCommon.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QEnterEvent>
#include <QGridLayout>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The one text colour shared by the name, the version and the description.
const QColor Navy(0x00, 0x00, 0x80);

const char *const AboutText =
    "The ZEL Editor builds script repositories: single \".zel\" files that list Quillet scripts and "
    "projects with their titles, authors, descriptions and download addresses. You publish such a file "
    "on a web server, and the separate ZEL Viewer downloads it, lets people browse its scripts and "
    "fetches the ones they choose.\n\n"
    "Two tools make up the set: the ZEL Viewer, for finding and fetching scripts, and this ZEL Editor, "
    "for building the repositories the viewer reads.\n\n"
    "Both tools are shared free of charge, under the licence that came with the Quillet installer.\n\n"
    "Tip: add the ZEL Viewer to Quillet's user tools and point it at your script bank, so that fetched "
    "scripts land where Quillet finds them.\n\n"
    "Build a repository of your own scripts, publish it and share its link, so that others can enjoy "
    "your work too.";

// Works on a copy of the widget's current font, so the family and other settings stay and only the
// pixel size and weight change.
void SetPixelFont(QWidget *Widget, int PixelSize, bool Bold) {
    QFont Font = Widget->font();
    Font.setPixelSize(PixelSize);
    Font.setBold(Bold);
    Widget->setFont(Font);
}

// Edits a copy of the palette and assigns it back, changing one role only.
void SetTextColour(QWidget *Widget, QPalette::ColorRole Role, const QColor &Colour) {
    QPalette Palette = Widget->palette();
    Palette.setColor(Role, Colour);
    Widget->setPalette(Palette);
}

} // namespace

// The tooltip doubles as the link's storage: URL() reads it back, so changing the tooltip also
// changes where a click goes.
TLinkLabel::TLinkLabel(const QString &Text, const QString &URL, QWidget *Parent) : QLabel(Text, Parent) {
    setToolTip(URL);
    setCursor(Qt::PointingHandCursor);
    QFont Font = font();
    Font.setUnderline(true);
    setFont(Font);
    SetTextColour(this, QPalette::WindowText, Qt::blue);
}

// The base handler runs first, then the signal; Entered and Left are what drive the hover style in
// the about box.
void TLinkLabel::enterEvent(QEnterEvent *Event) {
    QLabel::enterEvent(Event);
    emit Entered();
}

void TLinkLabel::leaveEvent(QEvent *Event) {
    QLabel::leaveEvent(Event);
    emit Left();
}

// Only the left button counts as a click and is accepted here; other buttons fall through to
// QLabel.
void TLinkLabel::mousePressEvent(QMouseEvent *Event) {
    if (Event->button() == Qt::LeftButton) {
        emit Clicked();
        Event->accept();
        return;
    }
    QLabel::mousePressEvent(Event);
}

TfrmDLGAbout::TfrmDLGAbout(QWidget *Owner) : QDialog(Owner) {
    setObjectName(QStringLiteral("frmDLGAbout"));
    setWindowTitle(QStringLiteral("About Quillet :: ZEL Editor"));
    setFixedSize(464, 419);
    // SetFixedColours makes the window role white, and autofill makes the dialog actually paint
    // that background.
    SetFixedColours(this, QPalette::Window, Qt::white);
    setAutoFillBackground(true);

    imgLogo = new QLabel(this);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    imgLogo->setFixedSize(128, 128);
    imgLogo->setPixmap(ProgramPicture().pixmap(128, 128));
    lblName = new QLabel(QStringLiteral("ZEL"), this);
    lblName->setObjectName(QStringLiteral("lblName"));
    SetPixelFont(lblName, 24, true);
    SetTextColour(lblName, QPalette::WindowText, Navy);
    // ZEL_VERSION must expand to a string literal, because it is joined to "Version " at compile
    // time.
    lblVersion = new QLabel(QStringLiteral("Version " ZEL_VERSION), this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    SetTextColour(lblVersion, QPalette::WindowText, Navy);
    lblMaker = NewLink("lblMaker", QStringLiteral("The ZEL Editor developers"),
                       QStringLiteral("https://example.org/zel-editor"));
    lblNotice = new QLabel(QStringLiteral("\u00A9 2026 The ZEL Editor developers"), this);
    lblNotice->setObjectName(QStringLiteral("lblNotice"));
    lblOnline = NewLink("lblOnline", QStringLiteral("Quillet Online - Click Here"),
                        QStringLiteral("https://example.org/quillet"));
    lblDonate = NewLink("lblDonate", QStringLiteral("Donate - Click Here"),
                        QStringLiteral("https://example.org/donate"));
    lblSponsor = NewLink("lblSponsor", QStringLiteral("Become a Sponsor - Click Here"),
                         QStringLiteral("https://example.org/sponsor"));

    // The description is read-only, and its Base role is fixed to white so that it matches the
    // window.
    memAbout = new QPlainTextEdit(QString::fromUtf8(AboutText), this);
    memAbout->setObjectName(QStringLiteral("memAbout"));
    memAbout->setReadOnly(true);
    memAbout->setFrameShape(QFrame::NoFrame);
    SetPixelFont(memAbout, 16, false);
    SetFixedColours(memAbout, QPalette::Base, Qt::white);
    SetTextColour(memAbout, QPalette::Text, Navy);

    auto *Buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    Buttons->setCenterButtons(true);
    btnOK = Buttons->button(QDialogButtonBox::Ok);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    // Only accepted is connected, because there is no Cancel button; closing the box still rejects
    // through QDialog.
    connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto *Side = new QVBoxLayout;
    Side->setSpacing(2);
    for (QWidget *Widget : {static_cast<QWidget *>(lblName), static_cast<QWidget *>(lblVersion),
                            static_cast<QWidget *>(lblMaker), static_cast<QWidget *>(lblNotice),
                            static_cast<QWidget *>(lblOnline), static_cast<QWidget *>(lblDonate),
                            static_cast<QWidget *>(lblSponsor)})
        Side->addWidget(Widget, 0, Qt::AlignLeft);
    // The stretch keeps the labels packed at the top of the column beside the logo.
    Side->addStretch(1);
    auto *Top = new QHBoxLayout;
    Top->addWidget(imgLogo, 0, Qt::AlignTop);
    Top->addSpacing(8);
    Top->addLayout(Side, 1);
    auto *Layout = new QVBoxLayout(this);
    Layout->addLayout(Top);
    Layout->addWidget(memAbout, 1);
    Layout->addWidget(Buttons);
    btnOK->setFocus();
}

// Each link label is parented to, and owned by, the dialog. The lambdas capture the label, so the
// single handler of each kind knows which link fired.
TLinkLabel *TfrmDLGAbout::NewLink(const char *Name, const QString &Text, const QString &URL) {
    auto *Link = new TLinkLabel(Text, URL, this);
    Link->setObjectName(QLatin1String(Name));
    connect(Link, &TLinkLabel::Clicked, this, [this, Link]() { OnLinkLabelClick(Link); });
    connect(Link, &TLinkLabel::Entered, this, [this, Link]() { OnLinkLabelEnter(Link); });
    connect(Link, &TLinkLabel::Left, this, [this, Link]() { OnLinkLabelLeave(Link); });
    return Link;
}

void TfrmDLGAbout::OnLinkLabelClick(TLinkLabel *Link) {
    // The URL comes from the tooltip, and openUrl's result is not checked.
    QDesktopServices::openUrl(QUrl(Link->URL()));
}

void TfrmDLGAbout::OnLinkLabelEnter(TLinkLabel *Link) {
    QFont Font = Link->font();
    Font.setBold(true);
    Font.setItalic(true);
    Link->setFont(Font);
}

// Leaving clears bold and italic outright rather than restoring an earlier state; the labels start
// plain, so this returns them to how they were built.
void TfrmDLGAbout::OnLinkLabelLeave(TLinkLabel *Link) {
    QFont Font = Link->font();
    Font.setBold(false);
    Font.setItalic(false);
    Link->setFont(Font);
}

void ShowAbout(QWidget *Owner) {
    TfrmDLGAbout Dlg(Owner);
    Dlg.exec();
}
