#include "uDateTime.h"
#include "uDateTimePlatform.h"

#include <ctime>

namespace {

bool IsLeapYear(int Year) {
    return (Year % 4 == 0 && Year % 100 != 0) || Year % 400 == 0;
}

int DaysInMonth(int Year, int Month) {
    static const int Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return Month == 2 && IsLeapYear(Year) ? 29 : Days[Month - 1];
}

bool IsValid(const TDateTime &V) {
    return V.Month >= 1 && V.Month <= 12 && V.Day >= 1 && V.Day <= DaysInMonth(V.Year, V.Month) &&
           V.Hour >= 0 && V.Hour <= 23 && V.Minute >= 0 && V.Minute <= 59 && V.Second >= 0 && V.Second <= 59;
}

// Days since 1970-01-01 of a proleptic Gregorian date.
long DaysFromCivil(int Year, int Month, int Day) {
    Year -= Month <= 2;
    const long Era = (Year >= 0 ? Year : Year - 399) / 400;
    const long YearOfEra = Year - Era * 400;
    const long DayOfYear = (153 * (Month + (Month > 2 ? -3 : 9)) + 2) / 5 + Day - 1;
    const long DayOfEra = YearOfEra * 365 + YearOfEra / 4 - YearOfEra / 100 + DayOfYear;
    return Era * 146097 + DayOfEra - 719468;
}

std::tm ToTm(const TDateTime &V) {
    std::tm T{};
    T.tm_year = V.Year - 1900;
    T.tm_mon = V.Month - 1;
    T.tm_mday = V.Day;
    T.tm_hour = V.Hour;
    T.tm_min = V.Minute;
    T.tm_sec = V.Second;
    const long Days = DaysFromCivil(V.Year, V.Month, V.Day);
    T.tm_wday = static_cast<int>(((Days % 7) + 11) % 7); // 1970-01-01 was a Thursday
    T.tm_yday = static_cast<int>(Days - DaysFromCivil(V.Year, 1, 1));
    return T;
}

// The calendar fields of T; a leap second counts as second 59.
TDateTime FromTm(const std::tm &T) {
    TDateTime Result;
    Result.Year = T.tm_year + 1900;
    Result.Month = T.tm_mon + 1;
    Result.Day = T.tm_mday;
    Result.Hour = T.tm_hour;
    Result.Minute = T.tm_min;
    Result.Second = T.tm_sec > 59 ? 59 : T.tm_sec;
    return Result;
}

std::string Format(const std::tm &T, const std::string &Pattern) {
    if (Pattern.empty()) return std::string();
    // strftime gives 0 both for "too small" and for an empty result, so grow a few times.
    std::string Buffer(64 + Pattern.size() * 8, '\0');
    for (int Attempt = 0; Attempt < 4; ++Attempt) {
        const size_t N = std::strftime(&Buffer[0], Buffer.size(), Pattern.c_str(), &T);
        if (N > 0) {
            Buffer.resize(N);
            return Buffer;
        }
        Buffer.assign(Buffer.size() * 4, '\0');
    }
    return std::string();
}

// Parses all of Text with Pattern; fields the pattern lacks keep the values of Value.
bool ParseWhole(const std::string &Text, const std::string &Pattern, TDateTime &Value) {
    std::tm T = ToTm(Value);
    const char *End = DateTimePlatform::ReadByPattern(Text.c_str(), Pattern.c_str(), T);
    if (!End || *End != '\0') return false;
    const TDateTime Result = FromTm(T);
    if (T.tm_sec > 59 || !IsValid(Result)) return false;
    Value = Result;
    return true;
}

// The locale's pattern with composite specifiers spelt out and era/alternative-digit modifiers
// dropped, so that the pattern no longer depends on the locale it came from.
std::string ExpandPattern(const std::string &Pattern, int Depth = 0) {
    std::string Out;
    for (size_t I = 0; I < Pattern.size(); ++I) {
        if (Pattern[I] != '%' || I + 1 >= Pattern.size()) {
            Out += Pattern[I];
            continue;
        }
        char Conversion = Pattern[++I];
        if ((Conversion == 'E' || Conversion == 'O') && I + 1 < Pattern.size()) Conversion = Pattern[++I];
        std::string Composite;
        switch (Conversion) {
        case 'D':
            Composite = "%m/%d/%y";
            break;
        case 'F':
            Composite = "%Y-%m-%d";
            break;
        case 'T':
            Composite = "%H:%M:%S";
            break;
        case 'R':
            Composite = "%H:%M";
            break;
        case 'x':
            Composite = DateTimePlatform::ShortDatePattern();
            break;
        case 'X':
            Composite = DateTimePlatform::LongTimePattern();
            break;
        case 'r':
            Composite = DateTimePlatform::AmPmTimePattern();
            break;
        default:
            Out += '%';
            Out += Conversion;
            continue;
        }
        Out += Depth < 4 ? ExpandPattern(Composite, Depth + 1) : Composite;
    }
    return Out;
}

// The strftime specifier of a run of Count picture letters Letter; empty for a letter that is no
// field (it is copied as it stands).
std::string PictureField(char Letter, size_t Count) {
    // One letter is a number without its leading zero: '#', the Windows C library's flag.
    const char *const Lone = Count == 1 ? "%#" : "%";
    switch (Letter) {
    case 'd':
        return Count <= 2 ? Lone + std::string("d") : Count == 3 ? "%a" : "%A";
    case 'M':
        return Count <= 2 ? Lone + std::string("m") : Count == 3 ? "%b" : "%B";
    case 'y':
        return Count <= 2 ? "%y" : "%Y";
    case 'h':
        return Lone + std::string("I");
    case 'H':
        return Lone + std::string("H");
    case 'm':
        return Lone + std::string("M");
    case 's':
        return Lone + std::string("S");
    case 't':
        return "%p";
    default:
        return std::string();
    }
}

} // namespace

