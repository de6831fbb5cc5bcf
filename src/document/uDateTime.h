// Date-time values of the repository properties and their text in the user's regional format.
#pragma once

#include <functional>
#include <string>

struct TDateTime {
    int Year = 1899, Month = 12, Day = 30, Hour = 0, Minute = 0, Second = 0;
    bool operator==(const TDateTime &O) const {
        return Year == O.Year && Month == O.Month && Day == O.Day && Hour == O.Hour && Minute == O.Minute &&
               Second == O.Second;
    }
    bool operator!=(const TDateTime &O) const { return !(*this == O); }
};

// The regional short date and long time, as strftime/strptime patterns ("%d/%m/%Y", "%H:%M:%S").
struct TDateTimeFormat {
    std::string ShortDate = "%d/%m/%Y";
    std::string LongTime = "%H:%M:%S";
    // The formats of the C library's current LC_TIME locale (call setlocale first).
    static TDateTimeFormat FromLocale();
};

// Pattern with the composite specifiers (%x %X %r %T %R %D %F) spelt out in the current LC_TIME
// locale and the E/O modifiers dropped.
std::string ExpandDateTimePattern(const std::string &Pattern);

// The strftime pattern of a Windows date or time picture ("dd/MM/yyyy", "h:mm:ss tt"): days,
// months, years, hours, minutes, seconds and the AM/PM mark; quoted text stays literal and eras
// are dropped. A field of one letter ("d", "h") becomes a number without its leading zero
// ("%#d"), which only the Windows C library writes.
std::string PatternFromLocalePicture(const std::string &Picture);

using TClock = std::function<TDateTime()>;

// The current local date and time, to the second.
TDateTime SystemNow();

// Short date, a space and the long time; the date alone when the time is exactly midnight.
std::string DateTimeToText(const TDateTime &Value, const TDateTimeFormat &Format);

// Reads text written by DateTimeToText with the same format (a date alone reads as midnight).
bool RegionalTextToDateTime(const std::string &Text, const TDateTimeFormat &Format, TDateTime &Value);

// Reads "YYYY-MM-DD HH:MM:SS", "YYYY-MM-DDTHH:MM:SS" or "YYYY-MM-DD".
bool IsoTextToDateTime(const std::string &Text, TDateTime &Value);
