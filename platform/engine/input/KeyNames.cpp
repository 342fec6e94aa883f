/*
 * Translates keys between the engine's KeyCode, a readable name and an SDL keycode. A single
 * static table has one row per key, and each lookup direction builds its own hash map from it on
 * first use, so adding a row is enough to make a key known everywhere. A failed lookup is not an
 * error: it gives KeyCode::None, or an empty string when a name was asked for.
 */
#include <SDL2/SDL_keycode.h>

#include <algorithm>
#include <cctype>
#include <unordered_map>

#include "platform/engine/input/KeyCode.h"

namespace engine {

namespace {

struct KeyRow {
    KeyCode key;
    // Must be lower case, because FromName lower-cases its input before looking it up.
    const char* name;
    // 0 for the mouse buttons, which have no SDL keycode; FromSdl leaves such rows out.
    SDL_Keycode sdl;
};

// The one table: our code, its name, the SDL key.
const std::vector<KeyRow>& Rows() {
    // Built once, on the first call, and never changed afterwards, so the returned reference stays
    // good.
    static const std::vector<KeyRow> rows = [] {
        std::vector<KeyRow> r = {
            {KeyCode::Backspace, "backspace", SDLK_BACKSPACE},
            {KeyCode::Tab, "tab", SDLK_TAB},
            {KeyCode::Return, "return", SDLK_RETURN},
            {KeyCode::Pause, "pause", SDLK_PAUSE},
            {KeyCode::Escape, "escape", SDLK_ESCAPE},
            {KeyCode::Space, "space", SDLK_SPACE},
            {KeyCode::Quote, "'", SDLK_QUOTE},
            {KeyCode::Comma, ",", SDLK_COMMA},
            {KeyCode::Minus, "-", SDLK_MINUS},
            {KeyCode::Period, ".", SDLK_PERIOD},
            {KeyCode::Slash, "/", SDLK_SLASH},
            {KeyCode::Semicolon, ";", SDLK_SEMICOLON},
            {KeyCode::Equals, "=", SDLK_EQUALS},
            {KeyCode::LeftBracket, "[", SDLK_LEFTBRACKET},
            {KeyCode::Backslash, "\\", SDLK_BACKSLASH},
            {KeyCode::RightBracket, "]", SDLK_RIGHTBRACKET},
            {KeyCode::BackQuote, "`", SDLK_BACKQUOTE},
            {KeyCode::Delete, "delete", SDLK_DELETE},
            {KeyCode::KeypadPeriod, "[.]", SDLK_KP_PERIOD},
            {KeyCode::KeypadDivide, "[/]", SDLK_KP_DIVIDE},
            {KeyCode::KeypadMultiply, "[*]", SDLK_KP_MULTIPLY},
            {KeyCode::KeypadMinus, "[-]", SDLK_KP_MINUS},
            {KeyCode::KeypadPlus, "[+]", SDLK_KP_PLUS},
            {KeyCode::KeypadEnter, "enter", SDLK_KP_ENTER},
            {KeyCode::UpArrow, "up", SDLK_UP},
            {KeyCode::DownArrow, "down", SDLK_DOWN},
            {KeyCode::RightArrow, "right", SDLK_RIGHT},
            {KeyCode::LeftArrow, "left", SDLK_LEFT},
            {KeyCode::Insert, "insert", SDLK_INSERT},
            {KeyCode::Home, "home", SDLK_HOME},
            {KeyCode::End, "end", SDLK_END},
            {KeyCode::PageUp, "page up", SDLK_PAGEUP},
            {KeyCode::PageDown, "page down", SDLK_PAGEDOWN},
            {KeyCode::RightShift, "right shift", SDLK_RSHIFT},
            {KeyCode::LeftShift, "left shift", SDLK_LSHIFT},
            {KeyCode::RightControl, "right ctrl", SDLK_RCTRL},
            {KeyCode::LeftControl, "left ctrl", SDLK_LCTRL},
            {KeyCode::RightAlt, "right alt", SDLK_RALT},
            {KeyCode::LeftAlt, "left alt", SDLK_LALT},
            {KeyCode::Mouse0, "mouse 0", 0},
            {KeyCode::Mouse1, "mouse 1", 0},
            {KeyCode::Mouse2, "mouse 2", 0},
        };
        static const char* digits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
        static const char* keypad[] = {"[0]", "[1]", "[2]", "[3]", "[4]", "[5]", "[6]", "[7]", "[8]", "[9]"};
        // Listed one by one because SDL numbers keypad 0 after keypad 9, so SDLK_KP_0 + i would
        // give wrong keys.
        static const SDL_Keycode kp[] = {SDLK_KP_0, SDLK_KP_1, SDLK_KP_2, SDLK_KP_3, SDLK_KP_4,
                                         SDLK_KP_5, SDLK_KP_6, SDLK_KP_7, SDLK_KP_8, SDLK_KP_9};
        for (int i = 0; i < 10; ++i) {
            // SDL uses character codes for digits and letters, so adding i works here: i = 7 gives
            // code 55, name "7" and SDLK_7. The keypad row beside it gets code 263 and name "[7]".
            r.push_back({static_cast<KeyCode>(48 + i), digits[i], SDLK_0 + i});
            r.push_back({static_cast<KeyCode>(256 + i), keypad[i], kp[i]});
        }
        static const char* letters[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m",
                                        "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z"};
        // For i = 2 this adds code 99, "c" and SDLK_c.
        for (int i = 0; i < 26; ++i) r.push_back({static_cast<KeyCode>(97 + i), letters[i], SDLK_a + i});
        static const char* fkeys[] = {"f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9", "f10", "f11", "f12"};
        static const SDL_Keycode sdlF[] = {SDLK_F1, SDLK_F2, SDLK_F3, SDLK_F4,  SDLK_F5,  SDLK_F6,
                                           SDLK_F7, SDLK_F8, SDLK_F9, SDLK_F10, SDLK_F11, SDLK_F12};
        // The codes run from 282 for f1 to 293 for f12.
        for (int i = 0; i < 12; ++i) r.push_back({static_cast<KeyCode>(282 + i), fkeys[i], sdlF[i]});
        return r;
    }();
    return rows;
}

// Trims the ends and lower-cases the rest, so "  Left Shift " becomes "left shift". Spaces inside
// the name are kept as they are, which is why joined spellings need their own aliases in FromName.
std::string Normalise(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
    std::string out;
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char can hold for non-ASCII bytes.
    for (size_t i = a; i < b; ++i) out += static_cast<char>(std::tolower(static_cast<unsigned char>(s[i])));
    return out;
}

}  // namespace

// Returns the table's own name, never an alias: Escape gives "escape" although FromName also takes
// "esc".
const std::string& KeyNames::Name(KeyCode key) {
    static const std::unordered_map<int, std::string> names = [] {
        std::unordered_map<int, std::string> m;
        for (const KeyRow& r : Rows()) m[static_cast<int>(r.key)] = r.name;
        return m;
    }();
    // Static, so that the reference returned for an unknown key outlives the call.
    static const std::string none;
    auto it = names.find(static_cast<int>(key));
    return it == names.end() ? none : it->second;
}

// Ignores case and outer spaces. "return" is the main key, while "enter" is the one on the keypad.
KeyCode KeyNames::FromName(const std::string& name) {
    static const std::unordered_map<std::string, KeyCode> byName = [] {
        std::unordered_map<std::string, KeyCode> m;
        for (const KeyRow& r : Rows()) m[r.name] = r.key;
        // Aliases go into this map alone, not into the table, so they don't change what Name
        // returns or add duplicates to All.
        m["left control"] = KeyCode::LeftControl;
        m["right control"] = KeyCode::RightControl;
        m["esc"] = KeyCode::Escape;
        m["up arrow"] = KeyCode::UpArrow;
        m["down arrow"] = KeyCode::DownArrow;
        m["left arrow"] = KeyCode::LeftArrow;
        m["right arrow"] = KeyCode::RightArrow;
        m["leftshift"] = KeyCode::LeftShift;
        m["rightshift"] = KeyCode::RightShift;
        m["leftcontrol"] = KeyCode::LeftControl;
        m["uparrow"] = KeyCode::UpArrow;
        m["downarrow"] = KeyCode::DownArrow;
        m["leftarrow"] = KeyCode::LeftArrow;
        m["rightarrow"] = KeyCode::RightArrow;
        return m;
    }();
    auto it = byName.find(Normalise(name));
    return it == byName.end() ? KeyCode::None : it->second;
}

// Accepts a raw number only if the table has a row for it: 98 passes as the letter b, while a
// number without a row becomes None. This relies on every row having a non-empty name.
KeyCode KeyNames::FromCode(int code) {
    const KeyCode k = static_cast<KeyCode>(code);
    return Name(k).empty() ? KeyCode::None : k;
}

KeyCode KeyNames::FromSdl(int sdlKeycode) {
    // Rows with keycode 0 are skipped; otherwise the three mouse rows would share that entry and
    // an SDL keycode of 0 would come back as a mouse button.
    static const std::unordered_map<int, KeyCode> bySdl = [] {
        std::unordered_map<int, KeyCode> m;
        for (const KeyRow& r : Rows())
            if (r.sdl) m[r.sdl] = r.key;
        return m;
    }();
    auto it = bySdl.find(sdlKeycode);
    return it == bySdl.end() ? KeyCode::None : it->second;
}

// Builds a new list on each call, sorted by numeric code, because the table itself is grouped by
// kind of key.
std::vector<KeyCode> KeyNames::All() {
    std::vector<KeyCode> all;
    for (const KeyRow& r : Rows()) all.push_back(r.key);
    std::sort(all.begin(), all.end());
    return all;
}

}  // namespace engine
