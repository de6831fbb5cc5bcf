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
    explicit TfrmDLGWarning(QWidget *Parent = nullptr);
    QLabel *imgWarning = nullptr;
    QLabel *stTitle = nullptr;
    QPlainTextEdit *memMSG = nullptr;
    QPushButton *btnClose = nullptr;

    void imgWarningClick();
    void stTitleClick();

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;
};

// Shows Message under the title Caption and returns when the box is closed.
void ShowWarning(const QString &Caption, const QString &Message);
