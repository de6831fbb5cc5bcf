// What the dialog tests share: answering file dialogs, clicks, scratch files and catching URLs.
#pragma once

#include "TestFiles.h"
#include "WidgetAccess.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QList>
#include <QMouseEvent>
#include <QObject>
#include <QPushButton>
#include <QUrl>

// Types Path into a non-native file dialog and presses its Open/Choose button.
inline void ChooseInFileDialog(QFileDialog *Dialog, const QString &Path) {
    Dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(Path);
    Dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))
        ->button(QDialogButtonBox::Open)
        ->click();
}

inline void SendMouse(QWidget *Widget, QEvent::Type Type) {
    const QPointF At(Widget->width() / 2.0, Widget->height() / 2.0);
    QMouseEvent Event(Type, At, Widget->mapToGlobal(At), Qt::LeftButton,
                      Type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Widget, &Event);
}

inline void SendClick(QWidget *Widget) {
    SendMouse(Widget, QEvent::MouseButtonPress);
    SendMouse(Widget, QEvent::MouseButtonRelease);
}

// WriteText and ReadText for the dialogs' Qt paths and texts.
inline void WriteTextFile(const QString &Path, const QByteArray &Text) {
    WriteText(Path.toStdString(), Text.toStdString());
}

inline QByteArray ReadTextFile(const QString &Path) {
    return QByteArray::fromStdString(ReadText(Path.toStdString()));
}

// Receives the URLs the program hands to the desktop for Scheme while it lives.
class TUrlCatcher : public QObject {
    Q_OBJECT
public:
    explicit TUrlCatcher(const QString &Scheme) : FScheme(Scheme) {
        QDesktopServices::setUrlHandler(Scheme, this, "Open");
    }
    ~TUrlCatcher() override { QDesktopServices::unsetUrlHandler(FScheme); }
    QList<QUrl> Urls;

public slots:
    void Open(const QUrl &Url) { Urls.append(Url); }

private:
    QString FScheme;
};
