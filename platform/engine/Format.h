#pragma once

#include <string>
#include <string_view>

namespace engine {

// The one place numbers become display text. Formats: "n0", "N0", "n1", "N1", "n2", "N2" (grouped
// with ","), "f0", "f1", "f2", "F2" (no grouping), "0", "00", "000" (zero-padded integer), "0.0",
// "0.00" (the n and f forms take any one digit of decimals). Rounding is halves away from zero, on the
// shortest decimal text of the number; a value that is exactly a float below 2^24 is read by its float
// digits, so 2.675f shows as "2.68". No result reads "-0". An unknown format is logged once and falls
// back to the shortest round-trip text.
class Format {
public:
    static std::string Number(double value, std::string_view format);
    static std::string N0(double value) { return Number(value, "n0"); }
    // Shortest text that reads back as the same float or double ("NaN", "Infinity", "-Infinity" for
    // the non-finite values, which the parsers refuse).
    static std::string RoundTrip(float value);
    static std::string RoundTrip(double value);
    // Locale-independent parse; false (and value untouched) on anything but a whole number. Spaces
    // around the number and a leading '+' are fine; "nan", "inf" and out-of-range numbers are not.
    static bool ParseInt(std::string_view text, int& value);
    static bool ParseFloat(std::string_view text, float& value);
    static bool ParseDouble(std::string_view text, double& value);
};

}  // namespace engine
