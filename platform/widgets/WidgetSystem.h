#pragma once

#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/canvas/DrawList.h"

namespace engine {
class SceneObject;
class Transform;
}

namespace widgets {

class Widget;
class WidgetPanel;
class WidgetRoot;

// The widget library's frame work and its interface camera: it turns touches into widget messages,
// draws every root into the frame's 2D canvas, and converts between widget space and the screen.
// Screen positions are pixels from the bottom-left corner. The camera's world space has the screen's
// centre at the origin and is 2 units high.
// A touchable widget as the touch input sees it: its bounds on the screen and the part of them its
// panels' clipping leaves (pixels, y down).
struct WidgetTouchArea {
    Widget* widget = nullptr;
    engine::Rect rect;
    engine::Rect reachable;
};

class WidgetSystem {
public:
    // Where the last touch (press, move or release, any finger) was on the screen.
    static engine::Vec2 LastTouchPosition();
    // The same point in the interface camera's world space.
    static engine::Vec3 LastTouchWorldPosition();
    static engine::Vec2 WorldToScreenPoint(engine::Vec3 world);
    static engine::Vec3 ScreenToWorldPoint(engine::Vec2 screen);
    // The object currently pressed by a finger (the first one), or none.
    static engine::SceneObject* PressedObject();
    // Pixels a touch must move before it drags (and is no longer a click).
    static float dragThreshold;

    // The top-most touchable widget's object at a screen point (a scroll view's panel when only it is
    // there); none when nothing takes it.
    static engine::SceneObject* HitTest(engine::Vec2 screen);
    // Every touchable widget of the enabled roots in draw order (the last one is on top).
    static std::vector<WidgetTouchArea> TouchAreas();

    // Touch events, from the engine's input each frame, or from tests.
    static void PointerDown(int finger, engine::Vec2 screen);
    static void PointerMove(int finger, engine::Vec2 screen);
    static void PointerUp(int finger, engine::Vec2 screen);

    // Draws every enabled root into the list (the frame's canvas when none), lowest depth first.
    static void DrawAll(engine::DrawList* list = nullptr);
    // The affine map from a transform's local plane (y down, as the draw list counts) to the screen
    // (pixels, y down), through the root it is under.
    static engine::Affine2D LocalToScreen(const engine::Transform& t, const WidgetRoot& root);
    // Screen pixels (origin bottom-left) to a transform's local plane (y up); false when the
    // transform is under no root.
    static bool ScreenToLocal(const engine::Transform& t, engine::Vec2 screen, engine::Vec2& local);
    static WidgetRoot* RootOf(const engine::Transform& t);
    static engine::Vec2 ScreenSize();

    // While blocked (a full-screen overlay such as an advert is up), touches reach no widget.
    static void SetBlocked(bool blocked);
    static bool IsBlocked();

    // Forgets touches and the last touch position (tests, scene changes).
    static void Reset();
};

}  // namespace widgets
