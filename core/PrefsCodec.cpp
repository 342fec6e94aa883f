#include "core/PrefsCodec.h"

#include <array>
#include <bit>
#include <optional>
#include <string_view>

#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/TypeInfo.h"

using engine::Color;
using engine::Log;
using engine::Prefs;

namespace {

constexpr std::string_view kBase64Alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kSeparator = '|';
// The shortest Base64 text (one byte, "Aw==") ends at index 3, so the separator stands at 4 or later.
constexpr size_t kMinSeparatorPos = 4;

std::string Base64Encode(const std::vector<uint8_t>& bytes) {
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const size_t left = bytes.size() - i;
        const uint32_t chunk = (uint32_t{bytes[i]} << 16) | (left > 1 ? uint32_t{bytes[i + 1]} << 8 : 0u) |
                               (left > 2 ? uint32_t{bytes[i + 2]} : 0u);
        text += kBase64Alphabet[(chunk >> 18) & 63];
        text += kBase64Alphabet[(chunk >> 12) & 63];
        text += left > 1 ? kBase64Alphabet[(chunk >> 6) & 63] : '=';
        text += left > 2 ? kBase64Alphabet[chunk & 63] : '=';
    }
    return text;
}

int Base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// Strict decoding: whole groups of four, padding only at the end; nothing when the text is not Base64.
std::optional<std::vector<uint8_t>> Base64Decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::vector<uint8_t> bytes;
    bytes.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        const size_t padding = last ? (text[i + 3] == '=') + (text[i + 2] == '=' && text[i + 3] == '=') : 0;
        uint32_t chunk = 0;
        for (size_t j = 0; j < 4; ++j) {
            const int value = j >= 4 - padding ? 0 : Base64Value(text[i + j]);
            if (value < 0) return std::nullopt;
            chunk = (chunk << 6) | static_cast<uint32_t>(value);
        }
        bytes.push_back(static_cast<uint8_t>(chunk >> 16));
        if (padding < 2) bytes.push_back(static_cast<uint8_t>(chunk >> 8));
        if (padding < 1) bytes.push_back(static_cast<uint8_t>(chunk));
    }
    return bytes;
}

void AppendFloat(std::vector<uint8_t>& bytes, float value) {
    const uint32_t bits = std::bit_cast<uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(bits >> shift));
}

float ReadFloat(const std::vector<uint8_t>& bytes, size_t offset) {
    uint32_t bits = 0;
    for (int b = 3; b >= 0; --b) bits = (bits << 8) | bytes[offset + static_cast<size_t>(b)];
    return std::bit_cast<float>(bits);
}

// One code point of UTF-8 text at pos: its length in bytes and in UTF-16 code units. A byte that does
// not start a well-formed sequence counts as one byte and one unit, so that any text has a length.
struct CodePoint {
    size_t bytes;
    size_t units;
};

CodePoint CodePointAt(std::string_view text, size_t pos) {
    const auto lead = static_cast<uint8_t>(text[pos]);
    size_t length = 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4;
    if (pos + length > text.size()) return {1, 1};
    for (size_t i = 1; i < length; ++i) {
        if ((static_cast<uint8_t>(text[pos + i]) & 0xC0) != 0x80) return {1, 1};
    }
    return {length, length == 4 ? 2u : 1u};
}

// Where a string of `units` UTF-16 units that starts at pos in the joined text may end. Each string
// was measured on its own, so one that ends in the first bytes of a character whose last bytes open
// the next string counted those first bytes one unit each: besides the end found by reading whole
// characters, every point where the units left are fewer than the bytes of the character there is an
// end of that kind. Ends are listed whole-characters first.
std::vector<size_t> EndsOf(std::string_view body, size_t pos, size_t units, bool allowSplit) {
    std::vector<size_t> ends;
    size_t counted = 0;
    while (true) {
        if (counted == units) {
            ends.insert(ends.begin(), pos);
            return ends;
        }
        if (pos >= body.size()) return ends;
        const CodePoint point = CodePointAt(body, pos);
        const size_t left = units - counted;
        if (allowSplit && point.bytes > 1 && left < point.bytes) ends.push_back(pos + left);
        if (counted + point.units > units) return ends;
        counted += point.units;
        pos += point.bytes;
    }
}

// Splits the joined text into strings of the given lengths. A split that uses the text exactly is
// what a writer made; failing one, extra text after the last string is ignored. Among equal choices
// the one reading whole characters first wins. Every unit takes a byte or more, so a point with fewer
// bytes left than units still wanted is dropped; that leaves real text one or two choices per string,
// and a bound keeps made-up headers cheap.
bool SplitBody(std::string_view body, std::basic_string_view<uint8_t> lengths,
               std::vector<std::string>& out) {
    constexpr size_t kMaxAlternatives = 256;
    struct Node {
        size_t pos;
        size_t parent;  // index in the previous level
    };
    size_t unitsLeft = 0;
    for (uint8_t length : lengths) unitsLeft += length;
    std::vector<size_t> seenAt(body.size() + 1, 0);  // the level that last reached each point, plus one
    std::vector<std::vector<Node>> levels{{Node{0, 0}}};
    levels.reserve(lengths.size() + 1);
    for (size_t i = 0; i < lengths.size(); ++i) {
        const bool last = i + 1 == lengths.size();
        unitsLeft -= lengths[i];
        std::vector<Node> next;
        for (size_t n = 0; n < levels.back().size() && next.size() < kMaxAlternatives; ++n) {
            for (size_t end : EndsOf(body, levels.back()[n].pos, lengths[i], !last)) {
                if (body.size() - end < unitsLeft || seenAt[end] == i + 1 ||
                    next.size() >= kMaxAlternatives) {
                    continue;
                }
                seenAt[end] = i + 1;
                next.push_back(Node{end, n});
            }
        }
        if (next.empty()) return false;
        levels.push_back(std::move(next));
    }
    const std::vector<Node>& final = levels.back();
    size_t pick = 0;
    for (size_t n = 0; n < final.size(); ++n) {
        if (final[n].pos == body.size()) {
            pick = n;
            break;
        }
    }
    out.assign(lengths.size(), std::string());
    for (size_t level = levels.size() - 1; level > 0; --level) {
        const Node& node = levels[level][pick];
        const size_t start = levels[level - 1][node.parent].pos;
        out[level - 1] = std::string(body.substr(start, node.pos - start));
        pick = node.parent;
    }
    return true;
}

