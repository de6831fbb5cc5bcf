/*
 * Copying and moving of repository entries, driven by the EntryFields table so that each text
 * field is handled once. A copy shares a loaded entry's views together with its Keep rather than
 * copying the bytes.
 */
#include "uEntryFields.h"

void SetDialogTexts(TRepositoryEntry &Entry, const TRepositoryEntry &Fields) {
    for (const TEntryField &F : EntryFields)
        if (F.Label) Entry.*F.Member = Fields.*F.Member;
}

TRepositoryEntry::TRepositoryEntry(const TRepositoryEntry &Other)
    : TDescriptiveTexts(), EntryIcon(Other.EntryIcon), Keep(Other.Keep) {
    for (const TEntryField &F : EntryFields)
        (this->*F.Member).ShareFrom(Other.*F.Member);
}

TRepositoryEntry::TRepositoryEntry(TRepositoryEntry &&Other) noexcept
    : TDescriptiveTexts(), EntryIcon(Other.EntryIcon), Keep(std::move(Other.Keep)) {
    for (const TEntryField &F : EntryFields)
        (this->*F.Member).MoveShared(Other.*F.Member);
}

TRepositoryEntry &TRepositoryEntry::operator=(const TRepositoryEntry &Other) {
    // Builds a sharing copy and move-assigns it, so the texts are moved before the old Keep is
    // released.
    if (this != &Other) *this = TRepositoryEntry(Other);
    return *this;
}

TRepositoryEntry &TRepositoryEntry::operator=(TRepositoryEntry &&Other) noexcept {
    if (this == &Other) return *this;
    // The texts first: they may view bytes the old Keep holds.
    for (const TEntryField &F : EntryFields)
        (this->*F.Member).MoveShared(Other.*F.Member);
    EntryIcon = Other.EntryIcon;
    Keep = std::move(Other.Keep);
    return *this;
}
