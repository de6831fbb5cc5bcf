// A temporary folder per test with the configuration home redirected into it, and a document
// environment with a pinned clock, format and login name.
#pragma once

#include "uRepository.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

inline TDateTime DateTimeOf(int Year, int Month, int Day, int Hour, int Minute, int Second) {
    TDateTime V;
    V.Year = Year;
    V.Month = Month;
    V.Day = Day;
    V.Hour = Hour;
    V.Minute = Minute;
    V.Second = Second;
    return V;
}

class TTempFolderTest : public testing::Test {
protected:
    void SetUp() override {
        std::string Template = (std::filesystem::temp_directory_path() / "zel-doc-XXXXXX").string();
        ASSERT_NE(mkdtemp(&Template[0]), nullptr);
        Root = Template;
        setenv("XDG_CONFIG_HOME", (Root + "/config").c_str(), 1);
    }
    void TearDown() override {
        std::error_code Ignored;
        std::filesystem::remove_all(Root, Ignored);
    }

    std::string Path(const std::string &Name) const { return Root + "/" + Name; }

    static void WriteText(const std::string &File, const std::string &Bytes) {
        std::ofstream Out(File, std::ios::binary);
        Out << Bytes;
    }
    static std::string ReadText(const std::string &File) {
        std::ifstream In(File, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
    }

    // Day/month/year dates with a 24-hour clock, the login name "user1" and a settable clock.
    TDocumentEnvironment PinnedEnvironment(const std::string &ConfigFile = "") {
        TDocumentEnvironment Env;
        Env.ConfigFile = ConfigFile;
        Env.Format.ShortDate = "%d/%m/%Y";
        Env.Format.LongTime = "%H:%M:%S";
        Env.Now = [this] { return Clock; };
        Env.LoginName = [] { return std::string("user1"); };
        return Env;
    }

    static TDateTime At(int Year, int Month, int Day, int Hour, int Minute, int Second) {
        return DateTimeOf(Year, Month, Day, Hour, Minute, Second);
    }

    std::string Root;
    TDateTime Clock = At(2024, 12, 14, 9, 5, 33);
};