void LogCorrupt(const std::string& key) {
    Log::Error("Corrupt preference file for " + key);
}

// The floats of a type-0 value; empty (and logged) when the value is corrupt or of another type.
std::vector<float> GetFloatArray(const std::string& key) {
    if (!Prefs::HasKey(key)) return {};
    const std::string text = Prefs::GetString(key);
    // A string array carries its Base64 part before the separator; decoding that part lets a mistyped
    // read say what it found instead of calling the value corrupt.
    const size_t separator = text.find(kSeparator);
    const std::optional<std::vector<uint8_t>> bytes =
        Base64Decode(std::string_view(text).substr(0, separator));
    if (!bytes || bytes->empty()) {
        LogCorrupt(key);
        return {};
    }
    if ((*bytes)[0] != static_cast<uint8_t>(PrefsCodec::ArrayType::Float)) {
        Log::Error(key + " is not a " + "Float" + " array");
        return {};
    }
    if ((bytes->size() - 1) % 4 != 0 || separator != std::string::npos) {
        LogCorrupt(key);
        return {};
    }
    std::vector<float> values;
    values.reserve((bytes->size() - 1) / 4);
    for (size_t offset = 1; offset < bytes->size(); offset += 4) values.push_back(ReadFloat(*bytes, offset));
    return values;
}

}  // namespace

bool PrefsCodec::SetColor(const std::string& key, Color color) {
    std::vector<uint8_t> bytes{static_cast<uint8_t>(ArrayType::Float)};
    bytes.reserve(17);
    for (int c = 0; c < 4; ++c) AppendFloat(bytes, color[c]);
    Prefs::SetString(key, Base64Encode(bytes));
    return true;
}

Color PrefsCodec::GetColor(const std::string& key) {
    const std::vector<float> values = GetFloatArray(key);
    if (values.size() < 4) return Color(0.0f, 0.0f, 0.0f, 0.0f);
    return Color(values[0], values[1], values[2], values[3]);
}

bool PrefsCodec::SetStringArray(const std::string& key, const std::vector<std::string>& values) {
    std::vector<uint8_t> header{static_cast<uint8_t>(ArrayType::String)};
    header.reserve(values.size() + 1);
    std::string joined;
    for (const std::string& value : values) {
        const size_t units = Utf16Length(value);
        if (units > 255) {
            Log::Error("Strings cannot be longer than 255 characters when setting " + key);
            return false;
        }
        header.push_back(static_cast<uint8_t>(units));
        joined += value;
    }
    // Lengths in units cannot tell every cut of bytes that are not whole characters from another: a
    // list that would read back as a different one is refused rather than stored wrong.
    std::vector<std::string> readBack;
    if (!SplitBody(joined, std::basic_string_view<uint8_t>(header.data() + 1, header.size() - 1), readBack) ||
        readBack != values) {
        Log::Error("The strings of " + key +
                   " cut characters in a way that would read back differently; the list is not stored");
        return false;
    }
    Prefs::SetString(key, Base64Encode(header) + kSeparator + joined);
    return true;
}

std::vector<std::string> PrefsCodec::GetStringArray(const std::string& key) {
    if (!Prefs::HasKey(key)) return {};
    const std::string text = Prefs::GetString(key);
    const size_t separator = text.find(kSeparator);
    if (separator == std::string::npos || separator < kMinSeparatorPos) {
        LogCorrupt(key);
        return {};
    }
    const std::optional<std::vector<uint8_t>> header =
        Base64Decode(std::string_view(text).substr(0, separator));
    if (!header || header->empty()) {
        LogCorrupt(key);
        return {};
    }
    if ((*header)[0] != static_cast<uint8_t>(ArrayType::String)) {
        Log::Error(key + " is not a string array");
        return {};
    }
    const std::string_view body = std::string_view(text).substr(separator + 1);
    std::vector<std::string> values;
    if (!SplitBody(body, std::basic_string_view<uint8_t>(header->data() + 1, header->size() - 1), values)) {
        LogCorrupt(key);
        return {};
    }
    return values;
}

int PrefsCodec::AddToInt(const std::string& key, long long amount) {
    const int stored = engine::Mathf::AddSaturated(engine::Prefs::GetInt(key), amount);
    engine::Prefs::SetInt(key, stored);
    return stored;
}

size_t PrefsCodec::Utf16Length(const std::string& text) {
    size_t units = 0;
    for (size_t pos = 0; pos < text.size();) {
        const CodePoint point = CodePointAt(text, pos);
        units += point.units;
        pos += point.bytes;
    }
    return units;
}

KESTREL_STATIC_CLASS(PrefsCodec) {
    KESTREL_METHODS(PrefsCodec, SetColor, GetColor, SetStringArray, GetStringArray);
}
