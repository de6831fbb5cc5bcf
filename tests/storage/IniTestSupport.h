// Temporary folders and whole-file helpers for the INI engine's tests.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

// A fresh folder per test, removed afterwards; XDG_CONFIG_HOME points into it.
class TempFolderTest : public ::testing::Test {
protected:
    // mkdtemp replaces the trailing XXXXXX inside Pattern's own buffer, so after the call Pattern
    // holds the created folder's real name; a null return fails the test before Folder is set.
    // XDG_CONFIG_HOME is overwritten with Folder/config, a path this code does not create.
    void SetUp() override {
        std::string Pattern = (BaseFolder() / "zel-storage-XXXXXX").string();
        ASSERT_NE(mkdtemp(Pattern.data()), nullptr);
        Folder = Pattern;
        setenv("XDG_CONFIG_HOME", (Folder / "config").c_str(), 1);
    }
    void TearDown() override {
        std::error_code Ignored;
        // Owner permissions go back on first, so remove_all can enter a folder a test made
        // unreadable or unwritable. Both steps report into Ignored rather than throwing.
        std::filesystem::permissions(Folder, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, Ignored);
        std::filesystem::remove_all(Folder, Ignored);
    }
    std::string PathOf(const std::string &Name) const { return (Folder / Name).string(); }
    // Virtual so a derived fixture can put the per-test folder under another parent.
    virtual std::filesystem::path BaseFolder() const { return std::filesystem::temp_directory_path(); }

    std::filesystem::path Folder;
};

// Binary and truncating, so the file ends up holding exactly Bytes; an open or write failure is
// not reported.
inline void WriteBytes(const std::string &Path, const std::string &Bytes) {
    std::ofstream Out(Path, std::ios::binary | std::ios::trunc);
    Out << Bytes;
}

// Reads the whole file byte for byte; a missing or unreadable file yields an empty string.
inline std::string ReadBytes(const std::string &Path) {
    std::ifstream In(Path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
}
