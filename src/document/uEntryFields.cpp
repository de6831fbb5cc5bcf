#include "uEntryFields.h"

TEntryFields FieldsOfEntry(const TRepositoryEntry &Entry) {
    return {Entry.LocalFile, Entry.Title,    Entry.Author,      Entry.Subject,
            Entry.Summary,   Entry.Category, Entry.SubCategory, Entry.URL};
}

void SetEntryTexts(TRepositoryEntry &Entry, const TEntryFields &Fields) {
    SetDescriptiveTexts(Entry, Fields);
    Entry.URL = Fields.URL;
}
