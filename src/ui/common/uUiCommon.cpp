/*
 * Shared helpers for the Qt windows: icon lookup with bundled fallbacks, the case folding that
 * find compares with, number and exception display, a program-wide cursor, fixed palettes and the
 * running of file dialogs. Two function-local statics hold process-wide settings, the
 * program-folder override and whether file dialogs are native; they are read at each call, so a
 * setter takes effect at the next ProgramFolder or ChooseFile. FindFolded builds on
 * AppendFindFolded, which decodes UTF-8 itself so that bytes that are not UTF-8 pass through
 * unchanged.
 */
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
    // When the SVG resource is missing, one icon gathers a PNG for each size, so Qt can pick the
    // nearest size when drawing.
    if (QFile::exists(Svg)) return QIcon(Svg);
    QIcon Rendered;
    for (const int Size : BundledIconSizes)
        Rendered.addFile(QStringLiteral(":/icons/%1/%2.png").arg(Size).arg(BundledName), QSize(Size, Size));
    return Rendered;
}

namespace {

// The code point of the UTF-8 sequence at Text[I] and its length, or length 0 when no valid
// sequence starts there.
std::pair<char32_t, size_t> DecodeUtf8(std::string_view Text, size_t I) {
    const auto Byte = [&](size_t K) { return static_cast<unsigned char>(Text[K]); };
    const unsigned char Lead = Byte(I);
    // Continuation bytes and the leads C0 and C1, which could only start overlong forms, get
    // length 0; leads above F4 are rejected next.
    const size_t Length = Lead >= 0xF0 ? 4 : Lead >= 0xE0 ? 3 : Lead >= 0xC2 ? 2 : 0;
    if (Length == 0 || Lead > 0xF4 || I + Length > Text.size()) return {0, 0};
    // For "é", bytes C3 A9: the length is 2, so the lead keeps C3 & 1F = 03, and (03 << 6) | 29
    // gives E9.
    char32_t Code = Lead & (0x7F >> Length);
    for (size_t K = 1; K < Length; ++K) {
        if ((Byte(I + K) & 0xC0) != 0x80) return {0, 0};
        Code = (Code << 6) | (Byte(I + K) & 0x3F);
    }
    static const char32_t Least[] = {0, 0, 0x80, 0x800, 0x10000};
    // Rejects overlong forms (E0 80 80 decodes to 0, below 0x800), values past the Unicode range
    // and surrogates.
    if (Code < Least[Length] || Code > 0x10FFFF || (Code >= 0xD800 && Code <= 0xDFFF)) return {0, 0};
    return {Code, Length};
}

// The inverse of DecodeUtf8 for code points up to 0x10FFFF; for example, E9 becomes C3 A9.
void AppendUtf8(std::string &Out, char32_t Code) {
    if (Code < 0x80) {
        Out += static_cast<char>(Code);
    } else if (Code < 0x800) {
        Out += static_cast<char>(0xC0 | (Code >> 6));
        Out += static_cast<char>(0x80 | (Code & 0x3F));
    } else if (Code < 0x10000) {
        Out += static_cast<char>(0xE0 | (Code >> 12));
        Out += static_cast<char>(0x80 | ((Code >> 6) & 0x3F));
        Out += static_cast<char>(0x80 | (Code & 0x3F));
    } else {
        Out += static_cast<char>(0xF0 | (Code >> 18));
        Out += static_cast<char>(0x80 | ((Code >> 12) & 0x3F));
        Out += static_cast<char>(0x80 | ((Code >> 6) & 0x3F));
        Out += static_cast<char>(0x80 | (Code & 0x3F));
    }
}

} // namespace

void AppendFindFolded(std::string &Out, std::string_view Text) {
    // The fold is usually as long as the input, so one reservation covers most calls.
    Out.reserve(Out.size() + Text.size());
    for (size_t I = 0; I < Text.size();) {
        const char C = Text[I];
        if (static_cast<unsigned char>(C) < 0x80) {
            // ASCII is lowercased byte by byte, with no decoding.
            Out += AsciiText::LowerChar(C);
            ++I;
            continue;
        }
        const auto [Code, Length] = DecodeUtf8(Text, I);
        if (Length == 0) { // not UTF-8: kept, so that it still finds itself
            // Only this one byte is kept, so a valid sequence that follows it still decodes on the
            // next pass.
            Out += C;
            ++I;
            continue;
        }
        I += Length;
        // Qt folds one letter to one; ß (and capital ẞ, which folds to it) is the one fold to
        // two letters that users type either way.
        const char32_t Folded = QChar::toCaseFolded(Code);
        if (Folded == 0x00DF || Folded == 0x1E9E)
            Out += "ss";
        else
            AppendUtf8(Out, Folded);
    }
}

std::string FindFolded(std::string_view Text) {
    std::string Folded;
    AppendFindFolded(Folded, Text);
    return Folded;
}

TProgramCursor::TProgramCursor(Qt::CursorShape Shape) {
    // Qt stacks override cursors: each object pushes one and its destructor pops one, so nested
    // cursors are restored in reverse order.
    QApplication::setOverrideCursor(Shape);
}
TProgramCursor::~TProgramCursor() {
    QApplication::restoreOverrideCursor();
}

QString GroupedNumber(long long Count) {
    const long long Max = std::numeric_limits<int32_t>::max();
    // Counts above the int32 maximum show as 2,147,483,647.
    return Q(ShellHelpers::GroupThousands(static_cast<int32_t>(Count < Max ? Count : Max)));
}

QString ExceptionText(const std::exception_ptr &Error) {
    try {
        // Rethrowing recovers the exception's type so that its text can be read.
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
        // Any exception is caught here, including ones that are not std::exception, and none
        // escapes to the caller.
        ShowException(Parent, std::current_exception());
    }
    return false;
}

static QString &ProgramFolderOverride() {
    // Empty means no override, so ProgramFolder asks the shell helpers.
    static QString Folder;
    return Folder;
}

QString ProgramFolder() {
    const QString &Folder = ProgramFolderOverride();
    if (Folder.isEmpty()) return Q(ShellHelpers::ProgramFolder());
    // A separator is added only when missing: "/opt/app" becomes "/opt/app/" on POSIX.
    return Folder.endsWith(QDir::separator()) ? Folder : Folder + QDir::separator();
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
    // Base pairs with Text and Button with ButtonText; any other role, Window included, sets
    // WindowText.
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

QString ChooseFile(QFileDialog *Dialog) {
    // The option is set from the shared flag at each run, so a dialog reused after
    // SetNativeFileDialogs follows the new setting.
    Dialog->setOption(QFileDialog::DontUseNativeDialog, !NativeFileDialogs());
    const int Result = Dialog->exec();
    // A completer's popup belongs to its line edit, not to the dialog's modal loop: left open, it
    // keeps the keyboard after the dialog has gone.
    for (QCompleter *Completer : Dialog->findChildren<QCompleter *>())
        if (Completer->popup()) Completer->popup()->hide();
    // A cancelled dialog, or one accepted with nothing selected, gives an empty string.
    if (Result != QDialog::Accepted || Dialog->selectedFiles().isEmpty()) return QString();
    // Qt spells every path with '/', Windows' own included.
    return QDir::toNativeSeparators(Dialog->selectedFiles().constFirst());
}
