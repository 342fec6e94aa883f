#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/canvas/DrawList.h"
#include "platform/engine/gui/GUIStyle.h"

namespace engine {

class Texture;

enum class ScaleMode { StretchToFill, ScaleAndCrop, ScaleToFit };

using WindowFunction = std::function<void(int windowId)>;

// The immediate-mode GUI: controls placed by absolute pixel rectangles (origin top-left, y down),
// drawn into the frame's draw list and answering the pointer. Each call draws and returns its result
// in the same pass; a button returns true in the frame the pointer is released over it after being
// pressed on it. Calls are valid during a GUI pass (GuiSystem::BeginPass); outside one they draw
// nothing and return their input unchanged.
class GUI {
public:
    // Tints: `color` multiplies everything, `backgroundColor` the backgrounds, `contentColor` texts
    // and pictures.
    static Color color;
    static Color backgroundColor;
    static Color contentColor;
    static bool enabled;  // false: controls draw dimmed and ignore the pointer
    static int depth;     // kept for callers; passes draw in call order
    static std::shared_ptr<GUISkin> skin;  // none: the default skin
    // The transform of everything drawn: RotateAroundPivot and ScaleAroundPivot build on it; the pass
    // starts with the identity.
    static Affine2D matrix;

    static const GUISkin& Skin();

    static void Label(const Rect& rect, const GUIContent& content);
    static void Label(const Rect& rect, const GUIContent& content, const GUIStyle& style);
    static void Box(const Rect& rect, const GUIContent& content);
    static void Box(const Rect& rect, const GUIContent& content, const GUIStyle& style);
    static bool Button(const Rect& rect, const GUIContent& content);
    static bool Button(const Rect& rect, const GUIContent& content, const GUIStyle& style);
    // True every frame while held down on the control.
    static bool RepeatButton(const Rect& rect, const GUIContent& content);
    static bool RepeatButton(const Rect& rect, const GUIContent& content, const GUIStyle& style);
    static bool Toggle(const Rect& rect, bool value, const GUIContent& content);
    static bool Toggle(const Rect& rect, bool value, const GUIContent& content, const GUIStyle& style);
    // A row of cells, one on; returns the chosen cell.
    static int Toolbar(const Rect& rect, int selected, const std::vector<GUIContent>& cells);
    static int Toolbar(const Rect& rect, int selected, const std::vector<GUIContent>& cells, const GUIStyle& style);
    // One line of editable text: a click focuses it, then typed characters and backspace edit it.
    static std::string TextField(const Rect& rect, const std::string& text, int maxLength = -1);
    static std::string TextField(const Rect& rect, const std::string& text, int maxLength, const GUIStyle& style);
    static float HorizontalSlider(const Rect& rect, float value, float leftValue, float rightValue);
    static float HorizontalSlider(const Rect& rect, float value, float leftValue, float rightValue,
                                  const GUIStyle& slider, const GUIStyle& thumb);

    static void DrawTexture(const Rect& rect, const std::shared_ptr<Texture>& texture,
                            ScaleMode mode = ScaleMode::StretchToFill, bool alphaBlend = true,
                            float imageAspect = 0.0f);
    static void DrawTextureWithTexCoords(const Rect& rect, const std::shared_ptr<Texture>& texture, const Rect& uv);
    static void DrawSprite(const Rect& rect, const Sprite& sprite, const ImageSettings& settings = {});

    // A window: `func` draws its contents in window coordinates. Returns the rectangle to pass next
    // time (moved while dragged by DragWindow).
    static Rect Window(int id, const Rect& rect, const WindowFunction& func, const GUIContent& title);
    static Rect Window(int id, const Rect& rect, const WindowFunction& func, const GUIContent& title,
                       const GUIStyle& style);
    // Inside a window function: a press in `area` (window coordinates) drags the window.
    static void DragWindow(const Rect& area = Rect(0.0f, 0.0f, 10000.0f, 10000.0f));

    // Clipped, translated groups; a scroll view adds scroll bars when the view is larger than it.
    static void BeginGroup(const Rect& rect);
    static void EndGroup();
    static Vec2 BeginScrollView(const Rect& position, Vec2 scrollPosition, const Rect& viewRect,
                                bool alwaysShowHorizontal = false, bool alwaysShowVertical = false);
    static void EndScrollView();

    // Keyboard focus of text fields by control name (SetNextControlName before the field).
    static void SetNextControlName(const std::string& name);
    static void FocusControl(const std::string& name);
    static std::string GetNameOfFocusedControl();
};

class GUIUtility {
public:
    static void RotateAroundPivot(float degrees, Vec2 pivot);  // clockwise on screen
    static void ScaleAroundPivot(Vec2 scale, Vec2 pivot);
    // Converts between the current group's coordinates and the screen's.
    static Vec2 GUIToScreenPoint(Vec2 p);
    static Vec2 ScreenToGUIPoint(Vec2 p);
    static int GetControlID();
    static int hotControl();
    static int keyboardControl();
};

}  // namespace engine
