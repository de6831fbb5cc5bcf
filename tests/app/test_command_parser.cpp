// The command line as Qt's parser reads it, down to the request the modes run on.
#include "uCommandParser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(CommandParserTest, arguments_makeTheRequestOrOneLineError) {
    using M = TCommandMode;
    const struct {
        int line;
        QStringList Args;
        M Mode;
        std::string Repository;
        std::vector<std::string> Scripts;
        std::string Error;
    } cases[] = {
        {__LINE__, {}, M::Window, "", {}, ""},
        {__LINE__, {"r.zel", "ignored.zel"}, M::Window, "r.zel", {}, ""},
        {__LINE__, {"--", "-x.zel"}, M::Window, "-x.zel", {}, ""},
        {__LINE__, {"-platform", "offscreen", "-reverse", "r.zel"}, M::Window, "r.zel", {}, ""},
        {__LINE__, {"--list", "--", "-x.zel"}, M::List, "-x.zel", {}, ""},
        {__LINE__, {"r.zel", "--check"}, M::Check, "r.zel", {}, ""},
        {__LINE__,
         {"--add", "r.zel", "a.morvan", "--", "-b.vexa"},
         M::Add,
         "r.zel",
         {"a.morvan", "-b.vexa"},
         ""},
        {__LINE__, {"-h"}, M::Help, "", {}, ""},
        {__LINE__, {"--list", "a.zel", "--help", "-v"}, M::Help, "", {}, ""},
        {__LINE__, {"-v"}, M::Version, "", {}, ""},
        {__LINE__, {"--version", "extra"}, M::Version, "", {}, ""},
        {__LINE__, {"--list"}, M::Invalid, "", {}, "wrong arguments for --list (see --help)"},
        {__LINE__,
         {"--check", "a.zel", "b.zel"},
         M::Invalid,
         "",
         {},
         "wrong arguments for --check (see --help)"},
        {__LINE__, {"--add", "r.zel"}, M::Invalid, "", {}, "wrong arguments for --add (see --help)"},
        {__LINE__,
         {"--list", "--check", "a.zel"},
         M::Invalid,
         "",
         {},
         "--list cannot be combined with --check (see --help)"},
        {__LINE__, {"--add", "--add", "r.zel", "s.morvan"}, M::Add, "r.zel", {"s.morvan"}, ""},
        {__LINE__, {"-x", "r.zel"}, M::Invalid, "", {}, "unknown option -x (see --help)"},
        {__LINE__, {"--frob=1", "--list", "r.zel"}, M::Invalid, "", {}, "unknown option --frob (see --help)"},
        {__LINE__, {"--list=r.zel"}, M::Invalid, "", {}, "Unexpected value after '--list' (see --help)"},
        {__LINE__, {"-platform"}, M::Invalid, "", {}, "Missing value after '-platform' (see --help)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        const TCommandRequest R = ParseCommandArguments(QStringList{"zel-editor"} + c.Args);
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
