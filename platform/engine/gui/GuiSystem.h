#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/canvas/DrawList.h"

namespace engine {

// Pointer and keyboard of one frame, in GUI pixels (origin top-left, y down).
struct GuiInput {
    Vec2 pointer{-1e6f, -1e6f};
    bool held = false;      // down now
    bool pressed = false;   // went down this frame
    bool released = false;  // went up this frame (a tap has both)
    Vec2 pressPosition{-1e6f, -1e6f};  // where this frame's press happened
    Vec2 scroll{0.0f, 0.0f};           // wheel, lines; positive y scrolls down
    std::string typed;                 // characters typed this frame (UTF-8)
    bool backspace = false;
    bool submit = false;  // return key
};

enum class GuiControl { Label, Box, Button, RepeatButton, Toggle, Toolbar, TextField, Slider, Window, Texture, ScrollView };

// What one control of a pass showed: tests and scripts find controls by text and click them by
// position.
struct GuiRecord {
    GuiControl kind = GuiControl::Label;
    std::string owner;   // path of the object whose GUI pass drew it
    int windowId = -1;   // -1 outside windows
    std::string window;  // title of its window
    std::string text;
    Rect rect;  // screen pixels (bounds after GUI::matrix)
    bool on = false;     // toggle state, pressed state of a button
    float value = 0.0f;  // slider value, toolbar selection
    int id = 0;
};

// Drives the immediate-mode GUI: one pass per frame, in which each owner (a component with a GUI
// callback) draws in turn. Keeps the pointer capture, text focus and window positions between
// frames, and the records of the last finished pass.
class GuiSystem {
public:
    // Starts a pass drawing into `target` (the frame's canvas when none).
    static void BeginPass(const GuiInput& input, DrawList* target = nullptr);
    static void BeginOwner(const std::string& path);
    static void EndOwner();
    static void EndPass();
    static bool InPass();

    // Input for the next pass, fed by the engine's input layer, drive scripts and tests.
    static void SetNextInput(const GuiInput& input);
    static const GuiInput& NextInput();
    static GuiInput TakeNextInput();

    // Records of the last finished pass, and of the one running.
    static const std::vector<GuiRecord>& Recorded();
    static const std::vector<GuiRecord>& Recording();
    // The first control of the last pass whose text equals `text` (and of the kind, when given).
    static const GuiRecord* Find(const std::string& text);
    static const GuiRecord* Find(const std::string& text, GuiControl kind);

    static void Reset();  // forgets capture, focus, windows and records (tests, scene changes)

    // While a message of the GUI that asks for a tap before the game goes on is up, the widgets and the
    // canvas interface take no touches (set at the end of each pass, for the frames that follow).
    static void SetTakesAllTouches(bool takes);
    static bool TakesAllTouches();
};

}  // namespace engine
