// uBigIni: the program's only reader and writer of INI text.
//
// One TBigIniFile holds one file in memory. Creating it reads the whole file; every query and
// change works on that copy; UpdateFile (or, as a last resort, the destructor) writes it back
// whole, and only when it changed. Texts it makes are kept until it goes (a replaced value too):
// it is meant to live for one load or save, not for a session of edits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TSafeFile;
class TSectionList;
namespace IniText {
class TLines;
class TSection;
class TText;
class TTextStore;
} // namespace IniText

// The keys of one kind of section, in the order they are read and written, each with the value a
// read gives when a section lacks it.
class TRecordLayout {
public:
    struct TKey {
        std::string Name, Default;
    };
    explicit TRecordLayout(std::vector<TKey> Keys);
    std::size_t Size() const { return FKeys.size(); }
    const TKey &operator[](std::size_t K) const { return FKeys[K]; }

private:
    friend class TBigIniFile;
    std::vector<TKey> FKeys;
    // No key is empty (a write of an empty key erases the section).
    bool FErasesNothing = true;
    // No key is empty or holds '=', and no two are equal without regard to case: a section whose
    // line K is key K with its value then already holds the record.
    bool FLineByLine = true;
};

// A record's values, one for each key of its layout, in the layout's order.
using TRecordValues = std::vector<std::string_view>;

// Names of sections and keys compare with A to Z folded to lower case; other bytes count as they
// are. I/O errors are std::system_error naming the file and the reason.
class TBigIniFile {
public:
    // Reads FileName when it names a regular file; a missing file, a folder or an empty name give
    // an empty document.
    explicit TBigIniFile(const std::string &FileName);
    // An empty document that UpdateFile writes to FileName, replacing whatever the file holds
    // (nothing of it is read or merged).
    enum class TStart { Empty };
    TBigIniFile(const std::string &FileName, TStart);
    // The document that Bytes (Size of them) hold, which are what FileName held when an earlier
    // engine read it (its SharedBuffer); UpdateFile writes to FileName. Nothing is read.
    TBigIniFile(const std::string &FileName, std::shared_ptr<const char[]> Bytes, std::size_t Size);
    // Writes pending changes as a last resort and swallows a failure: call UpdateFile first.
    virtual ~TBigIniFile();
    TBigIniFile(const TBigIniFile &) = delete;
    TBigIniFile &operator=(const TBigIniFile &) = delete;

    virtual std::string ReadString(const std::string &Section, const std::string &Key,
                                   const std::string &Default);
    virtual void WriteString(const std::string &Section, const std::string &Key, const std::string &Value);
    // A number outside the range of int32_t gives Default, like any text that is no number.
    virtual int32_t ReadInteger(const std::string &Section, const std::string &Key, int32_t Default);
    virtual void WriteInteger(const std::string &Section, const std::string &Key, int32_t Value);
    virtual bool ReadBool(const std::string &Section, const std::string &Key, bool Default);
    virtual void WriteBool(const std::string &Section, const std::string &Key, bool Value);
    virtual void ReadSection(const std::string &Section, std::vector<std::string> &Keys);
    virtual void ReadSections(std::vector<std::string> &Names);
    virtual void ReadSectionValues(const std::string &Section, std::vector<std::string> &Lines);
    virtual void EraseSection(const std::string &Section);
    virtual void DeleteKey(const std::string &Section, const std::string &Key);
    // Replaces the file through a TSafeFile when something is pending: atomically, keeping its mode
    // and following symbolic links; a folder that refuses new files gets the file written in place.
    // On failure Modified and, unless it was written in place, the file stay as they were.
    virtual void UpdateFile();
    // A Count above the highest numbered key stops there, and no list has more items than its
    // section has lines plus 1,024; keys missing below that give Default.
    void ReadStringList(const std::string &Section, std::vector<std::string> &Items,
                        const std::string &Default);
    void WriteStringList(const std::string &Section, const std::vector<std::string> &Items);
    // For each of Sections in order: finds every key of Layout in it as FindValue does, taking
    // the key's default where it is missing, and calls Visit(I, Values), Values[K] holding key K.
    // The views are valid until the next change; Visit must not change the document. Quicker
    // than FindValue for many sections in no particular order. With Repeats Skip, a name that
    // finds a section an earlier name of this call found (names compare without regard to case)
    // is passed over without a call.
    enum class TRepeats { Visit, Skip };
    void ReadRecords(const std::vector<std::string_view> &Sections, const TRecordLayout &Layout,
                     const std::function<void(std::size_t, const TRecordValues &)> &Visit,
                     TRepeats Repeats = TRepeats::Visit);
    // The same as WriteString(Section, key K of Layout, Values[K]) for every key in order; an
    // unchanged section costs one comparison per line.
    void WriteRecord(std::string_view Section, const TRecordLayout &Layout, const TRecordValues &Values);
    // The same as WriteRecord(Sections[I], Layout, Values) for every I in order, with Values (one
    // per key) filled by ValuesOf(I, Values); quicker for many sections in no particular order.
    void WriteRecords(const std::vector<std::string_view> &Sections, const TRecordLayout &Layout,
                      const std::function<void(std::size_t, TRecordValues &)> &ValuesOf);
    // WriteRecords that keeps no copy of the lines it changes: ValuesOf is kept and called again
    // for each section it changed, when the document is written out (Text, TextSize, UpdateFile)
    // or when that section is next read or changed, which then takes copies. ValuesOf must give
    // the same values on every call and stay callable for as long as the engine is used (its
    // destructor may write). A layout whose keys are not line by line is written at once.
    void WriteRecordsLater(const std::vector<std::string_view> &Sections, const TRecordLayout &Layout,
                           const std::function<void(std::size_t, TRecordValues &)> &ValuesOf);
    // WriteStringList from views of the items.
    void WriteStringViewList(const std::string &Section, const std::vector<std::string_view> &Items);
    // WriteStringViewList that deletes every line of each old key 1..Count, not only the first, so
    // hidden repeats go and writing the list read back gives the same section again.
    void ReplaceStringViewList(const std::string &Section, const std::vector<std::string_view> &Items);
    // ReadStringList without copies: views into the document, valid until its next change; a
    // missing item is an empty view.
    void ReadStringList(const std::string &Section, std::vector<std::string_view> &Items);
    // The value of Key in Section as ReadString finds it, without a copy: valid until the next
    // change of the document. False when there is none.
    bool FindValue(std::string_view Section, std::string_view Key, std::string_view &Value);
    bool Modified() const;
    const std::string &FileName() const;

