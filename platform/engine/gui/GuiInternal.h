#pragma once

// State shared by the GUI, its automatic layout and the pass driver. Not for use outside gui/.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/gui/GUI.h"
#include "platform/engine/gui/GuiSystem.h"

namespace engine::gui_detail {

struct GroupFrame {
    Vec2 origin;  // where the group's (0, 0) lies, in screen pixels before GUI::matrix
    bool clipped = false;
};

struct LayoutFrame {
    bool horizontal = false;
    Rect area;              // the group's room, in the coordinates of the enclosing GUI group
    Vec2 cursor;            // where the next control goes
    float used = 0.0f;      // extent across the flow direction (height of a row, width of a column)
    float lastMargin = 0.0f;
    int count = 0;
    bool ownsGroup = false;  // an area or scroll view: EndArea pops a GUI group too
    bool fixedWidth = false, fixedHeight = false;
    bool isScrollView = false;
    Rect scrollPosition;     // the scroll view's rectangle (layout scroll views)
    Vec2 scroll{0.0f, 0.0f};
};

struct State {
    bool inPass = false;
    GuiInput input;
    GuiInput next;
    DrawList* draw = nullptr;
    Affine2D drawnMatrix;  // GUI::matrix as pushed on the draw list
    std::string owner;
    uint32_t ownerHash = 0;
    int sequence = 0;

    // Window being drawn.
    int windowId = -1;
    std::string windowTitle;
    uint64_t currentLayer = 0;  // window key, 0 outside windows
    Rect windowRect;
    Rect* windowResult = nullptr;
    Vec2 windowParentPointer;

    // Pointer ownership across frames.
    int activeId = 0;
    bool activeSeen = false;
    int keyboardId = 0;
    bool focusClaimed = false;
    Vec2 dragOffset;
    uint64_t pointerLayer = 0;
    std::vector<std::pair<uint64_t, Rect>> windowsLast, windowsThis;

    std::vector<GroupFrame> groups;
    std::vector<LayoutFrame> layout;
    Rect lastRect;

    std::string nextControlName;
    std::map<std::string, int> namedControls;
    std::string focusRequest;

    std::vector<GuiRecord> recorded, recording;
};

State& S();
int NextId();
void SyncMatrix();
Rect ToScreen(const Rect& local);      // group offset only
Vec2 ToLocal(Vec2 screenPoint);        // through the inverse of GUI::matrix, then the group offset
Rect ScreenBounds(const Rect& local);  // group offset and GUI::matrix
void PushGroup(const Rect& local);
void PopGroup();
void Record(GuiControl kind, const Rect& local, const std::string& text, bool on = false, float value = 0.0f,
            int id = 0);

struct Hit {
    bool hover = false;
    bool pressed = false;  // went down on it this frame
    bool down = false;     // held on it
    bool clicked = false;  // released on it after pressing on it
};
Hit Interact(int id, const Rect& local);

}  // namespace engine::gui_detail
