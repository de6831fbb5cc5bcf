// The operating system's side of date-time text: the regional patterns, reading text by a
// pattern and the local clock. One POSIX and one Windows branch.
#pragma once

#include <ctime>
#include <string>

namespace DateTimePlatform {

// The user's regional short date, long time and 12-hour time as strftime patterns, which may
// still hold composite specifiers; empty when the system has none.
std::string ShortDatePattern();
std::string LongTimePattern();
std::string AmPmTimePattern();

// Reads Text by the strftime pattern Pattern into the fields of T, as strptime does; returns
// where the reading stopped, or nullptr when Text does not fit.
const char *ReadByPattern(const char *Text, const char *Pattern, std::tm &T);

// The current local time.
std::tm LocalNow();

} // namespace DateTimePlatform
