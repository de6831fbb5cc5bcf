#include "uDLGEntry.h"

#include "ShellHelpers.h"
#include "uDLGRowLabel.h"
#include "uUiCommon.h"
#include "uWarning.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QToolButton>

namespace {

constexpr int FileRowHeight = 26;
constexpr int RowHeight = 23;

const QString WarningCaption = QStringLiteral("Quillet");

QToolButton *NewPictureButton(const QString &Icon, const QString &Hint, QWidget *Parent) {
    auto *Button = new QToolButton(Parent);
    Button->setAutoRaise(true);
    Button->setFixedSize(23, 26);
    Button->setCursor(Qt::PointingHandCursor);
    Button->setIcon(BundledIcon(Icon));
    Button->setToolTip(Hint);
    return Button;
}

QFileDialog *NewScriptDialog(QWidget *Parent) {
    auto *Dialog = new QFileDialog(Parent, QStringLiteral("Load Existing File"));
    Dialog->setOption(QFileDialog::DontUseNativeDialog);
    Dialog->setFileMode(QFileDialog::ExistingFile);
    Dialog->setAcceptMode(QFileDialog::AcceptOpen);
    // Without QDir::CaseSensitive in the filter the patterns match any letter case, so
    // "Demo.QUILLET" and "Pack.Vexa" are offered as well.
    Dialog->setFilter(Dialog->filter() & ~QDir::CaseSensitive);
    Dialog->setNameFilters({QStringLiteral("Quillet Files (*.quillet *.vexa)"),
                            QStringLiteral("Archive Files (*.zip)"), QStringLiteral("Any File (*)")});
    return Dialog;
}

} // namespace

