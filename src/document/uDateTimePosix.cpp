/*
 * POSIX side of date-time text: the regional patterns come from nl_langinfo for the current
 * LC_TIME locale, strptime reads text by them, and localtime_r gives the local clock.
 */
#include "uDateTimePlatform.h"

#include <cstring>
#include <langinfo.h>

namespace DateTimePlatform {

std::string ShortDatePattern() {
    return nl_langinfo(D_FMT);
}

std::string LongTimePattern() {
    return nl_langinfo(T_FMT);
}

std::string AmPmTimePattern() {
    std::string Pattern = nl_langinfo(T_FMT_AMPM);
    // A locale with no 12-hour pattern, or one holding the composite %r, gets a 12-hour pattern
    // when it names an AM mark and a 24-hour one otherwise.
    if (Pattern.empty() || std::strstr(Pattern.c_str(), "%r"))
        Pattern = *nl_langinfo(AM_STR) ? "%I:%M:%S %p" : "%H:%M:%S";
    return Pattern;
}

const char *ReadByPattern(const char *Text, const char *Pattern, std::tm &T) {
    return strptime(Text, Pattern, &T);
}

std::tm LocalNow() {
    const std::time_t Now = std::time(nullptr);
    std::tm Local{};
    localtime_r(&Now, &Local);
    return Local;
}

} // namespace DateTimePlatform
