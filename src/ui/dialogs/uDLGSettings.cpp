/*
 * Builds the settings dialog, a grid of five captioned rows over an OK/Cancel bar. TDirectoryEdit
 * pairs a line edit with a folder picker, and URLRow pairs a URL field with a button that opens
 * it. EditSettings sets up the exchange in order: it optionally adds the Publish button, fills the
 * fields with SetOptions, runs the dialog modally, and on OK reads the fields back with GetOptions
 * and writes the settings.
 */
#include "uDLGSettings.h"

#include "ShellHelpers.h"
#include "uDLGRowLabel.h"
#include "uUiCommon.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <QUrl>

namespace {

const QString URLPlaceholder = QStringLiteral("If you wish to change from default enter url here");

// A flat tool button that shows the bundled icon and the hint, and raises only when hovered.
QToolButton *NewPictureButton(const QString &Icon, const QString &Hint, QWidget *Parent) {
    auto *Button = new QToolButton(Parent);
    Button->setAutoRaise(true);
    Button->setCursor(Qt::PointingHandCursor);
    Button->setIcon(BundledIcon(Icon));
    Button->setToolTip(Hint);
    return Button;
}

// A URL field and its button, side by side in one row, named FieldName and ButtonName.
QWidget *URLRow(QLineEdit *&Field, const char *FieldName, QToolButton *&Button, const char *ButtonName,
                QWidget *Parent) {
    auto *Row = new QWidget(Parent);
    Field = new QLineEdit(Row);
    Field->setObjectName(QLatin1String(FieldName));
    SetHint(Field, URLPlaceholder);
    Button = NewPictureButton(QStringLiteral("dlg-open-url"),
                              QStringLiteral("Open this address in the web browser"), Row);
    Button->setObjectName(QLatin1String(ButtonName));
    auto *Layout = new QHBoxLayout(Row);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->setSpacing(1);
    Layout->addWidget(Field, 1);
    Layout->addWidget(Button);
    return Row;
}

// The field's text is passed on exactly as typed, with no checking and no scheme added.
void OpenURLOf(const QLineEdit *Field) {
    QDesktopServices::openUrl(QUrl(Field->text()));
}

} // namespace

TDirectoryEdit::TDirectoryEdit(QWidget *Parent) : QWidget(Parent) {
    Edit = new QLineEdit(this);
    Edit->setObjectName(QStringLiteral("Edit"));
    Button = NewPictureButton(QStringLiteral("dlg-folder"), QStringLiteral("Choose a folder"), this);
    Button->setObjectName(QStringLiteral("Button"));
    auto *Layout = new QHBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->setSpacing(1);
    Layout->addWidget(Edit, 1);
    Layout->addWidget(Button);
    // Giving focus to the composite widget puts it in the line edit, so tab order and setFocus
    // reach the text.
    setFocusProxy(Edit);
    connect(Button, &QToolButton::clicked, this, &TDirectoryEdit::ButtonClick);
}

QString TDirectoryEdit::Directory() const {
    return Edit->text();
}

void TDirectoryEdit::SetDirectory(const QString &Folder) {
    Edit->setText(Folder);
}

// The picker opens at the folder currently typed in the field. An empty answer leaves the field
// unchanged.
void TDirectoryEdit::ButtonClick() {
    QFileDialog Picker(this, QStringLiteral("Select a Folder"), Directory());
    Picker.setOption(QFileDialog::ShowDirsOnly);
    Picker.setFileMode(QFileDialog::Directory);
    const QString Chosen = ChooseFile(&Picker);
    if (!Chosen.isEmpty()) SetDirectory(Chosen);
}

