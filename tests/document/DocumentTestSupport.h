// A temporary folder per test (TestFiles.h) and a document environment with a pinned clock,
// format and login name.
#pragma once

#include "TestFiles.h"
#include "uRepository.h"

#include <functional>
#include <string>

// Changes Document's properties as Change does to a copy of them.
template <typename F> void ChangeProperties(TRepositoryDocument &Document, F Change) {
    TRepositoryProperties Properties = Document.Properties();
    Change(Properties);
    Document.SetProperties(std::move(Properties));
}

// Hands each entry an import makes to Document's AddEntry.
inline std::function<void(TRepositoryEntry)> AppendingTo(TRepositoryDocument &Document) {
    return [&Document](TRepositoryEntry Entry) { Document.AddEntry(std::move(Entry)); };
}

inline TDateTime DateTimeOf(int Year, int Month, int Day, int Hour, int Minute, int Second) {
    TDateTime V;
    V.Year = Year;
    V.Month = Month;
    V.Day = Day;
    V.Hour = Hour;
    V.Minute = Minute;
    V.Second = Second;
    return V;
}

class TDocumentTest : public TTempFolderTest {
protected:
    // Day/month/year dates with a 24-hour clock, the login name "user1" and a settable clock.
    TDocumentEnvironment PinnedEnvironment(const std::string &ConfigFile = "") {
        TDocumentEnvironment Env;
        Env.ConfigFile = ConfigFile;
        Env.Format.ShortDate = "%d/%m/%Y";
        Env.Format.LongTime = "%H:%M:%S";
        Env.Now = [this] { return Clock; };
        Env.LoginName = [] { return std::string("user1"); };
        return Env;
    }

    static TDateTime At(int Year, int Month, int Day, int Hour, int Minute, int Second) {
        return DateTimeOf(Year, Month, Day, Hour, Minute, Second);
    }

    TDateTime Clock = At(2024, 12, 14, 9, 5, 33);
};
