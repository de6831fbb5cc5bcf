#include "uUiCommon.h"

#include "ShellHelpers.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>

#include <cstdint>
#include <limits>

namespace {
// The sizes of the PNGs a build without SVG drawing bundles (src/ui/CMakeLists.txt).
const int BundledIconSizes[] = {16, 24, 32, 48, 64};
} // namespace

QIcon ZelIcon(const QString &ThemeName, const QString &BundledName) {
    return QIcon::fromTheme(ThemeName, BundledIcon(BundledName));
}

QIcon BundledIcon(const QString &BundledName) {
    const QString Svg = QStringLiteral(":/icons/%1.svg").arg(BundledName);
    if (QFile::exists(Svg)) return QIcon(Svg);
    QIcon Rendered;
    for (const int Size : BundledIconSizes)
        Rendered.addFile(QStringLiteral(":/icons/%1/%2.png").arg(Size).arg(BundledName), QSize(Size, Size));
    return Rendered;
}

QString GroupedNumber(long long Count) {
    const long long Max = std::numeric_limits<int32_t>::max();
    return Q(ShellHelpers::GroupThousands(static_cast<int32_t>(Count < Max ? Count : Max)));
}

QString ExceptionText(const std::exception_ptr &Error) {
    try {
        std::rethrow_exception(Error);
    } catch (const std::exception &E) {
        return QString::fromUtf8(E.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

void ShowException(QWidget *Parent, const std::exception_ptr &Error) {
    QMessageBox Box(QMessageBox::Critical, QCoreApplication::applicationName(), ExceptionText(Error),
                    QMessageBox::Ok, Parent);
    Box.exec();
}

bool RunGuarded(QWidget *Parent, const std::function<void()> &Command) {
    try {
        Command();
        return true;
    } catch (...) {
        ShowException(Parent, std::current_exception());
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

void SetFixedColours(QWidget *Widget, int Role, const QColor &Colour) {
    const auto Background = static_cast<QPalette::ColorRole>(Role);
    const QPalette::ColorRole Text = Background == QPalette::Base     ? QPalette::Text
                                     : Background == QPalette::Button ? QPalette::ButtonText
                                                                      : QPalette::WindowText;
    QPalette Palette = Widget->palette();
    Palette.setColor(Background, Colour);
    Palette.setColor(Text, Qt::black);
    Widget->setPalette(Palette);
}

void SetHint(QLineEdit *Edit, const QString &Hint) {
    Edit->setPlaceholderText(Hint);
    Edit->setToolTip(Hint);
}

static bool &NativeFileDialogs() {
    static bool Native = true;
    return Native;
}

void SetNativeFileDialogs(bool Native) {
    NativeFileDialogs() = Native;
}

int ExecFileDialog(QFileDialog *Dialog) {
    Dialog->setOption(QFileDialog::DontUseNativeDialog, !NativeFileDialogs());
    const int Result = Dialog->exec();
    // A completer's popup belongs to its line edit, not to the dialog's modal loop: left open, it
    // keeps the keyboard after the dialog has gone.
    for (QCompleter *Completer : Dialog->findChildren<QCompleter *>())
        if (Completer->popup()) Completer->popup()->hide();
    return Result;
}
