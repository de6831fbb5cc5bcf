// Temporary folders and whole-file reads and writes for every test binary: the standard library,
// POSIX and GoogleTest only, so that each layer's tests can use them.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

// Replaces what File holds with Bytes, byte for byte.
inline void WriteText(const std::string &File, const std::string &Bytes) {
    std::ofstream Out(File, std::ios::binary | std::ios::trunc);
    Out << Bytes;
}

// The bytes File holds; empty when it cannot be read.
inline std::string ReadText(const std::string &File) {
    std::ifstream In(File, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
}

// How many regular files Folder holds; 0 when it is missing.
inline std::size_t RegularFilesIn(const std::string &Folder) {
    std::error_code Missing;
    std::size_t Count = 0;
    for (std::filesystem::directory_iterator It(Folder, Missing), End; !Missing && It != End; ++It)
        Count += It->is_regular_file() ? 1 : 0;
    return Count;
}

// A fresh folder per test, removed with everything in it afterwards. XDG_CONFIG_HOME and
// XDG_CACHE_HOME point to its "config" and "cache" folders (not created), so that no test touches
// the user's real configuration or cache.
class TTempFolderTest : public testing::Test {
protected:
    void SetUp() override {
        std::string Template = (BaseFolder() / "zel-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(Template.data()), nullptr);
        Root = Template;
        setenv("XDG_CONFIG_HOME", Path("config").c_str(), 1);
        setenv("XDG_CACHE_HOME", Path("cache").c_str(), 1);
    }
    void TearDown() override {
        std::error_code Ignored;
        // A test may have taken the folder's write permission away.
        std::filesystem::permissions(Root, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, Ignored);
        std::filesystem::remove_all(Root, Ignored);
    }

    // Where the folder is made.
    virtual std::filesystem::path BaseFolder() const { return std::filesystem::temp_directory_path(); }

    std::string Path(const std::string &Name) const { return Root + "/" + Name; }

    std::string Root;
};