std::string PatternFromLocalePicture(const std::string &Picture) {
    std::string Out;
    for (size_t I = 0; I < Picture.size();) {
        const char C = Picture[I];
        if (C == '\'' && I + 1 < Picture.size() && Picture[I + 1] == '\'') {
            Out += '\'';
            I += 2;
            continue;
        }
        if (C == '\'') {
            // Quoted text, in which (as outside) two quotes stand for one.
            for (++I; I < Picture.size(); ++I) {
                if (Picture[I] == '\'' && (I + 1 >= Picture.size() || Picture[I + 1] != '\'')) break;
                if (Picture[I] == '\'') ++I;
                Out += Picture[I] == '%' ? std::string("%%") : std::string(1, Picture[I]);
            }
            ++I;
            continue;
        }
        size_t Count = 1;
        while (I + Count < Picture.size() && Picture[I + Count] == C)
            ++Count;
        const std::string Field = PictureField(C, Count);
        if (C == 'g') {
            // An era name has no strftime specifier; the blank before or after it goes with it.
            if (!Out.empty() && Out.back() == ' ')
                Out.pop_back();
            else if (I + Count < Picture.size() && Picture[I + Count] == ' ')
                ++Count;
        } else if (!Field.empty()) {
            Out += Field;
        } else {
            for (size_t J = 0; J < Count; ++J)
                Out += C == '%' ? std::string("%%") : std::string(1, C);
        }
        I += Count;
    }
    return Out;
}

std::string ExpandDateTimePattern(const std::string &Pattern) {
    return ExpandPattern(Pattern);
}

TDateTimeFormat TDateTimeFormat::FromLocale() {
    TDateTimeFormat Result;
    const std::string Date = ExpandPattern(DateTimePlatform::ShortDatePattern());
    const std::string Time = ExpandPattern(DateTimePlatform::LongTimePattern());
    if (!Date.empty()) Result.ShortDate = Date;
    if (!Time.empty()) Result.LongTime = Time;
    return Result;
}

TDateTime SystemNow() {
    return FromTm(DateTimePlatform::LocalNow());
}

// The patterns are spelt out first because not every C library knows the composites (%T, %D).
std::string DateTimeToText(const TDateTime &Value, const TDateTimeFormat &Format) {
    const std::tm T = ToTm(Value);
    std::string Text = ::Format(T, ExpandPattern(Format.ShortDate));
    if (Value.Hour != 0 || Value.Minute != 0 || Value.Second != 0)
        Text += ' ' + ::Format(T, ExpandPattern(Format.LongTime));
    return Text;
}

bool RegionalTextToDateTime(const std::string &Text, const TDateTimeFormat &Format, TDateTime &Value) {
    if (Text.empty() || Format.ShortDate.empty()) return false;
    const std::string Date = ExpandPattern(Format.ShortDate);
    TDateTime Result; // fields the patterns lack stay at the zero date
    if (ParseWhole(Text, Date + ' ' + ExpandPattern(Format.LongTime), Result)) {
        Value = Result;
        return true;
    }
    Result = TDateTime();
    if (!ParseWhole(Text, Date, Result)) return false;
    Result.Hour = Result.Minute = Result.Second = 0;
    Value = Result;
    return true;
}

namespace {

bool Digits(const std::string &Text, size_t At, size_t Count, int &Number) {
    if (At + Count > Text.size()) return false;
    Number = 0;
    for (size_t I = At; I < At + Count; ++I) {
        if (Text[I] < '0' || Text[I] > '9') return false;
        Number = Number * 10 + (Text[I] - '0');
    }
    return true;
}

} // namespace

bool IsoTextToDateTime(const std::string &Text, TDateTime &Value) {
    TDateTime Result;
    if (!Digits(Text, 0, 4, Result.Year) || Text.size() < 10 || Text[4] != '-' || Text[7] != '-' ||
        !Digits(Text, 5, 2, Result.Month) || !Digits(Text, 8, 2, Result.Day))
        return false;
    Result.Hour = Result.Minute = Result.Second = 0;
    if (Text.size() != 10) {
        if (Text.size() != 19 || (Text[10] != ' ' && Text[10] != 'T') || Text[13] != ':' || Text[16] != ':' ||
            !Digits(Text, 11, 2, Result.Hour) || !Digits(Text, 14, 2, Result.Minute) ||
            !Digits(Text, 17, 2, Result.Second))
            return false;
    }
    if (!IsValid(Result)) return false;
    Value = Result;
    return true;
}
