#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// Character steps through UTF-8 text, for editing and cutting it without splitting a character. A
// character is a byte that does not continue one, with the continuation bytes after it; a stray
// continuation byte at the start stands for one character of its own.
class Utf8 {
public:
    // Where the character starting at pos ends (pos itself at the end of the text).
    static size_t CharEnd(std::string_view text, size_t pos);
    static size_t Length(std::string_view text);
    // The first count characters.
    static std::string Prefix(std::string_view text, size_t count);
    // Removes the last character; nothing when the text is empty.
    static void DropLast(std::string& text);
};

}  // namespace engine
