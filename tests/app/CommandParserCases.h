// The command lines every parser of the program must read alike, with the request or the one-line
// error each makes.
#pragma once

#include "uCommandOptions.h"

#include <string>
#include <vector>

// One parser case: the arguments given, and the mode, repository, scripts and error expected back.
struct TParserCase {
    // Filled with __LINE__ so a failing case can be traced to where it is written.
    int line;
    std::vector<std::string> Args; // after the program
    TCommandMode Mode;
    std::string Repository;
    std::vector<std::string> Scripts;
    // Empty when parsing succeeds. Every Invalid case here also expects an empty Repository and no
    // Scripts.
    std::string Error;
};

// Shared by every parser under test. The cases guarded by ZEL_WITH_PUBLISH join only in builds
// with publishing.
inline std::vector<TParserCase> CommonParserCases() {
    using M = TCommandMode;
    return {
        {__LINE__, {}, M::Window, "", {}, ""},
        {__LINE__, {"r.zel", "ignored.zel"}, M::Window, "r.zel", {}, ""},
        {__LINE__, {"--", "-x.zel"}, M::Window, "-x.zel", {}, ""},
        {__LINE__, {"--list", "--", "-x.zel"}, M::List, "-x.zel", {}, ""},
        {__LINE__, {"--check", "-"}, M::Check, "-", {}, ""},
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
#ifdef ZEL_WITH_PUBLISH
        {__LINE__, {"--publish", "r.zel", "--dry-run"}, M::Publish, "r.zel", {}, ""},
        {__LINE__, {"--check-links", "r.zel"}, M::CheckLinks, "r.zel", {}, ""},
        {__LINE__,
         {"--dry-run", "--list", "r.zel"},
         M::Invalid,
         "",
         {},
         "--dry-run goes only with --publish (see --help)"},
        {__LINE__, {"--dry-run"}, M::Invalid, "", {}, "--dry-run goes only with --publish (see --help)"},
        {__LINE__,
         {"--check-links", "a.zel", "b.zel"},
         M::Invalid,
         "",
         {},
         "wrong arguments for --check-links (see --help)"},
        {__LINE__,
         {"--publish", "--check-links", "a.zel"},
         M::Invalid,
         "",
         {},
         "--publish cannot be combined with --check-links (see --help)"},
#endif
    };
}
