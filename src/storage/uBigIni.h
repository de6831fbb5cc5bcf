// uBigIni: the program's only reader and writer of INI text.
//
// One TBigIniFile holds one file in memory. Creating it reads the whole file; every query and
// change works on that copy; UpdateFile (or, as a last resort, the destructor) writes it back
// whole, and only when it changed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TSectionList;
namespace IniText {
class TSection;
}

class TBigIniFile {
public:
    explicit TBigIniFile(const std::string &FileName);
    virtual ~TBigIniFile();
    TBigIniFile(const TBigIniFile &) = delete;
    TBigIniFile &operator=(const TBigIniFile &) = delete;

    virtual std::string ReadString(const std::string &Section, const std::string &Key,
                                   const std::string &Default);
    virtual void WriteString(const std::string &Section, const std::string &Key, const std::string &Value);
    virtual int32_t ReadInteger(const std::string &Section, const std::string &Key, int32_t Default);
    virtual void WriteInteger(const std::string &Section, const std::string &Key, int32_t Value);
    virtual bool ReadBool(const std::string &Section, const std::string &Key, bool Default);
    virtual void WriteBool(const std::string &Section, const std::string &Key, bool Value);
    virtual void ReadSection(const std::string &Section, std::vector<std::string> &Keys);
    virtual void ReadSections(std::vector<std::string> &Names);
    virtual void ReadSectionValues(const std::string &Section, std::vector<std::string> &Lines);
    virtual void EraseSection(const std::string &Section);
    virtual void DeleteKey(const std::string &Section, const std::string &Key);
    virtual void UpdateFile();
    void ReadStringList(const std::string &Section, std::vector<std::string> &Items,
                        const std::string &Default);
    void WriteStringList(const std::string &Section, const std::vector<std::string> &Items);
    bool Modified() const;
    const std::string &FileName() const;

    // The bytes UpdateFile writes for the document as it stands now.
    std::string Text() const;

protected:
    // Test seams for the writing path. CreateTempFile makes a new, empty file beside Target, opened for
    // writing, and returns its descriptor, or -1 with errno set. WriteFileBytes writes all of Data
    // or throws std::system_error naming FileName().
    virtual int CreateTempFile(const std::string &Target, std::string &TempPath);
    virtual void WriteFileBytes(int Fd, const char *Data, std::size_t Size);

private:
    void ReadFile();
    void Parse(const char *Data, std::size_t Size);
    void WriteFile();
    void WriteInPlace(const std::string &Target);
    void WriteTo(int Fd);
    // The value of the first line of Key in Section; false when there is none.
    bool FindValue(const std::string &Section, const std::string &Key, std::string_view &Value);

    std::string FFileName;
    bool FModified = false;
    std::unique_ptr<TSectionList> FSections;
    std::unique_ptr<char[]> FBuffer; // the file as read; unchanged lines point into it
};
