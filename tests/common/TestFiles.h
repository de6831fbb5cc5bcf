// Temporary folders and whole-file reads and writes for every test binary: the standard library
// and GoogleTest only, so that each layer's tests can use them on every platform. Names are UTF-8.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <system_error>

// Sets an environment variable of this process.
inline void SetEnvironment(const char *Name, const std::string &Value) {
#ifdef _WIN32
    _putenv_s(Name, Value.c_str());
#else
    setenv(Name, Value.c_str(), 1);
#endif
}

// Replaces what File holds with Bytes, byte for byte.
inline void WriteText(const std::string &File, const std::string &Bytes) {
    std::ofstream Out(std::filesystem::u8path(File), std::ios::binary | std::ios::trunc);
    Out << Bytes;
}

// The bytes File holds; empty when it cannot be read.
inline std::string ReadText(const std::string &File) {
    std::ifstream In(std::filesystem::u8path(File), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
}

// A fresh folder per test, removed with everything in it afterwards. XDG_CONFIG_HOME points to its
// "config" folder (not created), so that no test touches the user's real configuration.
class TTempFolderTest : public testing::Test {
protected:
    void SetUp() override {
        std::random_device Random;
        for (int Attempt = 0; Root.empty() && Attempt < 100; ++Attempt) {
            const std::string Name = "zel-test-" + std::to_string(Random());
            std::error_code Error;
            if (std::filesystem::create_directory(BaseFolder() / Name, Error))
                Root = (BaseFolder() / Name).u8string();
        }
        ASSERT_FALSE(Root.empty()) << "no temporary folder in " << BaseFolder().u8string();
        SetEnvironment("XDG_CONFIG_HOME", Path("config"));
    }
    void TearDown() override {
        std::error_code Ignored;
        // A test may have taken the folder's write permission away.
        std::filesystem::permissions(std::filesystem::u8path(Root), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, Ignored);
        std::filesystem::remove_all(std::filesystem::u8path(Root), Ignored);
    }

    // Where the folder is made.
    virtual std::filesystem::path BaseFolder() const { return std::filesystem::temp_directory_path(); }

    // Name in the folder, joined with the platform's separator.
    std::string Path(const std::string &Name) const {
        return Root + static_cast<char>(std::filesystem::path::preferred_separator) + Name;
    }

    std::string Root;
};
