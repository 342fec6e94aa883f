#pragma once

#include <string>
#include <vector>

namespace engine {

// Key codes. The numbers are those the game's scene data and settings carry (letters and digits are
// their lower-case character codes, Up arrow 273, Left Shift 304 ...); every key also has one name
// ("a", "up", "left shift", "f9"), used by scripts and by Input::GetKey(name). KeyNames.cpp holds the
// one table of both and of the SDL keys they come from.
enum class KeyCode : int {
    None = 0,
    Backspace = 8,
    Tab = 9,
    Return = 13,
    Pause = 19,
    Escape = 27,
    Space = 32,
    Quote = 39,
    Comma = 44,
    Minus = 45,
    Period = 46,
    Slash = 47,
    Alpha0 = 48, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    Semicolon = 59,
    Equals = 61,
    LeftBracket = 91,
    Backslash = 92,
    RightBracket = 93,
    BackQuote = 96,
    A = 97, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Delete = 127,
    Keypad0 = 256, Keypad1, Keypad2, Keypad3, Keypad4, Keypad5, Keypad6, Keypad7, Keypad8, Keypad9,
    KeypadPeriod = 266,
    KeypadDivide = 267,
    KeypadMultiply = 268,
    KeypadMinus = 269,
    KeypadPlus = 270,
    KeypadEnter = 271,
    UpArrow = 273,
    DownArrow = 274,
    RightArrow = 275,
    LeftArrow = 276,
    Insert = 277,
    Home = 278,
    End = 279,
    PageUp = 280,
    PageDown = 281,
    F1 = 282, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    RightShift = 303,
    LeftShift = 304,
    RightControl = 305,
    LeftControl = 306,
    RightAlt = 307,
    LeftAlt = 308,
    Mouse0 = 323, Mouse1, Mouse2,
};

struct KeyNames {
    // The key's name; "" for an unknown code.
    static const std::string& Name(KeyCode key);
    // The key of a name (case and surrounding spaces ignored; "left ctrl" and "enter" are accepted
    // aliases); KeyCode::None when unknown.
    static KeyCode FromName(const std::string& name);
    // The key of a number found in data; KeyCode::None when the number is no key.
    static KeyCode FromCode(int code);
    // The key an SDL key code stands for; None when it is not one of ours.
    static KeyCode FromSdl(int sdlKeycode);
    static std::vector<KeyCode> All();
};

}  // namespace engine
