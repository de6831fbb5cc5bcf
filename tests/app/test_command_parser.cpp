// The command line as Qt's parser reads it, down to the request the modes run on.
#include "CommandParserCases.h"
#include "uCommandParser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(CommandParserTest, arguments_makeTheRequestOrOneLineError) {
    using M = TCommandMode;
    std::vector<TParserCase> cases = CommonParserCases();
    // Qt's own window options are the window's.
    cases.push_back({__LINE__, {"-platform", "offscreen", "-reverse", "r.zel"}, M::Window, "r.zel", {}, ""});
    cases.push_back(
        {__LINE__, {"-platform"}, M::Invalid, "", {}, "Missing value after '-platform' (see --help)"});
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        QStringList Args{"zel-editor"};
        for (const std::string &A : c.Args)
            Args << QString::fromStdString(A);
        const TCommandRequest R = ParseCommandArguments(Args);
        EXPECT_EQ(static_cast<int>(c.Mode), static_cast<int>(R.Mode));
        EXPECT_EQ(c.Repository, R.Repository);
        EXPECT_EQ(c.Scripts, R.Scripts);
        EXPECT_EQ(c.Error, R.Error);
    }
}

TEST(CommandParserTest, help_namesEveryOptionExitCodesAndConfigurationFile) {
    const std::string Help = HelpText("/home/u/.config/Morvan/Morvan.cfg");
    for (const TCommandOption &Option : CommandOptions()) {
        SCOPED_TRACE(Option.Long);
        EXPECT_NE(std::string::npos, Help.find(std::string("--") + Option.Long)) << Help;
        EXPECT_NE(std::string::npos, Help.find(Option.Description)) << Help;
    }
    for (const char *Text : {"\n  0  ", "\n  1  --check", "\n  2  ",
                             "\n  /home/u/.config/Morvan/Morvan.cfg\n", "*.morvan", "*.vexa", "*.quillet"})
        EXPECT_NE(std::string::npos, Help.find(Text)) << Text;
}

// Qt decodes the arguments; the names whose bytes are no UTF-8 are put back as written, each from
// its own argument, also when two decode alike (each name is looked for after the one before).
TEST(CommandParserTest, undecodableFileNames_areRestoredEachFromItsOwnArgument) {
#ifdef _WIN32
    GTEST_SKIP() << "Qt reads the wide command line on Windows; argv holds the ANSI code page there";
#endif
    const struct {
        int line;
        std::vector<std::string> Args;
        std::string Repository;
        std::vector<std::string> Scripts;
    } cases[] = {
        {__LINE__, {"--list", "r\xff.zel"}, "r\xff.zel", {}},
        {__LINE__, {"--add", "a\xff.zel", "a\xfe.zel"}, "a\xff.zel", {"a\xfe.zel"}},
        {__LINE__,
         {"--add", "r.zel", "s\xe9.morvan", "s\xe8.morvan", "s\xe9.morvan"},
         "r.zel",
         {"s\xe9.morvan", "s\xe8.morvan", "s\xe9.morvan"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        std::vector<std::string> Storage{"zel-editor"};
        Storage.insert(Storage.end(), c.Args.begin(), c.Args.end());
        std::vector<char *> Argv;
        for (std::string &A : Storage)
            Argv.push_back(A.data());
        Argv.push_back(nullptr);
        const TCommandRequest R = ParseCommandLine(static_cast<int>(Storage.size()), Argv.data());
        EXPECT_EQ(c.Repository, R.Repository);
        EXPECT_EQ(c.Scripts, R.Scripts);
    }
}
