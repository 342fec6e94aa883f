#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Math.h"

// Colours and string lists stored as single preference strings. The encoding is part of the saved
// data and fixed to the byte:
//   colour        Base64( 00 | red | green | blue | alpha ), each a little-endian IEEE float
//   string array  Base64( 03 | one length byte per string, in UTF-16 code units ) + "|" + the strings
// Base64 is the standard alphabet with "=" padding. Readers never fail: absent, corrupt or mistyped
// values give the empty result, and the last two are logged as errors.
class PrefsCodec {
public:
    // The type byte that opens every encoded value. Only Float (colours) and String are written.
    enum class ArrayType : uint8_t {
        Float = 0,
        Int32 = 1,
        Bool = 2,
        String = 3,
        Vector2 = 4,
        Vector3 = 5,
        Quaternion = 6,
        Color = 7
    };

    // Stores the colour as four floats red, green, blue, alpha; true when stored.
    static bool SetColor(const std::string& key, engine::Color color);
    // (0, 0, 0, 0) when the key is absent, corrupt, of another type or holds fewer than four floats.
    static engine::Color GetColor(const std::string& key);
    // Refuses (logs, stores nothing, returns false) a list holding a string of 256 or more UTF-16 code
    // units; the previous value under the key stays.
    static bool SetStringArray(const std::string& key, const std::vector<std::string>& values);
    // An empty list when the key is absent, corrupt or of another type.
    static std::vector<std::string> GetStringArray(const std::string& key);

    // Adds amount to the int stored under key (0 when absent), held at the int range so that a count or
    // an amount of money never wraps; returns what is stored now.
    static int AddToInt(const std::string& key, long long amount);

    // Length of a UTF-8 text in UTF-16 code units: the unit the stored length bytes count in.
    static size_t Utf16Length(const std::string& text);
};
