#include "uEntryFields.h"

void SetDialogTexts(TRepositoryEntry &Entry, const TRepositoryEntry &Fields) {
    for (const TEntryField &F : EntryFields)
        if (F.Label) Entry.*F.Member = Fields.*F.Member;
}
