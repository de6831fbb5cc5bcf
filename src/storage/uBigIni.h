// uBigIni: the program's only reader and writer of INI text.
//
// One TBigIniFile holds one file in memory. Creating it reads the whole file; every query and
// change works on that copy; UpdateFile (or, as a last resort, the destructor) writes it back
// whole, and only when it changed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TSectionList;

class TBigIniFile {
public:
    explicit TBigIniFile(const std::string &FileName);
    virtual ~TBigIniFile();
    TBigIniFile(const TBigIniFile &) = delete;
    TBigIniFile &operator=(const TBigIniFile &) = delete;

    virtual std::string ReadString(const std::string &Section, const std::string &Key, const std::string &Default);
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
    void ReadStringList(const std::string &Section, std::vector<std::string> &Items, const std::string &Default);
    void WriteStringList(const std::string &Section, const std::vector<std::string> &Items);
    bool Modified() const;
    const std::string &FileName() const;

    // (the helper owning this file adds private members below)
};