TfrmDLGEntry::TfrmDLGEntry(QWidget *Owner, const TOptions &Options) : QDialog(Owner), FOptions(Options) {
    setWindowTitle(QStringLiteral("ZEL : Add/Edit Entry"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(406, 254);
    QPalette Palette = palette();
    Palette.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    setPalette(Palette);
    setAutoFillBackground(true);
    BuildRows();
    dlgScript = NewScriptDialog(this);

    connect(btnBrowseAndRead, &QToolButton::clicked, this,
            [this]() { RunGuarded(this, [this]() { btnBrowseAndReadClick(); }); });
    connect(btnReadFile, &QToolButton::clicked, this,
            [this]() { RunGuarded(this, [this]() { btnReadFileClick(); }); });
    txtFile->installEventFilter(this);
    // The field is narrow for a path: its tooltip shows the whole of it, or the placeholder.
    txtFile->setToolTip(txtFile->placeholderText());
    connect(txtFile, &QLineEdit::textChanged, this, [this](const QString &Text) {
        txtFile->setToolTip(Text.isEmpty() ? txtFile->placeholderText() : Text);
    });
}

void TfrmDLGEntry::BuildRows() {
    auto *Grid = new QGridLayout;
    Grid->setContentsMargins(0, 0, 0, 0);
    Grid->setHorizontalSpacing(2);
    Grid->setVerticalSpacing(1);

    txtFile = new QLineEdit(this);
    txtFile->setReadOnly(true);
    txtFile->setFixedHeight(FileRowHeight);
    txtFile->setPlaceholderText(QStringLiteral("Click Browse button to set/read"));
    QPalette FilePalette = txtFile->palette();
    FilePalette.setColor(QPalette::Base, FilePalette.color(QPalette::Button));
    txtFile->setPalette(FilePalette);
    btnBrowseAndRead =
        NewPictureButton(QStringLiteral("dlg-browse"),
                         QStringLiteral("Browse for a script file, copy it and read its details"), this);
    btnReadFile = NewPictureButton(QStringLiteral("dlg-read-file"),
                                   QStringLiteral("Read the file's details again"), this);
    QList<QLabel *> Labels{NewRowLabel(QStringLiteral("Script Filename : "), FileRowHeight, this)};
    Grid->addWidget(Labels.constLast(), 0, 0);
    Grid->addWidget(txtFile, 0, 1);
    Grid->addWidget(btnBrowseAndRead, 0, 2);
    Grid->addWidget(btnReadFile, 0, 3);

    const struct {
        const char *Caption;
        QLineEdit **Field;
    } TextRows[] = {
        {"Title : ", &txtTitle},     {"Author : ", &txtAuthor},     {"Subject : ", &txtSubject},
        {"Summary : ", &txtSummary}, {"Category : ", &txtCategory}, {"Sub-Category : ", &txtSubCategory},
        {"URL : ", &txtURL}};
    int Row = 1;
    for (const auto &TextRow : TextRows) {
        *TextRow.Field = new QLineEdit(this);
        (*TextRow.Field)->setFixedHeight(RowHeight);
        Labels.append(NewRowLabel(QString::fromLatin1(TextRow.Caption), RowHeight, this));
        Grid->addWidget(Labels.constLast(), Row, 0);
        Grid->addWidget(*TextRow.Field, Row, 1, 1, 3);
        ++Row;
    }

    FitRowLabels(Labels);

    auto *Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(2, 2, 2, 6);
    Layout->addLayout(Grid);
    Layout->addStretch(1);
    Layout->addWidget(Buttons);
}

void TfrmDLGEntry::btnBrowseAndReadClick() {
    if (!txtFile->text().isEmpty()) dlgScript->selectFile(txtFile->text());
    if (dlgScript->exec() != QDialog::Accepted || dlgScript->selectedFiles().isEmpty()) return;
    const QString Chosen = dlgScript->selectedFiles().constFirst();
    txtFile->setText(Chosen);
    if (FOptions.CopyToRepository) {
        std::string Target;
        if (CopyToLocalRepository(S(Chosen), FOptions.LocalRepository, Target))
            txtFile->setText(Q(Target));
        else
            ShowWarning(WarningCaption, Q(CopyFailedMessage));
    }
    switch (ScriptFileKind(S(Chosen))) {
    case TScriptFileKind::QuilletScript:
        SetMetadata(ReadScriptMetadata(S(Chosen)));
        SetEntryURL();
        break;
    case TScriptFileKind::VexaProject:
    case TScriptFileKind::ZipArchive:
        SetPlaceholders(PackedProjectTexts(S(txtFile->text()), TImportVariant::Browse, FOptions.URLRoot,
                                           ShellHelpers::LoginUserName()));
        break;
    default:
        break;
    }
}

void TfrmDLGEntry::btnReadFileClick() {
    const QString Path = txtFile->text();
    if (Path.isEmpty()) return;
    if (!QFileInfo(Path).isFile()) {
        ShowWarning(WarningCaption, QStringLiteral("File not found!"));
        return;
    }
    switch (ScriptFileKind(S(Path))) {
    case TScriptFileKind::QuilletScript:
        SetMetadata(ReadScriptMetadata(S(Path)));
        SetEntryURL();
        break;
    case TScriptFileKind::VexaProject:
        SetPlaceholders(PackedProjectTexts(S(Path), TImportVariant::Reread, FOptions.URLRoot,
                                           ShellHelpers::LoginUserName()));
        break;
    default:
        break;
    }
}

void TfrmDLGEntry::SetMetadata(const TScriptMetadata &Metadata) {
    txtTitle->setText(Q(Metadata.Title));
    txtAuthor->setText(Q(Metadata.Author));
    txtSubject->setText(Q(Metadata.Subject));
    txtSummary->setText(Q(Metadata.Summary));
    txtCategory->setText(Q(Metadata.Category));
    txtSubCategory->setText(Q(Metadata.SubCategory));
}

void TfrmDLGEntry::SetPlaceholders(const TPlaceholderTexts &Texts) {
    SetMetadata({Texts.Title, Texts.Author, Texts.Subject, Texts.Summary, Texts.Category, Texts.SubCategory});
    txtURL->setText(Q(Texts.URL));
}

void TfrmDLGEntry::SetEntryURL() {
    txtURL->setText(Q(EntryURL(FOptions.URLRoot, S(txtFile->text()))));
}

bool TfrmDLGEntry::eventFilter(QObject *Watched, QEvent *Event) {
    if (Watched == txtFile && Event->type() == QEvent::MouseButtonDblClick) {
        RunGuarded(this, [this]() { btnBrowseAndReadClick(); });
        return true;
    }
    return QDialog::eventFilter(Watched, Event);
}

void TfrmDLGEntry::showEvent(QShowEvent *Event) {
    QDialog::showEvent(Event);
    ShowTextFromStart(this);
}
