#include "platform/engine/Format.h"

#include <charconv>
#include <cmath>
#include <mutex>
#include <set>
#include <system_error>
#include <type_traits>

#include "platform/engine/Log.h"

namespace engine {
namespace {

struct Spec {
    int decimals = 0;
    int minIntegerDigits = 1;
    bool grouped = false;
};

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// "n2", "F1", "000", "0.00" ...; false for anything else.
bool ParseSpec(std::string_view format, Spec& spec) {
    const char kind = format.empty() ? '\0' : format[0];
    if (kind == 'n' || kind == 'N' || kind == 'f' || kind == 'F') {
        if (format.size() != 2 || !IsDigit(format[1])) return false;
        spec.decimals = format[1] - '0';
        spec.grouped = kind == 'n' || kind == 'N';
        return true;
    }
    const size_t point = format.find('.');
    const std::string_view whole = format.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : format.substr(point + 1);
    if (whole.empty() || whole.find_first_not_of('0') != std::string_view::npos) return false;
    if (point != std::string_view::npos &&
        (fraction.empty() || fraction.find_first_not_of('0') != std::string_view::npos)) {
        return false;
    }
    spec.minIntegerDigits = static_cast<int>(whole.size());
    spec.decimals = static_cast<int>(fraction.size());
    return true;
}

template <typename T>
std::string ShortestText(T value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string NonFiniteText(double value) {
    if (std::isnan(value)) return "NaN";
    return value < 0 ? "-Infinity" : "Infinity";
}

// The shortest fixed decimal text of |value|. Most numbers shown come from floats: a value that is
// exactly a float below 2^24 (where every whole number still is one) is read by its float digits, so
// that 2.675f counts as the 2.675 it was written as, not as 2.67499995.
std::to_chars_result MagnitudeText(char* first, char* last, double value) {
    const double magnitude = std::fabs(value);
    const float asFloat = static_cast<float>(magnitude);
    if (magnitude < 16777216.0 && static_cast<double>(asFloat) == magnitude) {
        return std::to_chars(first, last, asFloat, std::chars_format::fixed);
    }
    return std::to_chars(first, last, magnitude, std::chars_format::fixed);
}

// Rounds the decimal text of |value| to the given decimals, halves away from zero, and lays it out by
// the parsed format. Working on the decimal digits (not the binary value) makes 2.675 show as 2.68, as a
// player reading the number would expect.
std::string Layout(double value, const Spec& spec) {
    char buffer[400];  // the longest fixed text of a double is about 330 characters
    const auto result = MagnitudeText(buffer, buffer + sizeof buffer, value);
    const std::string_view text(buffer, static_cast<size_t>(result.ptr - buffer));
    const size_t point = text.find('.');
    std::string whole(text.substr(0, point));
    std::string fraction(point == std::string_view::npos ? std::string_view() : text.substr(point + 1));

    const bool roundUp = fraction.size() > static_cast<size_t>(spec.decimals) &&
                         fraction[static_cast<size_t>(spec.decimals)] >= '5';
    fraction.resize(static_cast<size_t>(spec.decimals), '0');
    if (roundUp) {
        std::string digits = whole + fraction;
        int i = static_cast<int>(digits.size()) - 1;
        for (; i >= 0 && digits[static_cast<size_t>(i)] == '9'; --i) digits[static_cast<size_t>(i)] = '0';
        if (i >= 0) {
            ++digits[static_cast<size_t>(i)];
        } else {
            digits.insert(digits.begin(), '1');
        }
        whole = digits.substr(0, digits.size() - fraction.size());
        fraction = digits.substr(digits.size() - fraction.size());
    }
    // Strip leading zeros, then pad to the wanted width.
    const size_t firstNonZero = whole.find_first_not_of('0');
    whole = firstNonZero == std::string::npos ? std::string() : whole.substr(firstNonZero);
    if (whole.size() < static_cast<size_t>(spec.minIntegerDigits)) {
        whole.insert(0, static_cast<size_t>(spec.minIntegerDigits) - whole.size(), '0');
    }

    const bool isZero = whole.find_first_not_of('0') == std::string::npos &&
                        fraction.find_first_not_of('0') == std::string::npos;
    std::string out;
    if (value < 0 && !isZero) out += '-';  // never "-0"
    if (spec.grouped) {
        for (size_t i = 0; i < whole.size(); ++i) {
            if (i > 0 && (whole.size() - i) % 3 == 0) out += ',';
            out += whole[i];
        }
    } else {
        out += whole;
    }
    if (!fraction.empty()) {
        out += '.';
        out += fraction;
    }
    return out;
}

void ReportUnknownFormat(std::string_view format) {
    static std::mutex mutex;
    static std::set<std::string, std::less<>> reported;
    const std::lock_guard lock(mutex);
    if (reported.find(format) != reported.end()) return;
    reported.emplace(format);
    Log::Error("Format: unknown number format \"" + std::string(format) +
               "\" (expected n0-n9, N0-N9, f0-f9, F0-F9, 0, 00, 0.0 ...); showing the plain number");
}

// Spaces around the number and a leading '+' are allowed; anything else must be the number itself.
std::string_view Trim(std::string_view text) {
    const char* const spaces = " \t\r\n";
    const size_t first = text.find_first_not_of(spaces);
    if (first == std::string_view::npos) return {};
    const size_t last = text.find_last_not_of(spaces);
    text = text.substr(first, last - first + 1);
    if (text.size() > 1 && text[0] == '+' && text[1] != '-' && text[1] != '+') text.remove_prefix(1);
    return text;
}

template <typename T, typename... Args>
bool ParseWhole(std::string_view text, T& value, Args... args) {
    text = Trim(text);
    if (text.empty()) return false;
    T parsed{};
    const auto result = std::from_chars(text.data(), text.data() + text.size(), parsed, args...);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return false;
    if constexpr (std::is_floating_point_v<T>) {
        if (!std::isfinite(parsed)) return false;  // "nan" and "inf" are not numbers a save or field holds
    }
    value = parsed;
    return true;
}

}  // namespace

std::string Format::Number(double value, std::string_view format) {
    Spec spec;
    if (!ParseSpec(format, spec)) {
        if (!format.empty()) ReportUnknownFormat(format);
        return RoundTrip(value);
    }
    if (!std::isfinite(value)) return NonFiniteText(value);
    return Layout(value, spec);
}

std::string Format::RoundTrip(float value) {
    if (!std::isfinite(value)) return NonFiniteText(value);
    return ShortestText(value);
}

std::string Format::RoundTrip(double value) {
    if (!std::isfinite(value)) return NonFiniteText(value);
    return ShortestText(value);
}

bool Format::ParseInt(std::string_view text, int& value) {
    return ParseWhole(text, value);
}

bool Format::ParseFloat(std::string_view text, float& value) {
    return ParseWhole(text, value, std::chars_format::general);
}

bool Format::ParseDouble(std::string_view text, double& value) {
    return ParseWhole(text, value, std::chars_format::general);
}

}  // namespace engine
