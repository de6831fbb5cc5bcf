// uEntryFields: an entry of a repository and the fields of the entry dialog.
#pragma once

#include "uFileKinds.h"

#include <string>

struct TRepositoryEntry {
    std::string Title, Author, Subject, Summary, Category, SubCategory, URL, LocalFile, GUID;
    TEntryIcon EntryIcon = TEntryIcon::None;
};

// The entry dialog's fields as the Add and Edit commands read them back.
struct TEntryFields {
    std::string FileName, Title, Author, Subject, Summary, Category, SubCategory, URL;
};

// Copies the six descriptive texts (Title to SubCategory) of any record that has them, such as
// TScriptMetadata or TPlaceholderTexts, into Target (a TRepositoryEntry or TEntryFields).
template <typename TTarget, typename TTexts> void SetDescriptiveTexts(TTarget &Target, const TTexts &Texts) {
    Target.Title = Texts.Title;
    Target.Author = Texts.Author;
    Target.Subject = Texts.Subject;
    Target.Summary = Texts.Summary;
    Target.Category = Texts.Category;
    Target.SubCategory = Texts.SubCategory;
}

// Copies the seven texts (Title to URL) of Fields into Entry.
void SetEntryTexts(TRepositoryEntry &Entry, const TEntryFields &Fields);

// The fields an Edit starts from: the entry's texts, its LocalFile in the file-name field.
TEntryFields FieldsOfEntry(const TRepositoryEntry &Entry);
