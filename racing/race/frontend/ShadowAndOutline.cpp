/*
 * Draws the label twice through the caller's style, first offset and then in place, so that the
 * text covers its shadow where the two overlap.
 */
#include "racing/race/frontend/ShadowAndOutline.h"

#include "platform/engine/gui/GUI.h"

void ShadowAndOutline::DrawShadow(const engine::Rect& rect, const engine::GUIContent& content,
                                  engine::GUIStyle& style, engine::Color textColor, engine::Color shadowColor,
                                  engine::Vec2 direction) {
    style.normal.textColor = shadowColor;
    engine::GUI::Label(engine::Rect(rect.x + direction.x, rect.y + direction.y, rect.width, rect.height),
                       content, style);
    style.normal.textColor = textColor;
    engine::GUI::Label(rect, content, style);
}
