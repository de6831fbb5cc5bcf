#include "uUiCommon.h"

#include "ShellHelpers.h"

#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>

QIcon ZelIcon(const QString &ThemeName, const QString &BundledName) {
    return QIcon::fromTheme(ThemeName, BundledIcon(BundledName));
}

QIcon BundledIcon(const QString &BundledName) {
    return QIcon(QStringLiteral(":/icons/%1.svg").arg(BundledName));
}

void ShowError(QWidget *Parent, const QString &Text) {
    QMessageBox Box(QMessageBox::Critical, QCoreApplication::applicationName(), Text, QMessageBox::Ok,
                    Parent);
    Box.exec();
}

bool RunGuarded(QWidget *Parent, const std::function<void()> &Command) {
    try {
        Command();
        return true;
    } catch (const std::exception &E) {
        ShowError(Parent, QString::fromLocal8Bit(E.what()));
    } catch (...) {
        ShowError(Parent, QStringLiteral("Unknown error"));
    }
    return false;
}

static QString &ProgramFolderOverride() {
    static QString Folder;
    return Folder;
}

QString ProgramFolder() {
    const QString &Folder = ProgramFolderOverride();
    if (Folder.isEmpty()) return Q(ShellHelpers::ProgramFolder());
    return Folder.endsWith(QLatin1Char('/')) ? Folder : Folder + QLatin1Char('/');
}

void SetProgramFolderForTests(const QString &Folder) {
    ProgramFolderOverride() = Folder;
}

void ShowTextFromStart(QWidget *Dialog) {
    for (QLineEdit *Edit : Dialog->findChildren<QLineEdit *>())
        Edit->setCursorPosition(0);
}
