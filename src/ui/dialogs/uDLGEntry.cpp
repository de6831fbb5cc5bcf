/*
 * Builds the fixed-size entry dialog: a read-only file-name row with browse and reread buttons,
 * one line edit for each labelled entry field, then OK and Cancel. FFieldEdits pairs each edit
 * with a TRepositoryEntry member, so SetFields and Fields copy values through member pointers, and
 * BuildRows alone decides which fields appear. Browsing, rereading and double-clicking the file
 * name all end in ReadFields. The dialog's height follows the number of rows, so BuildRows must
 * run before setFixedSize.
 */
#include "uDLGEntry.h"

#include "uDLGRowLabel.h"
#include "uUiCommon.h"
#include "uWarning.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QToolButton>

namespace {

constexpr int FileRowHeight = 26;
constexpr int RowHeight = 23;

// The dialog's height with TextRows rows below the file-name row: each row takes its height and
// the grid's spacing.
constexpr int DialogHeight(int TextRows) {
    // Example: with 5 text rows the height is 86 + 5 × 24 = 206; with none it is 86.
    return 86 + TextRows * (RowHeight + 1);
}

const QString WarningCaption = QStringLiteral("Quillet");

// A flat picture button sized to the file-name row; its hint is its only text.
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
    Dialog->setObjectName(QStringLiteral("dlgScript"));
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

TfrmDLGEntry::TfrmDLGEntry(QWidget *Owner, const TOptions &Options, std::string LoginName)
    : QDialog(Owner), FOptions(Options), FLoginName(std::move(LoginName)) {
    setObjectName(QStringLiteral("frmDLGEntry"));
    setWindowTitle(QStringLiteral("ZEL : Add/Edit Entry"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    SetFixedColours(this, QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    setAutoFillBackground(true);
    BuildRows();
    // FFieldEdits holds the file-name edit plus one edit per text row, so its size minus one is
    // the number of text rows.
    setFixedSize(406, DialogHeight(static_cast<int>(FFieldEdits.size()) - 1));
    // Created once and parented to the dialog, so its folder and filter carry over from one browse
    // to the next.
    dlgScript = NewScriptDialog(this);

    connect(btnBrowseAndRead, &QToolButton::clicked, this,
            [this]() { RunGuarded(this, [this]() { btnBrowseAndReadClick(); }); });
    connect(btnReadFile, &QToolButton::clicked, this,
            [this]() { RunGuarded(this, [this]() { btnReadFileClick(); }); });
    // The filter turns a double-click on the read-only field into Browse; see eventFilter.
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
    txtFile->setObjectName(QStringLiteral("txtFile"));
    txtFile->setReadOnly(true);
    txtFile->setFocusPolicy(Qt::ClickFocus); // out of the Tab chain: nothing to type there
    txtFile->setFixedHeight(FileRowHeight);
    txtFile->setPlaceholderText(QStringLiteral("Click Browse button to set/read"));
    SetFixedColours(txtFile, QPalette::Base, ButtonFace);
    btnBrowseAndRead =
        NewPictureButton(QStringLiteral("dlg-browse"),
                         QStringLiteral("Browse for a script file, copy it and read its details"), this);
    btnBrowseAndRead->setObjectName(QStringLiteral("btnBrowseAndRead"));
    btnReadFile = NewPictureButton(QStringLiteral("dlg-read-file"),
                                   QStringLiteral("Read the file's details again"), this);
    btnReadFile->setObjectName(QStringLiteral("btnReadFile"));
    QList<QLabel *> Labels{NewRowLabel(QStringLiteral("Script Filename : "), FileRowHeight, this)};
    Grid->addWidget(Labels.constLast(), 0, 0);
    Grid->addWidget(txtFile, 0, 1);
    Grid->addWidget(btnBrowseAndRead, 0, 2);
    Grid->addWidget(btnReadFile, 0, 3);
    // The file-name edit is element 0 of FFieldEdits, and the focus choice and the height count
    // below depend on that order.
    FFieldEdits = {{txtFile, &TRepositoryEntry::LocalFile}};

    int Row = 1;
    for (const TEntryField &Field : EntryFields) {
        // A field without a label gets no row, so Fields() leaves it at its default.
        if (!Field.Label) continue;
        auto *Edit = new QLineEdit(this);
        Edit->setObjectName(QStringLiteral("txt") + QLatin1String(Field.Key));
        Edit->setFixedHeight(RowHeight);
        Labels.append(NewRowLabel(QString::fromLatin1(Field.Label), RowHeight, this));
        Grid->addWidget(Labels.constLast(), Row, 0);
        Grid->addWidget(Edit, Row, 1, 1, 3);
        FFieldEdits.emplace_back(Edit, Field.Member);
        ++Row;
    }

    // All the labels, the file-name label included, go to FitRowLabels together.
    FitRowLabels(Labels);
    // Focus starts on the first text row, because the file-name field is out of the Tab chain;
    // with no text rows the focus is left alone.
    if (FFieldEdits.size() > 1) FFieldEdits[1].first->setFocus();

    auto *Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    Buttons->setObjectName(QStringLiteral("btnPanel"));
    connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(2, 2, 2, 6);
    Layout->addLayout(Grid);
    Layout->addStretch(1);
    Layout->addWidget(Buttons);
}

void TfrmDLGEntry::SetFields(const TRepositoryEntry &Fields) {
    for (const auto &[Edit, Member] : FFieldEdits) {
        const QString Text = Q(Fields.*Member);
        // A field that already shows the text is not set again, so it keeps its cursor and undo
        // history.
        if (Edit->text() != Text) Edit->setText(Text);
    }
}

TRepositoryEntry TfrmDLGEntry::Fields() const {
    TRepositoryEntry Fields;
    for (const auto &[Edit, Member] : FFieldEdits)
        Fields.*Member = S(Edit->text());
    return Fields;
}

void TfrmDLGEntry::ReadFields(const std::string &Path, TImportVariant Variant) {
    // Starts from what the fields show now, so ReadScriptFields works on the user's current texts
    // rather than on an empty entry.
    TRepositoryEntry Read = Fields();
    // Warnings from the reader appear as message boxes over this dialog.
    const TWarningSink Warn = [this](const std::string &Message) {
        ShowWarning(this, WarningCaption, Q(Message));
    };
    try {
        ReadScriptFields(Read, Path, Variant, FOptions, FLoginName, Warn);
    } catch (...) {
        SetFields(Read);
        ShowTextFromStart(this);
        throw;
    }
    SetFields(Read);
    ShowTextFromStart(this);
}

void TfrmDLGEntry::btnBrowseAndReadClick() {
    // Preselects the current path so that the file dialog opens at it.
    if (!txtFile->text().isEmpty()) dlgScript->selectFile(txtFile->text());
    const QString Chosen = ChooseFile(dlgScript);
    // An empty result means the dialog was cancelled; the file name and the fields stay as they
    // were.
    if (Chosen.isEmpty()) return;
    txtFile->setText(Chosen);
    ReadFields(S(Chosen), TImportVariant::Browse);
}

void TfrmDLGEntry::btnReadFileClick() {
    // Rereads whatever path the field shows; an empty field is passed on as an empty path.
    ReadFields(S(txtFile->text()), TImportVariant::Reread);
}

bool TfrmDLGEntry::eventFilter(QObject *Watched, QEvent *Event) {
    if (Watched == txtFile && Event->type() == QEvent::MouseButtonDblClick) {
        RunGuarded(this, [this]() { btnBrowseAndReadClick(); });
        // Returning true consumes the double-click, so the line edit does not also act on it.
        return true;
    }
    return QDialog::eventFilter(Watched, Event);
}

void TfrmDLGEntry::showEvent(QShowEvent *Event) {
    QDialog::showEvent(Event);
    ShowTextFromStart(this);
}
