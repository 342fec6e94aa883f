#pragma once

#include "platform/engine/Math.h"
#include "platform/engine/canvas/Rect.h"
#include "platform/engine/gui/GUIStyle.h"

// Labels with a drop shadow for the immediate-mode menus: the text in the shadow colour moved by
// `direction`, then the text itself at the rectangle. The style keeps the text colour afterwards.
class ShadowAndOutline {
public:
    static void DrawShadow(const engine::Rect& rect, const engine::GUIContent& content,
                           engine::GUIStyle& style, engine::Color textColor, engine::Color shadowColor,
                           engine::Vec2 direction);
};
