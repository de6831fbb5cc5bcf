// The program's own warning box.
#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class TfrmDLGWarning : public QDialog {
    Q_OBJECT
public:
    // Caption is both the window's title and the red title above Message.
    TfrmDLGWarning(QWidget *Parent, const QString &Caption, const QString &Message);

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    QLabel *imgWarning = nullptr;
    QLabel *stTitle = nullptr;
    QPlainTextEdit *memMSG = nullptr;
    QPushButton *btnClose = nullptr;

    void imgWarningClick();
    void stTitleClick();
};

// Shows Message under the title Caption over Parent and returns when the box is closed.
void ShowWarning(QWidget *Parent, const QString &Caption, const QString &Message);
