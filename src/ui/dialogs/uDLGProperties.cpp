/*
 * Builds the fixed-size properties dialog: a tree of three nodes picks a page in a stacked widget
 * (General and Repository text rows, plus a TNotesPage), with OK and Cancel below. SetProperties
 * fills the widgets and keeps a copy in FPlaced. GetProperties reads the widgets back through
 * Back, so an untouched field returns the stored bytes unchanged, and reject compares the notes
 * with FPlaced before discarding edits. The notes page's actions belong to the whole dialog, and
 * an event filter keeps their shortcuts away from the text fields. EditRepositoryProperties ties
 * these together and writes Properties only on OK.
 */
#include "uDLGProperties.h"

#include "uAsk.h"
#include "uNotesPage.h"
#include "uUiCommon.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QValidator>

namespace {
// Every row label has this fixed width, so the fields on both pages line up.
constexpr int LabelWidth = 121;

// Shows and keeps everything typed or placed in upper case, the cursor where it was.
class TUpperCaseValidator : public QValidator {
public:
    using QValidator::QValidator;
    // The cursor position is recomputed from the upper-cased text before it, because upper-casing
    // can change the length: "aß" with Pos 2 becomes "ASS", so Pos becomes 3. Every input is
    // Acceptable, so the validator never blocks typing.
    State validate(QString &Input, int &Pos) const override {
        const QString Upper = Input.toUpper();
        if (Upper != Input) {
            Pos = Input.left(Pos).toUpper().size();
            Input = Upper;
        }
        return Acceptable;
    }
};

QLabel *RowLabel(const QString &Text, QWidget *Page) {
    auto *Label = new QLabel(Text, Page);
    QFont Bold = Label->font();
    Bold.setBold(true);
    Label->setFont(Bold);
    Label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label->setFrameStyle(QFrame::Box | QFrame::Plain);
    Label->setFixedWidth(LabelWidth);
    return Label;
}

// Each row goes below whatever the grid already holds, so the order of calls is the order on the
// page; the label and the edit are parented to the grid's page.
QLineEdit *AddTextRow(QGridLayout *Rows, const QString &Label, const char *Name, const QString &Hint) {
    QWidget *Page = Rows->parentWidget();
    auto *Edit = new QLineEdit(Page);
    Edit->setObjectName(QString::fromLatin1(Name));
    SetHint(Edit, Hint);
    const int Row = Rows->rowCount();
    Rows->addWidget(RowLabel(Label, Page), Row, 0);
    Rows->addWidget(Edit, Row, 1);
    return Edit;
}

QComboBox *AddComboRow(QGridLayout *Rows, const QString &Label, const char *Name, const QString &Hint) {
    QWidget *Page = Rows->parentWidget();
    auto *Combo = new QComboBox(Page);
    Combo->setObjectName(QString::fromLatin1(Name));
    // The combo is editable with NoInsert, so the user types freely and Enter does not add the
    // text to the list.
    Combo->setEditable(true);
    Combo->setInsertPolicy(QComboBox::NoInsert); // the list stays empty
    SetHint(Combo->lineEdit(), Hint);
    // The hint goes on the combo as a tooltip as well as on its line edit.
    Combo->setToolTip(Hint);
    const int Row = Rows->rowCount();
    Rows->addWidget(RowLabel(Label, Page), Row, 0);
    Rows->addWidget(Combo, Row, 1);
    return Combo;
}

QGridLayout *RowsOf(QWidget *Page) {
    auto *Rows = new QGridLayout(Page);
    Rows->setContentsMargins(0, 0, 0, 0);
    // Column 1 stretches, so each field takes the width that the fixed labels leave.
    Rows->setColumnStretch(1, 1);
    return Rows;
}

// The text to store for a field: the stored bytes when the field still shows them unchanged.
std::string Back(const QString &Shown, const std::string &Placed) {
    // If Placed holds bytes that Q followed by S would not reproduce, an unedited field still
    // returns Placed exactly; once the shown text differs, S(Shown) is stored instead.
    return Shown == Q(Placed) ? Placed : S(Shown);
}
} // namespace

