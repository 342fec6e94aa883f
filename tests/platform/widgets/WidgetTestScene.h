#pragma once

#include <string>

#include "platform/engine/SceneObject.h"
#include "platform/widgets/Widget.h"
#include "platform/widgets/WidgetPanel.h"
#include "platform/widgets/WidgetSystem.h"
#include "tests/support/EngineFixture.h"

// A widget root filling the 1280 x 720 headless screen at one screen pixel per virtual pixel: the
// root's (0, 0) is the screen's centre (640, 360).
class WidgetTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        widgets::WidgetSystem::Reset();
        rootObject = engine::SceneObject::Create("UI Root");
        root = rootObject->AddComponent<widgets::WidgetRoot>();
    }
    void TearDown() override {
        widgets::WidgetSystem::Reset();
        EngineTest::TearDown();
    }
    // A child object at a root-space position, under parent (the root when none).
    engine::SceneObject* Child(const std::string& name, engine::Vec2 position, engine::SceneObject* parent = nullptr) {
        engine::SceneObject* o = engine::SceneObject::Create(name);
        o->transform().SetParent(&(parent ? parent : rootObject)->transform(), false);
        o->transform().SetLocalPosition({position, 0.0f});
        return o;
    }
    template <class W>
    W* AddWidget(engine::SceneObject* o, float w, float h) {
        W* widget = o->AddComponent<W>();
        widget->width = w;
        widget->height = h;
        return widget;
    }
    // Screen point (bottom-left origin) of a root-space point.
    static engine::Vec2 Screen(engine::Vec2 rootPoint) { return {640.0f + rootPoint.x, 360.0f + rootPoint.y}; }
    static void Tap(engine::Vec2 screen) {
        widgets::WidgetSystem::PointerDown(0, screen);
        widgets::WidgetSystem::PointerUp(0, screen);
    }

    engine::SceneObject* rootObject = nullptr;
    widgets::WidgetRoot* root = nullptr;
};
