// The repository document on any bytes: loaded, saved, loaded and saved again, the two saves are
// the same bytes, the entries and properties the same values, and sections it does not own survive.
#include "FuzzSupport.h"

#include "uAsciiText.h"
#include "uBigIni.h"
#include "uRepository.h"

#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

const TFuzzWorkFolder Folder;

TDocumentEnvironment Pinned() {
    TDocumentEnvironment Env;
    Env.Now = [] {
        TDateTime T;
        T.Year = 2024, T.Month = 12, T.Day = 14, T.Hour = 9, T.Minute = 5, T.Second = 33;
        return T;
    };
    Env.LoginName = [] { return std::string("user1"); };
    return Env;
}

bool SameEntries(const std::vector<TRepositoryEntry> &A, const std::vector<TRepositoryEntry> &B) {
    if (A.size() != B.size()) return false;
    for (std::size_t I = 0; I < A.size(); ++I) {
        const TRepositoryEntry &X = A[I], &Y = B[I];
        if (X.Title != Y.Title || X.Author != Y.Author || X.Subject != Y.Subject || X.Summary != Y.Summary ||
            X.Category != Y.Category || X.SubCategory != Y.SubCategory || X.URL != Y.URL ||
            X.LocalFile != Y.LocalFile || X.GUID != Y.GUID || X.EntryIcon != Y.EntryIcon)
            return false;
    }
    return true;
}

bool SameProperties(const TRepositoryDocument &A, const TRepositoryDocument &B) {
    const TRepositoryProperties &X = A.Properties(), &Y = B.Properties();
    return X.Title == Y.Title && X.Owner == Y.Owner && X.Category == Y.Category &&
           X.SubCategory == Y.SubCategory && X.Summary == Y.Summary && X.Subject == Y.Subject &&
           X.Notes == Y.Notes && X.Tags == Y.Tags && X.Website == Y.Website && X.EMail == Y.EMail &&
           X.ModifiedOn == Y.ModifiedOn && A.CreatedOnText() == B.CreatedOnText();
}

// Every section of Original that the document does not write is in Saved with the same lines.
void CheckOthersSurvive(const std::string &Original, const std::string &Saved,
                        const TRepositoryDocument &Doc) {
    Strings Owned = {"Content", "Properties", "Properties_Notes"};
    for (const TRepositoryEntry &E : Doc.Entries())
        Owned.push_back(E.GUID);
    TBigIniFile Before(Original), After(Saved);
    Strings Names;
    Before.ReadSections(Names);
    for (const std::string &Name : Names) {
        bool IsOwned = false;
        for (const std::string &O : Owned)
            IsOwned = IsOwned || AsciiText::SameText(O, Name);
        if (IsOwned) continue;
        Strings Old, New;
        Before.ReadSectionValues(Name, Old);
        After.ReadSectionValues(Name, New);
        FUZZ_CHECK(Old == New);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, std::size_t Size) {
    const std::string In = Folder.Path("in.zel"), First = Folder.Path("first.zel"),
                      Second = Folder.Path("second.zel");
    // Each save goes over the file its document came from, as a user's Save does (Save As onto
    // another file replaces that file); In keeps the bytes as they were for the comparison.
    TFuzzWorkFolder::Write(In, reinterpret_cast<const char *>(Data), Size);
    TFuzzWorkFolder::Write(First, reinterpret_cast<const char *>(Data), Size);

    TRepositoryDocument Loaded(Pinned()), Reloaded(Pinned());
    FUZZ_CHECK(Loaded.LoadRepository(First));
    Loaded.SaveRepository(First);
    const std::string Saved = TFuzzWorkFolder::Read(First);
    TFuzzWorkFolder::Write(Second, Saved.data(), Saved.size());
    FUZZ_CHECK(Reloaded.LoadRepository(Second));
    Reloaded.SaveRepository(Second);

    FUZZ_CHECK(TFuzzWorkFolder::Read(Second) == Saved);
    FUZZ_CHECK(SameEntries(Loaded.Entries(), Reloaded.Entries()));
    FUZZ_CHECK(SameProperties(Loaded, Reloaded));
    CheckOthersSurvive(In, First, Loaded);
    return 0;
}
