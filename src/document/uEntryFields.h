// uEntryFields: an entry of a repository and the one description of its fields, which the file
// format, the entry list, the entry dialog, the import and the command line all follow.
#pragma once

#include "uEntryText.h"
#include "uFileKinds.h"

#include <cstddef>
#include <iterator>
#include <memory>
#include <string>

// The six texts that describe an entry; a script's Properties section holds them under the same
// keys, and the entry dialog shows them.
struct TDescriptiveTexts {
    TEntryText Title, Author, Subject, Summary, Category, SubCategory;
};

// An entry of a repository. The entry dialog edits one too: there LocalFile is the file the dialog
// names, from which Add and Edit make the LocalFile they record.
// A load makes its entries' texts views of the file's bytes, which each entry keeps alive in Keep;
// a copy of the entry shares them, and a text set later owns its bytes.
struct TRepositoryEntry : TDescriptiveTexts {
    TEntryText URL, LocalFile, GUID;
    TEntryIcon EntryIcon = TEntryIcon::None;
    std::shared_ptr<const void> Keep;

    TRepositoryEntry() = default;
    TRepositoryEntry(const TRepositoryEntry &Other);
    TRepositoryEntry(TRepositoryEntry &&Other) noexcept;
    TRepositoryEntry &operator=(const TRepositoryEntry &Other);
    TRepositoryEntry &operator=(TRepositoryEntry &&Other) noexcept;
    ~TRepositoryEntry() = default;
};

// One text field of an entry.
struct TEntryField {
    TEntryText TRepositoryEntry::*Member;
    const char *Key;     // in the entry's section of a repository file; --list prints in this order
    const char *Default; // what a load gives when the file lacks the key
    const char *Caption; // the entry list's column, nullptr for none
    int Width;           // the column's width until the user changes it
    const char *Label;   // the entry dialog's row, whose line edit is "txt" + Key; nullptr for none
    bool Descriptive;    // one of TDescriptiveTexts, which an import reads from a script's Properties
};

// One line a field, in the order the file writes the keys and the list shows the columns.
// clang-format off
inline constexpr TEntryField EntryFields[] = {
    {.Member = &TRepositoryEntry::Title, .Key = "Title", .Default = "Untitled", .Caption = "Title", .Width = 200, .Label = "Title : ", .Descriptive = true},
    {.Member = &TRepositoryEntry::Author, .Key = "Author", .Default = "Unknown", .Caption = "Author", .Width = 150, .Label = "Author : ", .Descriptive = true},
    {.Member = &TRepositoryEntry::Subject, .Key = "Subject", .Default = "Script", .Caption = "Subject", .Width = 150, .Label = "Subject : ", .Descriptive = true},
    {.Member = &TRepositoryEntry::Summary, .Key = "Summary", .Default = "", .Caption = "Summary", .Width = 366, .Label = "Summary : ", .Descriptive = true},
    {.Member = &TRepositoryEntry::Category, .Key = "Category", .Default = "", .Caption = "Category", .Width = 150, .Label = "Category : ", .Descriptive = true},
    {.Member = &TRepositoryEntry::SubCategory, .Key = "SubCategory", .Default = "", .Caption = "Sub-Category", .Width = 150, .Label = "Sub-Category : ", .Descriptive = true},
    {.Member = &TRepositoryEntry::URL, .Key = "URL", .Default = "", .Caption = "URL", .Width = 150, .Label = "URL : ", .Descriptive = false},
    {.Member = &TRepositoryEntry::LocalFile, .Key = "LocalFile", .Default = "", .Caption = "Local File", .Width = 250, .Label = nullptr, .Descriptive = false},
    {.Member = &TRepositoryEntry::GUID, .Key = "GUID", .Default = "", .Caption = nullptr, .Width = 0, .Label = nullptr, .Descriptive = false},
};
// clang-format on
constexpr std::size_t EntryFieldCount = std::size(EntryFields);

// How many columns the entry list has: one for each field with a caption.
constexpr int EntryColumnCount() {
    int Count = 0;
    for (const TEntryField &F : EntryFields)
        Count += F.Caption ? 1 : 0;
    return Count;
}

// The position of Member in EntryFields.
constexpr std::size_t EntryFieldIndex(TEntryText TRepositoryEntry::*Member) {
    std::size_t I = 0;
    while (I < EntryFieldCount && EntryFields[I].Member != Member)
        ++I;
    return I;
}

// Copies the texts the entry dialog shows (the fields with a Label) from Fields into Entry.
void SetDialogTexts(TRepositoryEntry &Entry, const TRepositoryEntry &Fields);
