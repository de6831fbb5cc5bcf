// The properties dialog with the notes editor and its preview.
#pragma once

#include "uRepository.h"

#include <QDialog>

class QComboBox;
class QDialogButtonBox;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QsciScintilla;
class TNotesBrowser;
class TNotesPage;

class TfrmDLGProperties : public QDialog {
    Q_OBJECT
public:
    // The pages of nbProp; each tree node carries the number of its page.
    enum TPropPage { ppGeneral = 0, ppRepository = 1, ppNotes = 2 };

    explicit TfrmDLGProperties(QWidget *Owner = nullptr);

    QTreeWidget *tvProp = nullptr;
    QStackedWidget *nbProp = nullptr;
    QWidget *pgGeneral = nullptr, *pgUserDetails = nullptr;
    TNotesPage *pgNotes = nullptr;
    QLineEdit *txtTitle = nullptr, *txtSummary = nullptr, *txtTags = nullptr;
    QComboBox *cboSubject = nullptr, *cboCategory = nullptr, *cboSubCategory = nullptr;
    QLineEdit *txtAuthor = nullptr, *txtEMail = nullptr, *txtWebsite = nullptr;
    // Parts of the Notes page.
    QTabWidget *pcNotes = nullptr;
    QsciScintilla *memNotes = nullptr;
    TNotesBrowser *htmTutorial = nullptr;
    QDialogButtonBox *btnPanel = nullptr;
    QPushButton *btnOK = nullptr, *btnCancel = nullptr;

    // Puts the nine texts and a copy of the notes into the controls.
    void SetProperties(const TRepositoryProperties &Properties);
    // Copies the nine texts and the notes lines back, leaving the other fields alone.
    void GetProperties(TRepositoryProperties &Properties) const;

    // Shows the page of the clicked node and puts the focus on its first field.
    void tvPropClick(QTreeWidgetItem *Node);

private:
    void FormCreate();
    QWidget *CreateGeneralPage();
    QWidget *CreateRepositoryPage();
    void CreateTree();

    TRepositoryProperties FPlaced;

protected:
    void showEvent(QShowEvent *Event) override;
};

// Runs the properties exchange: fills the dialog from Properties, shows it modally and, on OK,
// copies the nine texts and the notes back. Returns true on OK (the caller sets FModified).
bool EditRepositoryProperties(QWidget *Owner, TRepositoryProperties &Properties);
