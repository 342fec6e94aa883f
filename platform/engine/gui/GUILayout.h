#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/engine/gui/GUI.h"

namespace engine {

struct GUILayoutOption {
    enum class Kind { Width, Height, MinWidth, MaxWidth, MinHeight, MaxHeight, ExpandWidth, ExpandHeight };
    Kind kind;
    float value;
};

using GUILayoutOptions = std::initializer_list<GUILayoutOption>;

// Automatic layout on top of GUI: controls follow each other down a column (the default) or along a
// row, each taking the size its content and options ask for. Areas and layout windows start a new
// column at a rectangle. Placement is decided as each control is called, so a control's size never
// depends on those after it (flexible space takes no room).
class GUILayout {
public:
    static GUILayoutOption Width(float w) { return {GUILayoutOption::Kind::Width, w}; }
    static GUILayoutOption Height(float h) { return {GUILayoutOption::Kind::Height, h}; }
    static GUILayoutOption MinWidth(float w) { return {GUILayoutOption::Kind::MinWidth, w}; }
    static GUILayoutOption MaxWidth(float w) { return {GUILayoutOption::Kind::MaxWidth, w}; }
    static GUILayoutOption MinHeight(float h) { return {GUILayoutOption::Kind::MinHeight, h}; }
    static GUILayoutOption MaxHeight(float h) { return {GUILayoutOption::Kind::MaxHeight, h}; }
    static GUILayoutOption ExpandWidth(bool e) { return {GUILayoutOption::Kind::ExpandWidth, e ? 1.0f : 0.0f}; }
    static GUILayoutOption ExpandHeight(bool e) { return {GUILayoutOption::Kind::ExpandHeight, e ? 1.0f : 0.0f}; }

    static void Label(const GUIContent& content, GUILayoutOptions options = {});
    static void Label(const GUIContent& content, const GUIStyle& style, GUILayoutOptions options = {});
    static void Box(const GUIContent& content, GUILayoutOptions options = {});
    static bool Button(const GUIContent& content, GUILayoutOptions options = {});
    static bool Button(const GUIContent& content, const GUIStyle& style, GUILayoutOptions options = {});
    static bool RepeatButton(const GUIContent& content, GUILayoutOptions options = {});
    static bool Toggle(bool value, const GUIContent& content, GUILayoutOptions options = {});
    static int Toolbar(int selected, const std::vector<GUIContent>& cells, GUILayoutOptions options = {});
    static std::string TextField(const std::string& text, GUILayoutOptions options = {});
    static float HorizontalSlider(float value, float leftValue, float rightValue, GUILayoutOptions options = {});

    static void Space(float pixels);
    static void FlexibleSpace();
    static void BeginHorizontal(GUILayoutOptions options = {});
    static void EndHorizontal();
    static void BeginVertical(GUILayoutOptions options = {});
    static void EndVertical();
    static void BeginArea(const Rect& screenRect);
    static void EndArea();
    static Vec2 BeginScrollView(Vec2 scrollPosition, GUILayoutOptions options = {});
    static void EndScrollView();
    // A window whose contents are laid out automatically inside its padding; it grows to fit them.
    static Rect Window(int id, const Rect& rect, const WindowFunction& func, const GUIContent& title,
                       GUILayoutOptions options = {});
    // Rectangle of the last control placed (in the current group's coordinates).
    static Rect GetLastRect();
};

}  // namespace engine
