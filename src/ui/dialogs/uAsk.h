// The program's own yes/no question.
#pragma once

#include <QDialog>
#include <QString>

class QPlainTextEdit;
class QPushButton;

constexpr int mrOK = 1, mrCancel = 2, mrYes = 6, mrNo = 7;

class TfrmAsk : public QDialog {
    Q_OBJECT
public:
    // Cancellable adds a Cancel button, which Esc then presses.
    TfrmAsk(QWidget *Parent, const QString &Question, bool Cancellable = false);

    // The close box (and any other rejection but Esc) ends the question with mrCancel.
    void reject() override;

protected:
    // Esc answers No, as the No button is the question's cancel button, unless there is a Cancel
    // button.
    void keyPressEvent(QKeyEvent *Event) override;

private:
    QPlainTextEdit *memQuestion = nullptr; // object name "Memo1"
    QPushButton *btnYes = nullptr;
    QPushButton *btnNo = nullptr;
    QPushButton *btnCancel = nullptr;
};

// Asks Question over Parent with the caption "Question": 6 for Yes, 7 for No or Esc, 2 for the
// close box.
int AskYesNo(QWidget *Parent, const QString &Question);

// Asks Question with Yes, No and Cancel: 6 for Yes, 7 for No, 2 for Cancel, Esc or the close box.
int AskYesNoCancel(QWidget *Parent, const QString &Question);
