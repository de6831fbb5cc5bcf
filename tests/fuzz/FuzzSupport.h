// What the fuzz targets share: a folder for their files and a check that stops the run.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

class TFuzzWorkFolder {
public:
    TFuzzWorkFolder() {
        std::string Template = (std::filesystem::temp_directory_path() / "zel-fuzz-XXXXXX").string();
        if (!mkdtemp(Template.data())) std::abort();
        Root = Template;
    }
    ~TFuzzWorkFolder() {
        std::error_code Ignored;
        std::filesystem::remove_all(Root, Ignored);
    }
    std::string Path(const std::string &Name) const { return Root + "/" + Name; }

    static void Write(const std::string &File, const char *Data, std::size_t Size) {
        std::ofstream Out(File, std::ios::binary | std::ios::trunc);
        Out.write(Data, static_cast<std::streamsize>(Size));
        if (!Out) std::abort();
    }
    static std::string Read(const std::string &File) {
        std::ifstream In(File, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
    }

private:
    std::string Root;
};

// Stops the run with Message when Condition fails: libFuzzer keeps the input that did it.
#define FUZZ_CHECK(Condition)                                                                                \
    do {                                                                                                     \
        if (!(Condition)) {                                                                                  \
            std::fprintf(stderr, "check failed: %s (%s:%d)\n", #Condition, __FILE__, __LINE__);              \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (0)
