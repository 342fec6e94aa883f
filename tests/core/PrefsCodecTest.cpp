#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/PrefsCodec.h"
#include "platform/engine/Log.h"
#include "tests/support/EngineFixture.h"

using engine::Color;
using engine::LogCapture;
using engine::LogLevel;
using engine::Prefs;

using PrefsCodecTest = EngineTest;

TEST_F(PrefsCodecTest, ColorIsTypeByteAndFourLittleEndianFloats) {
    EXPECT_TRUE(PrefsCodec::SetColor("Paint", Color(1, 0, 0, 1)));
    // 00 | 00 00 80 3F | 00 00 00 00 | 00 00 00 00 | 00 00 80 3F
    EXPECT_EQ(Prefs::GetString("Paint"), "AAAAgD8AAAAAAAAAAAAAgD8=");

    const Color odd(-0.0f, 1e-40f, 123456.789f, std::numeric_limits<float>::max());
    PrefsCodec::SetColor("Odd", odd);
    const Color back = PrefsCodec::GetColor("Odd");
    for (int c = 0; c < 4; ++c) EXPECT_EQ(std::signbit(back[c]), std::signbit(odd[c]));
    EXPECT_EQ(back, odd);
}

TEST_F(PrefsCodecTest, StringArrayIsLengthHeaderSeparatorAndJoinedText) {
    EXPECT_TRUE(PrefsCodec::SetStringArray("Names", {"abc", "", "de"}));
    EXPECT_EQ(Prefs::GetString("Names"), "AwMAAg==|abcde");
    EXPECT_EQ(PrefsCodec::GetStringArray("Names"), (std::vector<std::string>{"abc", "", "de"}));

    EXPECT_TRUE(PrefsCodec::SetStringArray("Empty", {}));
    EXPECT_EQ(Prefs::GetString("Empty"), "Aw==|");
    EXPECT_TRUE(PrefsCodec::GetStringArray("Empty").empty());
}

