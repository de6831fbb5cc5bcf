#include "uCommandParser.h"

#include "uProgramPlatform.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>

#include <vector>

namespace {

// The window options QGuiApplication takes out of the arguments itself; the ones with a value
// come first.
const char *const QtValueOptions[] = {
    "platform",    "platformpluginpath", "platformtheme", "plugin",     "qwindowgeometry",
    "qwindowicon", "qwindowtitle",       "style",         "stylesheet", "display",
    "geometry"};
const char *const QtFlagOptions[] = {"reverse"};

void AddQtWindowOptions(QCommandLineParser &Parser) {
    for (const char *Name : QtValueOptions) {
        QCommandLineOption Option(QString::fromLatin1(Name), QString(), QStringLiteral("value"));
        Option.setFlags(QCommandLineOption::HiddenFromHelp);
        Parser.addOption(Option);
    }
    for (const char *Name : QtFlagOptions) {
        QCommandLineOption Option(QString::fromLatin1(Name));
        Option.setFlags(QCommandLineOption::HiddenFromHelp);
        Parser.addOption(Option);
    }
}

QStringList OptionNames(const TCommandOption &Option) {
    QStringList Names{QString::fromLatin1(Option.Long)};
    if (Option.Short) Names.prepend(QString(QLatin1Char(Option.Short)));
    return Names;
}

// The mode an option name found by the parser stands for; the window for Qt's own options.
TCommandMode ModeOfName(const QString &Name) {
    for (const TCommandOption &Option : CommandOptions())
        if (OptionNames(Option).contains(Name)) return Option.Mode;
    return TCommandMode::Window;
}

// The unknown option Name as it was written on the command line.
QString WrittenOption(const QStringList &Arguments, const QString &Name) {
    for (const QString &Argument : Arguments.mid(1)) {
        if (Argument == QLatin1String("--")) break;
        const QString Written = Argument.section(QLatin1Char('='), 0, 0);
        if (Written == QLatin1Char('-') + Name || Written == QLatin1String("--") + Name) return Written;
    }
    return QLatin1String("--") + Name;
}

} // namespace

TCommandRequest ParseCommandArguments(const QStringList &Arguments) {
    QCommandLineParser Parser;
    // Lets Qt's window options keep their one-dash long form (-platform offscreen).
    Parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    for (const TCommandOption &Option : CommandOptions())
        Parser.addOption(QCommandLineOption(OptionNames(Option)));
    AddQtWindowOptions(Parser);
    if (!Parser.parse(Arguments)) {
        const QStringList Unknown = Parser.unknownOptionNames();
        if (!Unknown.isEmpty())
            return UnknownOptionRequest(WrittenOption(Arguments, Unknown.front()).toStdString());
        QString Reason = Parser.errorText();
        if (Reason.endsWith(QLatin1Char('.'))) Reason.chop(1);
        return InvalidRequest(Reason.toStdString());
    }
    std::vector<TCommandMode> Modes;
    for (const QString &Name : Parser.optionNames())
        if (ModeOfName(Name) != TCommandMode::Window) Modes.push_back(ModeOfName(Name));
    std::vector<std::string> Positional;
    for (const QString &Argument : Parser.positionalArguments())
        Positional.push_back(Argument.toStdString());
    return MakeCommandRequest(Modes, std::move(Positional));
}

namespace {
// Puts back the bytes of the file names in Request as argv holds them: Qt decodes the arguments,
// which changes a name whose bytes are not valid UTF-8. File names come in the order they were
// written, so one forward scan pairs each with the argument it was decoded from.
void KeepWrittenFileNames(TCommandRequest &Request, int argc, char **argv) {
    int Next = 1;
    auto Restore = [&](std::string &Name) {
        const QString Decoded = QString::fromStdString(Name);
        for (int I = Next; I < argc; ++I)
            if (QString::fromLocal8Bit(argv[I]) == Decoded) {
                Name = argv[I];
                Next = I + 1;
                return;
            }
    };
    if (!Request.Repository.empty()) Restore(Request.Repository);
    for (std::string &Script : Request.Scripts)
        Restore(Script);
}
} // namespace

TCommandRequest ParseCommandLine(int argc, char **argv) {
    int Count = argc;
    const QCoreApplication Core(Count, argv);
    TCommandRequest Request = ParseCommandArguments(QCoreApplication::arguments());
    if (ArgvHoldsWrittenNames()) KeepWrittenFileNames(Request, argc, argv);
    return Request;
}