TfrmDLGSettings::TfrmDLGSettings(QWidget *Owner) : QDialog(Owner) {
    setObjectName(QStringLiteral("frmDLGSettings"));
    setWindowTitle(QStringLiteral("ZEL :: Settings"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // The five rows and the button bar must fit in this fixed size. FitRowLabels keeps the
    // captions inside their 160-pixel column on large desktop fonts.
    setFixedSize(487, 177);
    SetFixedColours(this, QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    setAutoFillBackground(true);

    deScriptBank = new TDirectoryEdit(this);
    deScriptBank->setObjectName(QStringLiteral("deScriptBank"));
    deLocalRepository = new TDirectoryEdit(this);
    deLocalRepository->setObjectName(QStringLiteral("deLocalRepository"));
    chkCopyToRepository = new QCheckBox(QStringLiteral("Copy to Repository on Add ? "), this);
    chkCopyToRepository->setObjectName(QStringLiteral("chkCopyToRepository"));
    auto *Grid = new QGridLayout;
    Grid->setContentsMargins(0, 0, 0, 0);
    Grid->setHorizontalSpacing(2);
    Grid->setVerticalSpacing(2);
    // Labels and Fields are paired by index, one grid row each. The two lists must keep the same
    // order and the same length, because the loop below walks Fields by the count of Labels.
    const QList<QLabel *> Labels{NewRowLabel(QStringLiteral("Script Bank Directory : "), 0, this),
                                 NewRowLabel(QStringLiteral("Script Bank URL : "), 0, this),
                                 NewRowLabel(QStringLiteral("Script Bank URL Root : "), 0, this),
                                 NewRowLabel(QStringLiteral("Local Repository : "), 0, this),
                                 NewRowLabel(QStringLiteral("Copy : "), 0, this)};
    // Fitting happens before the captions go into the grid, so all five share the shrunken font.
    FitRowLabels(Labels);
    QWidget *const Fields[] = {
        deScriptBank,
        URLRow(txtScriptBankURL, "txtScriptBankURL", btnOpenScriptBankURL, "SpeedButton1", this),
        URLRow(txtScriptBankURLRoot, "txtScriptBankURLRoot", btnOpenScriptBankURLRoot, "SpeedButton2", this),
        deLocalRepository, chkCopyToRepository};
    for (int Row = 0; Row < Labels.size(); ++Row) {
        Grid->addWidget(Labels[Row], Row, 0);
        Grid->addWidget(Fields[Row], Row, 1);
    }

    // OK leads to accept and Cancel or the close box leads to reject, so exec returns Accepted
    // only for OK.
    btnBar = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(btnBar, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(btnBar, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(btnOpenScriptBankURL, &QToolButton::clicked, this, &TfrmDLGSettings::SpeedButton1Click);
    connect(btnOpenScriptBankURLRoot, &QToolButton::clicked, this, &TfrmDLGSettings::SpeedButton2Click);

    auto *Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(2, 2, 2, 4);
    Layout->addLayout(Grid);
    Layout->addStretch(1);
    Layout->addWidget(btnBar);
}

void TfrmDLGSettings::AddPublishButton(const std::function<void()> &Open) {
    // An ActionRole button does not emit accepted or rejected, so the dialog stays open while Open
    // runs.
    QPushButton *Button = btnBar->addButton(QStringLiteral("Publish..."), QDialogButtonBox::ActionRole);
    Button->setObjectName(QStringLiteral("btnPublish"));
    Button->setToolTip(QStringLiteral("Where Publish uploads the repository, and how it logs in"));
    // Because the dialog is the context object, the connection ends when the dialog is destroyed.
    connect(Button, &QPushButton::clicked, this, Open);
}

void TfrmDLGSettings::SpeedButton1Click() {
    OpenURLOf(txtScriptBankURL);
}

void TfrmDLGSettings::SpeedButton2Click() {
    OpenURLOf(txtScriptBankURLRoot);
}

void TfrmDLGSettings::SetOptions(const TOptions &Options) {
    // The separator is added on the way in and again on the way out in GetOptions, so the script
    // bank always carries one in both directions.
    deScriptBank->SetDirectory(Q(ShellHelpers::AddBackslash(Options.ScriptBank)));
    chkCopyToRepository->setChecked(Options.CopyToRepository);
    txtScriptBankURL->setText(Q(Options.ScriptBankURL));
    txtScriptBankURLRoot->setText(Q(Options.URLRoot));
    // The local repository passes through as typed, with no separator added.
    deLocalRepository->SetDirectory(Q(Options.LocalRepository));
}

void TfrmDLGSettings::GetOptions(TOptions &Options) const {
    Options.ScriptBank = ShellHelpers::AddBackslash(S(deScriptBank->Directory()));
    Options.CopyToRepository = chkCopyToRepository->isChecked();
    Options.ScriptBankURL = S(txtScriptBankURL->text());
    Options.URLRoot = S(txtScriptBankURLRoot->text());
    Options.LocalRepository = S(deLocalRepository->Directory());
}

bool EditSettings(QWidget *Owner, TOptions &Options,
                  const std::function<void(QWidget *Dialog)> &OpenPublish) {
    TfrmDLGSettings Dlg(Owner);
    // The lambda captures Dlg and OpenPublish by reference. This holds because the button lives
    // only as long as Dlg, which is local to this call.
    if (OpenPublish) Dlg.AddPublishButton([&Dlg, &OpenPublish]() { OpenPublish(&Dlg); });
    Dlg.SetOptions(Options);
    // Cancel, Esc or the close box return false and leave Options untouched.
    if (Dlg.exec() != QDialog::Accepted) return false;
    // Options is overwritten before WriteSettings runs. If the write fails, the caller's Options
    // already holds the edited values.
    Dlg.GetOptions(Options);
    WriteSettings(Options);
    return true;
}

void TfrmDLGSettings::showEvent(QShowEvent *Event) {
    // The base handler runs first, so the fields are already shown when the text positions are
    // reset.
    QDialog::showEvent(Event);
    ShowTextFromStart(this);
}
