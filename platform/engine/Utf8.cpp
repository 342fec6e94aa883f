/*
 * Steps through UTF-8 by telling lead bytes from continuation bytes: CharEnd is the single step
 * forward that Length and Prefix repeat, while DropLast searches backwards from the end.
 */
#include "platform/engine/Utf8.h"

namespace engine {
namespace {
bool Continues(char c) {
    // Continuation bytes have the form 10xxxxxx, so 0xA9 passes and 0xC3 does not.
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}
}  // namespace

size_t Utf8::CharEnd(std::string_view text, size_t pos) {
    if (pos >= text.size()) return text.size();
    ++pos;
    while (pos < text.size() && Continues(text[pos])) ++pos;
    return pos;
}

size_t Utf8::Length(std::string_view text) {
    size_t count = 0;
    for (size_t pos = 0; pos < text.size(); pos = CharEnd(text, pos)) ++count;
    return count;
}

std::string Utf8::Prefix(std::string_view text, size_t count) {
    size_t end = 0;
    // A count past the end gives the whole text.
    for (size_t n = 0; n < count && end < text.size(); ++n) end = CharEnd(text, end);
    return std::string(text.substr(0, end));
}

void Utf8::DropLast(std::string& text) {
    if (text.empty()) return;
    size_t cut = text.size() - 1;
    while (cut > 0 && Continues(text[cut])) --cut;
    text.erase(cut);
}

}  // namespace engine