TfrmDLGProperties::TfrmDLGProperties(QWidget *Owner) : QDialog(Owner) {
    setObjectName(QStringLiteral("frmDLGProperties"));
    setWindowTitle(QStringLiteral("Morvan :: ZEL Properties"));
    setFixedSize(590, 373);
    SetFixedColours(this, QPalette::Window, Silver);
    setAutoFillBackground(true);

    CreateTree();
    nbProp = new QStackedWidget(this);
    nbProp->setObjectName(QStringLiteral("nbProp"));
    pgGeneral = CreateGeneralPage();
    pgUserDetails = CreateRepositoryPage();
    pgNotes = new TNotesPage(nbProp);
    // The notes page uses these callbacks to ask whether it is the shown page and which title to
    // preview; the title is read live from the field.
    pgNotes->IsShown = [this]() { return nbProp->currentWidget() == pgNotes; };
    pgNotes->PreviewTitle = [this]() { return txtTitle->text(); };
    nbProp->addWidget(pgGeneral);
    nbProp->addWidget(pgUserDetails);
    nbProp->addWidget(pgNotes);
    for (QAction *A : pgNotes->Actions())
        addAction(A); // the shortcuts answer anywhere in the dialog; the commands check the page

    btnPanel = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    btnPanel->setObjectName(QStringLiteral("btnPanel"));
    btnOK = btnPanel->button(QDialogButtonBox::Ok);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = btnPanel->button(QDialogButtonBox::Cancel);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    connect(btnPanel, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(btnPanel, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *Layout = new QGridLayout(this);
    Layout->setContentsMargins(6, 6, 6, 6);
    Layout->addWidget(tvProp, 0, 0);
    Layout->addWidget(nbProp, 0, 1);
    Layout->addWidget(btnPanel, 1, 0, 1, 2);
    Layout->setColumnStretch(1, 1);
    // findChildren searches recursively, so an editable combo's own line edit gets the filter as
    // well as the combo itself; the notes page gets no filter.
    for (QWidget *Field : {pgGeneral, pgUserDetails})
        for (QWidget *Edit : Field->findChildren<QWidget *>())
            if (qobject_cast<QLineEdit *>(Edit) || qobject_cast<QComboBox *>(Edit))
                Edit->installEventFilter(this);
    // FormCreate runs last, once the tree, the pages and the fields all exist.
    FormCreate();
}

bool TfrmDLGProperties::eventFilter(QObject *Watched, QEvent *Event) {
    const QEvent::Type Type = Event->type();
    // Both the shortcut check and the key press are intercepted, so the field can neither claim
    // the key nor receive it.
    if (Type != QEvent::ShortcutOverride && Type != QEvent::KeyPress)
        return QDialog::eventFilter(Watched, Event);
    const QKeyCombination Pressed = static_cast<QKeyEvent *>(Event)->keyCombination();
    for (QAction *A : pgNotes->Actions())
        // Withheld from the field, which would otherwise take some of them as its own editing keys
        // (Ctrl+U empties a line on X11); the notes command then does nothing on this page.
        if (A->shortcut()[0] == Pressed) return true;
    return QDialog::eventFilter(Watched, Event);
}

void TfrmDLGProperties::CreateTree() {
    tvProp = new QTreeWidget(this);
    tvProp->setObjectName(QStringLiteral("tvProp"));
    tvProp->setFixedWidth(168);
    tvProp->setHeaderHidden(true);
    tvProp->setRootIsDecorated(false);
    tvProp->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvProp->setSelectionBehavior(QAbstractItemView::SelectRows);
    tvProp->setAllColumnsShowFocus(true);
    tvProp->setIconSize(QSize(32, 32));
    QFont Font = tvProp->font();
    Font.setPixelSize(16);
    tvProp->setFont(Font);
    SetFixedColours(tvProp, QPalette::Base, Silver);
    // Each node's Page value is stored as item data and used directly as a stack index. The
    // TPropPage values must therefore match both the order of these nodes and the order in which
    // the pages are added to nbProp.
    const struct {
        const char *Text, *Icon;
        TPropPage Page;
    } Nodes[] = {{"General", "prop-general", ppGeneral},
                 {"Repository", "prop-repository", ppRepository},
                 {"Notes", "prop-notes", ppNotes}};
    for (const auto &N : Nodes) {
        auto *Item = new QTreeWidgetItem(tvProp, {QString::fromLatin1(N.Text)});
        Item->setIcon(0, BundledIcon(QString::fromLatin1(N.Icon)));
        Item->setData(0, Qt::UserRole, static_cast<int>(N.Page));
    }
    // A click also moves the focus into the chosen page.
    connect(tvProp, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *Node) { tvPropClick(Node); });
    // Moving with the keys shows the page too, leaving the focus in the tree.
    connect(tvProp, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *Node) {
        // The current item can become null, and that case is ignored.
        if (Node) nbProp->setCurrentIndex(Node->data(0, Qt::UserRole).toInt());
    });
}

QWidget *TfrmDLGProperties::CreateGeneralPage() {
    auto *Page = new QWidget(nbProp);
    Page->setObjectName(QStringLiteral("pgGeneral"));
    QGridLayout *Rows = RowsOf(Page);
    txtTitle = AddTextRow(Rows, QStringLiteral("Title : "), "txtTitle",
                          QStringLiteral("Enter the scripts title here"));
    cboSubject = AddComboRow(Rows, QStringLiteral("Subject : "), "cboSubject",
                             QStringLiteral("Enter or select a subject from the drop down list"));
    txtSummary = AddTextRow(Rows, QStringLiteral("Summary : "), "txtSummary",
                            QStringLiteral("Enter a summary as a description here"));
    cboCategory = AddComboRow(Rows, QStringLiteral("Category : "), "cboCategory",
                              QStringLiteral("Enter or select a category from the drop down list"));
    cboSubCategory = AddComboRow(Rows, QStringLiteral("Sub-Category : "), "cboSubCategory",
                                 QStringLiteral("Enter or select a sub-category from the drop down list"));
    txtTags = AddTextRow(Rows, QStringLiteral("Tags : "), "txtTags",
                         QStringLiteral("Enter a comma seperated list of tags here"));
    txtTags->setValidator(new TUpperCaseValidator(txtTags));
    Rows->setRowStretch(Rows->rowCount(), 1);
    return Page;
}