TEST_F(PrefsCodecTest, StringArrayRoundTripsSeparatorsAndNonAsciiText) {
    // Lengths count UTF-16 code units: "é" is one, the emoji (outside the BMP) two.
    const std::vector<std::string> names = {"a|b", "|", "Zoë", "\xF0\x9F\x9A\x97 car", "Ünal"};
    LogCapture log;
    ASSERT_TRUE(PrefsCodec::SetStringArray("Names", names));
    EXPECT_EQ(PrefsCodec::GetStringArray("Names"), names);
    EXPECT_EQ(PrefsCodec::Utf16Length("\xF0\x9F\x9A\x97 car"), 6u);
    EXPECT_EQ(PrefsCodec::Utf16Length("Zoë"), 3u);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(PrefsCodecTest, StringArrayRoundTripsCharactersSplitAcrossStrings) {
    const std::vector<std::vector<std::string>> lists = {
        {"\xC3", "\xA9"},  // "é" cut in two
        {"\xC3", "\xA9x"},
        {"a\xE2\x82", "\xAC", "b"},  // "€" cut after two of its three bytes
        {"\xE2", "\x82\xAC"},
        {"\xF0\x9F", "\x9A\x97"},      // an emoji cut in the middle
        {"\xF0", "", "\x9F\x9A\x97"},  // with an empty string between the halves
        {"\xC3\xA9", "\xC3", "\xA9\xC3\xA9", "\xA9"},
        {"\x80\xBF", "\xFF\xFE", "\xC0\xAF"},  // bytes that start no character
        {"Zo\xC3", "\xAB"},
    };
    for (const auto& list : lists) {
        LogCapture log;
        ASSERT_TRUE(PrefsCodec::SetStringArray("Names", list));
        EXPECT_EQ(PrefsCodec::GetStringArray("Names"), list) << Prefs::GetString("Names");
        EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    }

    // Bytes that are no characters can make two lists encode alike; such a list is refused, not stored
    // wrong: {"\xCD", "\x97", "\xCD\x97", "x"} and {"\xCD\x97", "\xCD", "\x97", "x"} have the same lengths
    // and bytes. The second (whole characters first) is the one that reads back.
    PrefsCodec::SetStringArray("Names", {"kept"});
    {
        LogCapture log;
        EXPECT_FALSE(PrefsCodec::SetStringArray("Names", {"\xCD", "\x97", "\xCD\x97", "x"}));
        EXPECT_TRUE(log.Contains(LogLevel::Error, "would read back differently"));
        EXPECT_EQ(PrefsCodec::GetStringArray("Names"), std::vector<std::string>{"kept"});
        const std::vector<std::string> other = {"\xCD\x97", "\xCD", "\x97", "x"};
        EXPECT_TRUE(PrefsCodec::SetStringArray("Names", other));
        EXPECT_EQ(PrefsCodec::GetStringArray("Names"), other);
    }

    // A long list of emoji halves reads back whole too, and in bounded work.
    std::vector<std::string> halves;
    for (int i = 0; i < 3000; ++i) halves.push_back(i % 2 ? "\x9A\x97" : "\xF0\x9F");
    ASSERT_TRUE(PrefsCodec::SetStringArray("Halves", halves));
    EXPECT_EQ(PrefsCodec::GetStringArray("Halves"), halves);
}

TEST_F(PrefsCodecTest, OverlongStringIsRefusedAndPreviousValueKept) {
    PrefsCodec::SetStringArray("Names", {"kept"});
    LogCapture log;
    EXPECT_FALSE(PrefsCodec::SetStringArray("Names", {"x", std::string(256, 'a')}));
    EXPECT_TRUE(
        log.Contains(LogLevel::Error, "Strings cannot be longer than 255 characters when setting Names"));
    EXPECT_EQ(PrefsCodec::GetStringArray("Names"), std::vector<std::string>{"kept"});

    // 255 units is the longest that fits a length byte, also when counted in UTF-16 units.
    EXPECT_TRUE(PrefsCodec::SetStringArray("Names", {std::string(255, 'a')}));
    std::string emoji;
    for (int n = 0; n < 128; ++n) emoji += "\xF0\x9F\x9A\x97";  // 256 units, 512 bytes
    EXPECT_FALSE(PrefsCodec::SetStringArray("Names", {emoji}));
    EXPECT_EQ(PrefsCodec::GetStringArray("Names"), std::vector<std::string>{std::string(255, 'a')});
}

TEST_F(PrefsCodecTest, AbsentKeysReadAsEmptyWithoutError) {
    LogCapture log;
    EXPECT_EQ(PrefsCodec::GetColor("Nothing"), Color(0, 0, 0, 0));
    EXPECT_TRUE(PrefsCodec::GetStringArray("Nothing").empty());
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(PrefsCodecTest, MalformedStringArraysReadAsEmptyAndAreLogged) {
    const struct {
        const char* stored;
        const char* error;  // nullptr: read without error
    } cases[] = {
        {"abc", "Corrupt preference file for K"},        // no separator
        {"|abc", "Corrupt preference file for K"},       // separator at 0
        {"Aw=|", "Corrupt preference file for K"},       // separator at 3
        {"A$==|abc", "Corrupt preference file for K"},   // not Base64
        {"AwE=A|abc", "Corrupt preference file for K"},  // not Base64 (a partial group)
        {"AwI=|a", "Corrupt preference file for K"},     // a length past the end of the text
        {"AwEB|a", "Corrupt preference file for K"},     // the second string is missing
        {"AwE=|\xF0\x9F\x9A\x97",
         "Corrupt preference file for K"},            // a length ending inside a surrogate pair
        {"AAAAgD8=|abc", "K is not a string array"},  // type byte 0
        {"AAAAgD8AAAAAAAAAAAAAgD8=", "Corrupt preference file for K"},  // a colour: no separator
        {"AwE=|abc", nullptr},  // extra text after the last string is ignored
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        Prefs::SetString("K", c.stored);
        LogCapture log;
        const std::vector<std::string> read = PrefsCodec::GetStringArray("K");
        if (c.error) {
            EXPECT_TRUE(read.empty());
            EXPECT_TRUE(log.Contains(LogLevel::Error, c.error));
        } else {
            EXPECT_EQ(read, std::vector<std::string>{"a"});
            EXPECT_EQ(log.Count(LogLevel::Error), 0u);
        }
    }
}

TEST_F(PrefsCodecTest, MalformedColoursReadAsTransparentBlack) {
    const struct {
        const char* stored;
        const char* error;  // nullptr: read without error
    } cases[] = {
        {"not base64!", "Corrupt preference file for K"},
        {"", "Corrupt preference file for K"},
        {"AAECAwQF", "Corrupt preference file for K"},                    // type 0 and five bytes of floats
        {"AwMAAg==|abcde", "K is not a Float array"},                     // a string array
        {"Aw==|", "K is not a Float array"},                              // the empty string array
        {"AAAAgD8AAAAAAAAAAAAAgD8=|x", "Corrupt preference file for K"},  // trailing text
        {"AAAAgD8AAABAAABAQA==", nullptr},                                // only three floats
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        Prefs::SetString("K", c.stored);
        LogCapture log;
        EXPECT_EQ(PrefsCodec::GetColor("K"), Color(0, 0, 0, 0));
        if (c.error) {
            EXPECT_TRUE(log.Contains(LogLevel::Error, c.error));
        } else {
            EXPECT_EQ(log.Count(LogLevel::Error), 0u);
        }
    }
    // A key of another kind reads as the empty text, which is not an encoded value.
    Prefs::SetInt("Number", 7);
    LogCapture log;
    EXPECT_EQ(PrefsCodec::GetColor("Number"), Color(0, 0, 0, 0));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Corrupt preference file for Number"));
}
