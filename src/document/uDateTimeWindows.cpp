#include "uDateTime.h"
#include "uDateTimePlatform.h"

#include <cctype>
#include <cstring>
#include <filesystem>

#include <windows.h>

namespace {

// The user's regional picture of Type, as UTF-8; empty when the system has none.
std::string LocalePicture(LCTYPE Type) {
    wchar_t Buffer[128];
    if (GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, Type, Buffer, 128) <= 0) return std::string();
    return std::filesystem::path(Buffer).u8string();
}

// Reads an unsigned number of 1 to MaxDigits digits in [Low, High], after optional blanks.
bool ReadNumber(const char *&Text, int MaxDigits, int Low, int High, int &Value) {
    while (*Text == ' ')
        ++Text;
    int Digits = 0;
    Value = 0;
    while (Digits < MaxDigits && std::isdigit(static_cast<unsigned char>(*Text)))
        Value = Value * 10 + (*Text++ - '0'), ++Digits;
    return Digits > 0 && Value >= Low && Value <= High;
}

// Reads one of the Count names strftime writes for Specifier, without regard to case; Value is
// its index.
bool ReadName(const char *&Text, char Specifier, int Count, int &Value) {
    const char Pattern[] = {'%', Specifier, '\0'};
    for (Value = 0; Value < Count; ++Value) {
        std::tm T{};
        T.tm_wday = T.tm_mon = Value;
        char Name[64];
        const size_t Length = std::strftime(Name, sizeof Name, Pattern, &T);
        if (Length > 0 && _strnicmp(Text, Name, Length) == 0) {
            Text += Length;
            return true;
        }
    }
    return false;
}

bool ReadAmPm(const char *&Text, bool &Pm) {
    for (const char *Mark : {"AM", "PM"}) {
        if (_strnicmp(Text, Mark, 2) == 0) {
            Pm = Mark[0] == 'P';
            Text += 2;
            return true;
        }
    }
    return false;
}

// Reads one field of Specifier into T.
bool ReadField(const char *&Text, char Specifier, std::tm &T, int &Hour12, int &Pm) {
    int Value = 0;
    bool IsPm = false;
    switch (Specifier) {
    case 'd':
    case 'e':
        return ReadNumber(Text, 2, 1, 31, T.tm_mday);
    case 'm':
        if (!ReadNumber(Text, 2, 1, 12, Value)) return false;
        T.tm_mon = Value - 1;
        return true;
    case 'y':
        if (!ReadNumber(Text, 2, 0, 99, Value)) return false;
        T.tm_year = Value < 69 ? Value + 100 : Value; // as POSIX reads two-digit years
        return true;
    case 'Y':
        if (!ReadNumber(Text, 4, 0, 9999, Value)) return false;
        T.tm_year = Value - 1900;
        return true;
    case 'H':
        return ReadNumber(Text, 2, 0, 23, T.tm_hour);
    case 'I':
        return ReadNumber(Text, 2, 1, 12, Hour12);
    case 'M':
        return ReadNumber(Text, 2, 0, 59, T.tm_min);
    case 'S':
        return ReadNumber(Text, 2, 0, 61, T.tm_sec);
    case 'p':
        if (!ReadAmPm(Text, IsPm)) return false;
        Pm = IsPm;
        return true;
    case 'a':
    case 'A':
        return ReadName(Text, Specifier, 7, T.tm_wday);
    case 'b':
    case 'B':
        return ReadName(Text, Specifier, 12, T.tm_mon);
    case '%':
        return *Text++ == '%';
    default:
        return false;
    }
}

} // namespace

namespace DateTimePlatform {

std::string ShortDatePattern() {
    return PatternFromLocalePicture(LocalePicture(LOCALE_SSHORTDATE));
}

std::string LongTimePattern() {
    return PatternFromLocalePicture(LocalePicture(LOCALE_STIMEFORMAT));
}

std::string AmPmTimePattern() {
    return "%I:%M:%S %p";
}

// The reading strptime does for the specifiers a regional picture gives; a blank in the pattern
// matches any run of blanks, including none.
const char *ReadByPattern(const char *Text, const char *Pattern, std::tm &T) {
    int Hour12 = -1, Pm = -1;
    for (; *Pattern; ++Pattern) {
        if (*Pattern == ' ') {
            while (*Text == ' ')
                ++Text;
        } else if (*Pattern != '%') {
            if (*Text++ != *Pattern) return nullptr;
        } else {
            if (Pattern[1] == '#') ++Pattern; // the number may lack its leading zero, as always
            if (!Pattern[1] || !ReadField(Text, *++Pattern, T, Hour12, Pm)) return nullptr;
        }
    }
    if (Hour12 >= 0)
        T.tm_hour = Hour12 % 12 + (Pm == 1 ? 12 : 0);
    else if (Pm >= 0 && T.tm_hour < 12)
        T.tm_hour += Pm == 1 ? 12 : 0;
    return Text;
}

std::tm LocalNow() {
    const std::time_t Now = std::time(nullptr);
    std::tm Local{};
    localtime_s(&Local, &Now);
    return Local;
}

} // namespace DateTimePlatform
