#include "uUiCommon.h"

#include "ShellHelpers.h"
#include "uAsciiText.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPalette>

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

std::string FindFolded(std::string_view Text) {
    std::string Folded(Text);
    for (char &C : Folded) {
        if (static_cast<unsigned char>(C) >= 0x80) {
            // Qt folds one letter to one; ß (and capital ẞ, which folds to it) is the one fold to
            // two letters that users type either way.
            QString Unicode =
                QString::fromUtf8(Text.data(), static_cast<qsizetype>(Text.size())).toCaseFolded();
            Unicode.replace(QChar(0x00DF), QLatin1String("ss"));
            return Unicode.toStdString();
        }
        C = AsciiText::LowerChar(C);
    }
    return Folded;
}

TBusyCursor::TBusyCursor() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
}
TBusyCursor::~TBusyCursor() {
    QApplication::restoreOverrideCursor();
}

TPlainCursor::TPlainCursor() {
    QApplication::setOverrideCursor(Qt::ArrowCursor);
}
TPlainCursor::~TPlainCursor() {
    QApplication::restoreOverrideCursor();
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
    // The desktop's placeholder colour suits the desktop's base colour, not this one: a dark
    // palette's is as light as the fixed face.
    if (Background == QPalette::Base) Palette.setColor(QPalette::PlaceholderText, QColor(0x6d, 0x6d, 0x6d));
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
