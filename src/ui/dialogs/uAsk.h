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
    explicit TfrmAsk(QWidget *Parent = nullptr);
    QPlainTextEdit *Memo1 = nullptr;
    QPushButton *btnYes = nullptr;
    QPushButton *btnNo = nullptr;

    // The close box (and any other rejection but Esc) ends the question with mrCancel.
    void reject() override;

protected:
    // Esc answers No, as the No button is the question's cancel button.
    void keyPressEvent(QKeyEvent *Event) override;
};

// Asks Question with the caption "Question": 6 for Yes, 7 for No or Esc, 2 for the close box.
int AskYesNo(const QString &Question);