QWidget *TfrmDLGProperties::CreateRepositoryPage() {
    auto *Page = new QWidget(nbProp);
    Page->setObjectName(QStringLiteral("pgUserDetails"));
    QGridLayout *Rows = RowsOf(Page);
    txtAuthor = AddTextRow(Rows, QStringLiteral("Owner : "), "txtAuthor",
                           QStringLiteral("Enter the author of the script here"));
    txtEMail = AddTextRow(Rows, QStringLiteral("E-Mail : "), "txtEMail",
                          QStringLiteral("Enter a contact e-mail here"));
    txtWebsite = AddTextRow(Rows, QStringLiteral("Website : "), "txtWebsite",
                            QStringLiteral("Enter a website here, with http(s):"));
    Rows->setRowStretch(Rows->rowCount(), 1);
    return Page;
}

void TfrmDLGProperties::FormCreate() {
    // topLevelItem(ppGeneral) relies on the enum value being the node's row.
    tvProp->setCurrentItem(tvProp->topLevelItem(ppGeneral));
    nbProp->setCurrentIndex(ppGeneral);
    txtTitle->setFocus();
}

void TfrmDLGProperties::tvPropClick(QTreeWidgetItem *Node) {
    if (!Node) return;
    // The stored index selects the page, and the focus then goes to its first field; on the notes
    // page, the page chooses the focus itself.
    const int Page = Node->data(0, Qt::UserRole).toInt();
    nbProp->setCurrentIndex(Page);
    switch (Page) {
    case ppGeneral:
        txtTitle->setFocus();
        break;
    case ppRepository:
        txtAuthor->setFocus();
        break;
    case ppNotes:
        pgNotes->FocusShownTab();
        break;
    }
}

void TfrmDLGProperties::SetProperties(const TRepositoryProperties &Properties) {
    // The copy in FPlaced is what Back compares against and what reject checks the notes with.
    FPlaced = Properties;
    txtTitle->setText(Q(Properties.Title));
    txtAuthor->setText(Q(Properties.Owner));
    txtEMail->setText(Q(Properties.EMail));
    txtWebsite->setText(Q(Properties.Website));
    txtSummary->setText(Q(Properties.Summary));
    // On an editable combo with an empty list, setCurrentText sets the text of its line edit.
    cboCategory->setCurrentText(Q(Properties.Category));
    cboSubCategory->setCurrentText(Q(Properties.SubCategory));
    cboSubject->setCurrentText(Q(Properties.Subject));
    txtTags->setText(Q(Properties.Tags));
    pgNotes->SetNotes(Properties.Notes);
}

// Other members of Properties are left as they are. The notes are taken as the page holds them,
// without the Back comparison.
void TfrmDLGProperties::GetProperties(TRepositoryProperties &Properties) const {
    Properties.Title = Back(txtTitle->text(), FPlaced.Title);
    Properties.Owner = Back(txtAuthor->text(), FPlaced.Owner);
    Properties.EMail = Back(txtEMail->text(), FPlaced.EMail);
    Properties.Website = Back(txtWebsite->text(), FPlaced.Website);
    Properties.Summary = Back(txtSummary->text(), FPlaced.Summary);
    Properties.Category = Back(cboCategory->currentText(), FPlaced.Category);
    Properties.SubCategory = Back(cboSubCategory->currentText(), FPlaced.SubCategory);
    Properties.Subject = Back(cboSubject->currentText(), FPlaced.Subject);
    Properties.Tags = Back(txtTags->text(), FPlaced.Tags);
    Properties.Notes = pgNotes->Notes();
}

bool EditRepositoryProperties(QWidget *Owner, TRepositoryProperties &Properties) {
    TfrmDLGProperties Dialog(Owner);
    Dialog.SetProperties(Properties);
    // On Cancel or on close, Properties is left untouched.
    if (Dialog.exec() != QDialog::Accepted) return false;
    Dialog.GetProperties(Properties);
    return true;
}

void TfrmDLGProperties::reject() {
    // Cancel, Esc and the close box all arrive here. The question is asked only when the notes
    // changed, and any answer but Yes (No, Esc or the question's close box) keeps the dialog open.
    // Changes to the other fields are dropped without asking.
    if (pgNotes->Notes() != FPlaced.Notes &&
        AskYesNo(this, QStringLiteral("The notes were changed. Discard the changes?")) != mrYes)
        return;
    QDialog::reject();
}

void TfrmDLGProperties::showEvent(QShowEvent *Event) {
    QDialog::showEvent(Event);
    // Runs after the base handler, once the dialog is visible.
    ShowTextFromStart(this);
}
