// The properties dialog with the notes editor and its preview.
#pragma once

#include "uRepository.h"

#include <QDialog>

class QComboBox;
class QDialogButtonBox;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TNotesPage;

class TfrmDLGProperties : public QDialog {
    Q_OBJECT
public:
    // The pages of nbProp; each tree node carries the number of its page.
    enum TPropPage { ppGeneral = 0, ppRepository = 1, ppNotes = 2 };

    explicit TfrmDLGProperties(QWidget *Owner = nullptr);

    // Puts the nine texts and a copy of the notes into the controls.
    void SetProperties(const TRepositoryProperties &Properties);
    // Copies the nine texts and the notes lines back, leaving the other fields alone.
    void GetProperties(TRepositoryProperties &Properties) const;

    // Esc, Cancel or the close box: edited notes are dropped only when the user says so.
    void reject() override;

protected:
    void showEvent(QShowEvent *Event) override;
    // Keeps the notes' formatting shortcuts away from the fields of the other pages.
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    QTreeWidget *tvProp = nullptr;
    QStackedWidget *nbProp = nullptr;
    QWidget *pgGeneral = nullptr, *pgUserDetails = nullptr;
    TNotesPage *pgNotes = nullptr;
    QLineEdit *txtTitle = nullptr, *txtSummary = nullptr, *txtTags = nullptr;
    QComboBox *cboSubject = nullptr, *cboCategory = nullptr, *cboSubCategory = nullptr;
    QLineEdit *txtAuthor = nullptr, *txtEMail = nullptr, *txtWebsite = nullptr;
    QDialogButtonBox *btnPanel = nullptr;
    QPushButton *btnOK = nullptr, *btnCancel = nullptr;

    // Shows the page of the clicked node and puts the focus on its first field.
    void tvPropClick(QTreeWidgetItem *Node);

    void FormCreate();
    QWidget *CreateGeneralPage();
    QWidget *CreateRepositoryPage();
    void CreateTree();

    TRepositoryProperties FPlaced;
};

// Runs the properties exchange: fills the dialog from Properties, shows it modally and, on OK,
// copies the nine texts and the notes back. Returns true on OK (the caller records the change as modifying
// the document).
bool EditRepositoryProperties(QWidget *Owner, TRepositoryProperties &Properties);
