// The about box.
#pragma once

#include <QDialog>
#include <QLabel>

class QPlainTextEdit;
class QPushButton;

// A label that reads as a link: blue and underlined, its URL as the tooltip; the pointer over it
// adds bold and italic, a click reports Clicked.
class TLinkLabel : public QLabel {
    Q_OBJECT
public:
    TLinkLabel(const QString &Text, const QString &URL, QWidget *Parent = nullptr);
    QString URL() const { return toolTip(); }

signals:
    void Clicked();
    void Entered();
    void Left();

protected:
    void enterEvent(QEnterEvent *Event) override;
    void leaveEvent(QEvent *Event) override;
    void mousePressEvent(QMouseEvent *Event) override;
};

class TfrmDLGAbout : public QDialog {
    Q_OBJECT
public:
    explicit TfrmDLGAbout(QWidget *Owner = nullptr);

private:
    QLabel *imgLogo = nullptr;
    QLabel *lblName = nullptr;
    QLabel *lblVersion = nullptr;
    TLinkLabel *lblMaker = nullptr;
    QLabel *lblNotice = nullptr;
    TLinkLabel *lblOnline = nullptr;
    TLinkLabel *lblDonate = nullptr;
    TLinkLabel *lblSponsor = nullptr;
    QPlainTextEdit *memAbout = nullptr;
    QPushButton *btnOK = nullptr;

    void OnLinkLabelClick(TLinkLabel *Link);
    void OnLinkLabelEnter(TLinkLabel *Link);
    void OnLinkLabelLeave(TLinkLabel *Link);

    TLinkLabel *NewLink(const char *Name, const QString &Text, const QString &URL);
};

void ShowAbout(QWidget *Owner);
