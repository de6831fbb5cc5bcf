/*
 * Tests the conversion between TDateTime values and text. It covers writing with strftime-style
 * short-date and long-time patterns and reading the result back, refusing text that does not fit,
 * reading ISO forms, turning Windows locale pictures into such patterns, and taking the formats
 * from the current locale. Table tests check each row under SCOPED_TRACE with the row's line
 * number. Tests that ask the system for formats first set LC_TIME to "C", so the result does not
 * depend on the machine's settings.
 */
#include "DocumentTestSupport.h"
#include "uDateTime.h"

#include <gtest/gtest.h>

#include <clocale>

namespace {

// Same values as TDocumentTest::At, for tests without that fixture.
TDateTime At(int Year, int Month, int Day, int Hour, int Minute, int Second) {
    return DateTimeOf(Year, Month, Day, Hour, Minute, Second);
}

TDateTimeFormat Fmt(const char *Date, const char *Time) {
    TDateTimeFormat F;
    F.ShortDate = Date;
    F.LongTime = Time;
    return F;
}

} // namespace

TEST(DateTimeText, regionalFormats_writeAndReadBack) {
    const struct {
        int line;
        TDateTimeFormat Format;
        TDateTime Value;
        const char *Text;
    } cases[] = {
        {__LINE__, Fmt("%d/%m/%Y", "%H:%M:%S"), At(2024, 12, 14, 9, 5, 33), "14/12/2024 09:05:33"},
        {__LINE__, Fmt("%d/%m/%Y", "%H:%M:%S"), At(2024, 12, 14, 0, 0, 0), "14/12/2024"},
        {__LINE__, Fmt("%d/%m/%Y", "%H:%M:%S"), At(2024, 12, 14, 0, 0, 1), "14/12/2024 00:00:01"},
        {__LINE__, Fmt("%m/%d/%y", "%I:%M:%S %p"), At(2024, 2, 29, 13, 5, 0), "02/29/24 01:05:00 PM"},
        {__LINE__, Fmt("%m/%d/%y", "%I:%M:%S %p"), At(1999, 7, 1, 0, 30, 0), "07/01/99 12:30:00 AM"},
        {__LINE__, Fmt("%d.%m.%Y", "%H:%M"), At(2023, 1, 2, 23, 59, 0), "02.01.2023 23:59"},
        {__LINE__, Fmt("%Y-%m-%d", "%T"), At(2030, 10, 5, 7, 8, 9), "2030-10-05 07:08:09"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        // Per the cases, a value at exactly midnight is written as the date alone, while one
        // second later writes the time. The 12-hour pattern writes 13:05 as "01:05:00 PM" and
        // 00:30 as "12:30:00 AM".
        EXPECT_EQ(c.Text, DateTimeToText(c.Value, c.Format));
        TDateTime Read;
        // Reading the written text must give the value back, so a date alone reads as 00:00:00.
        ASSERT_TRUE(RegionalTextToDateTime(c.Text, c.Format, Read));
        EXPECT_EQ(c.Value, Read);
    }
}

TEST(DateTimeText, textThatDoesNotFit_isRefused) {
    const TDateTimeFormat Format = Fmt("%d/%m/%Y", "%H:%M:%S");
    // Refused are empty text, a word, 31 February, month 13, hour 25, trailing text, the ISO
    // order, and a time without its seconds.
    for (const char *Text : {"", "yesterday", "31/02/2024", "14/13/2024", "14/12/2024 25:00:00",
                             "14/12/2024 09:05:33x", "2024-12-14 09:05:33", "14/12/2024 09:05"}) {
        SCOPED_TRACE(Text);
        // Seeded with a marker value, so the check below shows that a refused read leaves the
        // result untouched.
        TDateTime Value = At(2000, 1, 1, 1, 1, 1);
        EXPECT_FALSE(RegionalTextToDateTime(Text, Format, Value));
        EXPECT_EQ(At(2000, 1, 1, 1, 1, 1), Value);
    }
}

TEST(DateTimeText, isoForms_readWithBothSeparatorsAndDateAlone) {
    const struct {
        int line;
        const char *Text;
        bool Ok;
        TDateTime Value;
    } cases[] = {
        {__LINE__, "2024-12-14 09:05:33", true, At(2024, 12, 14, 9, 5, 33)},
        {__LINE__, "2024-12-14T09:05:33", true, At(2024, 12, 14, 9, 5, 33)},
        {__LINE__, "2024-12-14", true, At(2024, 12, 14, 0, 0, 0)},
        {__LINE__, "2024-02-30", false, {}},
        {__LINE__, "2024-12-14 09:05", false, {}},
        {__LINE__, "2024-12-14 09:05:33Z", false, {}},
        {__LINE__, "14/12/2024", false, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        TDateTime Value;
        EXPECT_EQ(c.Ok, IsoTextToDateTime(c.Text, Value));
        // On failure only the returned flag is checked, not what Value holds.
        if (!c.Ok) continue;
        EXPECT_EQ(c.Value, Value);
    }
}

TEST(DateTimeFormat, windowsPictures_becomeStrftimePatterns) {
    const struct {
        int line;
        const char *Picture, *Pattern;
    } cases[] = {
        {__LINE__, "dd/MM/yyyy", "%d/%m/%Y"},
        {__LINE__, "M/d/yyyy", "%#m/%#d/%Y"},
        {__LINE__, "d.M.yy", "%#d.%#m.%y"},
        {__LINE__, "yyyy-MM-dd", "%Y-%m-%d"},
        {__LINE__, "ddd d MMM yyyy", "%a %#d %b %Y"},
        {__LINE__, "gg yyyy/MM/dd", "%Y/%m/%d"},
        {__LINE__, "yyyy'年'M'月'd'日'", "%Y年%#m月%#d日"},
        {__LINE__, "HH:mm:ss", "%H:%M:%S"},
        {__LINE__, "h:mm:ss tt", "%#I:%M:%S %p"},
        {__LINE__, "hh:mm:ss tt", "%I:%M:%S %p"},
        {__LINE__, "H'h'm 'o''clock' 100%", "%#Hh%#M o'clock 100%%"},
        {__LINE__, "HH''mm", "%H'%M"},
        {__LINE__, "", ""},
    };
    // Per the cases, doubled letters keep leading zeros and single ones get "#" ("d" to "%#d").
    // "gg" is dropped with the space after it, quoted text is copied without its quotes, "''"
    // gives one quote, and a literal "%" is doubled.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(c.Pattern, PatternFromLocalePicture(c.Picture));
    }
}

TEST(DateTimeFormat, windowsPictures_writeWithoutLeadingZerosAndReadEitherForm) {
#ifndef _WIN32
    GTEST_SKIP() << "numbers without their leading zero ('%#d') are written by the Windows C library only";
#else
    // "d/M/yyyy h:mm:ss tt" becomes "%#d/%#m/%Y %#I:%M:%S %p", so 18:07:09 on 5 March is written
    // "5/3/2024 6:07:09 PM". Reading also accepts the zero-padded, lower-case form.
    const TDateTimeFormat Format =
        Fmt(PatternFromLocalePicture("d/M/yyyy").c_str(), PatternFromLocalePicture("h:mm:ss tt").c_str());
    const TDateTime Value = At(2024, 3, 5, 18, 7, 9);
    EXPECT_EQ("5/3/2024 6:07:09 PM", DateTimeToText(Value, Format));
    for (const char *Text : {"5/3/2024 6:07:09 PM", "05/03/2024 06:07:09 pm"}) {
        SCOPED_TRACE(Text);
        TDateTime Read;
        ASSERT_TRUE(RegionalTextToDateTime(Text, Format, Read));
        EXPECT_EQ(Value, Read);
    }
#endif
}

// The user's regional formats as the system gives them (the C locale on POSIX systems, the
// locale's pictures on Windows) write text they read back.
TEST(DateTimeFormat, systemFormats_writeTextTheyReadBack) {
    // The C locale pins what FromLocale gives on POSIX systems.
    std::setlocale(LC_TIME, "C");
    const TDateTimeFormat F = TDateTimeFormat::FromLocale();
    ASSERT_FALSE(F.ShortDate.empty());
    ASSERT_FALSE(F.LongTime.empty());
    for (const TDateTime &Value :
         {At(2024, 12, 14, 9, 5, 33), At(2031, 1, 2, 23, 0, 59), At(2024, 2, 29, 0, 0, 0)}) {
        const std::string Text = DateTimeToText(Value, F);
        SCOPED_TRACE(Text);
        TDateTime Read;
        ASSERT_TRUE(RegionalTextToDateTime(Text, F, Read));
        EXPECT_EQ(Value, Read);
    }
}

TEST(DateTimeFormat, localePatterns_haveCompositesSpeltOut) {
#ifdef _WIN32
    GTEST_SKIP() << "the patterns of a C library locale exist only on POSIX systems";
#endif
    std::setlocale(LC_TIME, "C");
    const TDateTimeFormat F = TDateTimeFormat::FromLocale();
    EXPECT_EQ("%m/%d/%y", F.ShortDate);
    EXPECT_EQ("%H:%M:%S", F.LongTime);
    // "%r" is spelt out as its 12-hour parts, the "E" and "O" modifiers are dropped to their plain
    // forms, and "%%" passes through unchanged.
    EXPECT_EQ("%I:%M:%S %p", ExpandDateTimePattern("%r"));
    EXPECT_EQ("%m/%d/%y %H:%M:%S", ExpandDateTimePattern("%Ex %OX"));
    EXPECT_EQ("%Y-%m-%d %H:%M 100%%", ExpandDateTimePattern("%F %R 100%%"));
}
