// The command line as the parser of the build without the window reads it: as Qt's parser does.
#include "CommandParserCases.h"
#include "uPlainCommandParser.h"

#include <gtest/gtest.h>

TEST(PlainCommandParserTest, arguments_makeTheRequestOrOneLineError) {
    using M = TCommandMode;
    std::vector<TParserCase> cases = CommonParserCases();
    // Without the window, its options are unknown.
    cases.push_back({__LINE__,
                     {"-platform", "offscreen", "r.zel"},
                     M::Invalid,
                     "",
                     {},
                     "unknown option -platform (see --help)"});
    cases.push_back({__LINE__, {"-hv"}, M::Invalid, "", {}, "unknown option -hv (see --help)"});
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        const TCommandRequest R = ParsePlainArguments(c.Args);
        EXPECT_EQ(static_cast<int>(c.Mode), static_cast<int>(R.Mode));
        EXPECT_EQ(c.Repository, R.Repository);
        EXPECT_EQ(c.Scripts, R.Scripts);
        EXPECT_EQ(c.Error, R.Error);
    }
}