    // The bytes of the file as read (BufferSize() of them), shared: views into them (of
    // ReadRecords, FindValue and the lists, for lines no change has replaced) stay valid as long
    // as the caller keeps this.
    std::shared_ptr<const char[]> SharedBuffer() const { return FBuffer; }
    std::size_t BufferSize() const { return FBufferSize; }
    // The file as the read found it: which file, its size and the times its content and its status
    // last changed. Trusted only where a later change must alter it: the system gives those
    // figures, nothing changed during the read, and the last change lies far enough before the
    // read's end that a change after it cannot carry the same times.
    struct TFileStamp {
        bool Trusted = false;
        std::uint64_t Size = 0, Device = 0, Inode = 0;
        std::int64_t ModifiedNs = 0, ChangedNs = 0;
    };
    const TFileStamp &ReadStamp() const { return FReadStamp; }
    // Whether the file FileName holds exactly the Size bytes of Data. When Stamp is trusted and
    // the file's stamp is still the same, it does without a read; otherwise the file is read and
    // compared a piece at a time, so the check costs no copy of it. False when it cannot be read.
    static bool FileHolds(const std::string &FileName, const char *Data, std::size_t Size,
                          const TFileStamp &Stamp);
    // Whether Text lies in those bytes.
    bool InBuffer(std::string_view Text) const {
        const char *Start = FBuffer.get();
        return Start && Text.data() >= Start && Text.data() + Text.size() <= Start + FBufferSize;
    }

    // What the read met besides sections and their lines: the bytes of the lines it kept in no
    // section (before the first section, or in a repeated one, its name included), and whether the
    // text held a NUL byte, which INI text never does.
    std::size_t DroppedBytes() const { return FDroppedBytes; }
    bool HeldNul() const { return FHeldNul; }
    bool SectionExists(std::string_view Section);
    std::size_t SectionCount() const;

    // The bytes UpdateFile writes for the document as it stands now.
    std::string Text() const;
    // The size of Text().
    std::uint64_t TextSize() const;

protected:
    // The writer of UpdateFile, a test seam: a TSafeFile on FileName() that falls back to writing
    // in place.
    virtual std::unique_ptr<TSafeFile> NewSafeFile();

private:
    void ReadFile();
    void Parse(const char *Data, std::size_t Size);
    void WriteFile();
    void WriteTo(TSafeFile &File);
    void WriteList(const std::string &Section, const std::vector<std::string_view> &Items, bool EveryOldLine);
    // WriteString on views.
    void WriteView(std::string_view Section, std::string_view Key, std::string_view Value);
    // WriteView in a section found.
    void WriteLine(IniText::TSection &Found, std::string_view Key, std::string_view Value);
    // Section (which may be null) with the record write deferred on it applied.
    IniText::TSection *Settled(IniText::TSection *Section);
    // The text that writing Section, which has a deferred record write, gives: in Out.
    std::string_view LaterText(const IniText::TSection &Section, std::string &Out) const;
    // The lines of a numbered list and, for each item 1..n, the position of its line (or none);
    // First stays empty when the section has no list.
    IniText::TLines ListLines(const std::string &Section, std::vector<std::uint32_t> &First);

    std::string FFileName;
    bool FModified = false;
    std::uint64_t FPasses = 0; // ReadRecords calls that skip repeats, numbering their marks
    bool FHeldNul = false;
    std::size_t FDroppedBytes = 0;
    std::unique_ptr<TSectionList> FSections;
    std::shared_ptr<const char[]> FBuffer; // the file as read; unchanged lines point into it
    std::size_t FBufferSize = 0;
    TFileStamp FReadStamp;
    std::unique_ptr<IniText::TTextStore> FTexts; // the names and lines made since
    // The calls of WriteRecordsLater, and the record writes they deferred: a section's Record()
    // counts from 1 in FLaterRecords.
    struct TLaterSource {
        TRecordLayout Layout;
        std::function<void(std::size_t, TRecordValues &)> ValuesOf;
    };
    struct TLaterRecord {
        std::uint32_t Source, Index;
    };
    std::vector<TLaterSource> FLaterSources;
    std::vector<TLaterRecord> FLaterRecords;
    mutable TRecordValues FLaterValues;
    mutable std::vector<char> FLaterMet;
};
