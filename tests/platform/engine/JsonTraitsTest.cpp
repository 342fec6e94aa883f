/*
 * Checks that JSON numbers are read into integers and enums only when they fit exactly. A small
 * helper parses the text, reads it through the traits of the target type and hands back the error
 * text. A failed read must leave the target unchanged, so targets start with, or still hold, a
 * known value.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "platform/engine/JsonTraits.h"

using engine::Json;
using engine::JsonTraits;
using engine::LoadContext;

namespace {
enum class Gear : int8_t { Reverse = -1, Neutral = 0, First = 1 };

// The context is new on each call, so the error belongs to this read alone and replaces the
// caller's previous text.
template <class T>
bool Reads(const char* text, T& out, std::string& error) {
    LoadContext context;
    const bool ok = JsonTraits<T>::Read(Json::parse(text), out, context);
    error = context.error;
    return ok;
}
}  // namespace

TEST(JsonTraits, WholeNumbersOutsideTheTypesRangeAreBadDataNotCast) {
    // Whole numbers count even when written as 7.0. Both limits are tried as integers and as
    // floating point, because the parser stores those forms differently.
    struct Case {
        const char* json;
        bool ok;
        int32_t value;
    } cases[] = {
        {"7", true, 7},
        {"7.0", true, 7},
        {"-2147483648", true, std::numeric_limits<int32_t>::min()},
        {"2147483647", true, std::numeric_limits<int32_t>::max()},
        {"-2147483648.0", true, std::numeric_limits<int32_t>::min()},
        {"2147483647.0", true, std::numeric_limits<int32_t>::max()},
        {"2147483648", false, 0},
        {"-2147483649", false, 0},
        {"2147483648.0", false, 0},
        {"1e30", false, 0},
        {"-1e30", false, 0},
        {"18446744073709551615", false, 0},
        {"1.5", false, 0},
        {"\"3\"", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        int32_t v = 12345;
        std::string error;
        EXPECT_EQ(Reads(c.json, v, error), c.ok);
        EXPECT_EQ(v, c.ok ? c.value : 12345) << "a failed read leaves the value alone";
        // The fraction and the string are refused for another reason than range, so the range text
        // is not required of them.
        if (!c.ok && c.json[0] != '"' && std::string(c.json) != "1.5") {
            EXPECT_NE(error.find("from -2147483648 to 2147483647"), std::string::npos) << error;
        }
    }

    uint8_t small = 1;
    std::string error;
    EXPECT_TRUE(Reads("255", small, error));
    EXPECT_EQ(small, 255);
    EXPECT_FALSE(Reads("256", small, error));
    EXPECT_FALSE(Reads("-1", small, error));
    uint64_t big = 0;
    EXPECT_TRUE(Reads("18446744073709551615", big, error));
    // This is 2 to the 64th, one above the largest value. That largest value rounds to the same
    // double, so a check in floating point must exclude the limit itself.
    EXPECT_FALSE(Reads("1.8446744073709552e19", big, error));

    Gear gear = Gear::Neutral;
    EXPECT_TRUE(Reads("-1", gear, error));
    EXPECT_EQ(gear, Gear::Reverse);
    // An enum is bounded by its underlying type: cut to int8_t, 300 would become 44.
    EXPECT_FALSE(Reads("300", gear, error));
    EXPECT_EQ(gear, Gear::Reverse);
}
