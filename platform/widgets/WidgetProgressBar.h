#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/EventDelegate.h"

namespace widgets {

class Widget;

enum class BarDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

// A bar showing a value 0..1 on its foreground widget (the fill of a filled sprite, or the widget's
// length). Changes notify `onChange` and `onValueChanged`, but only after the bar has started: the
// value it is created with, and values set before its first frame, notify nobody.
class WidgetProgressBar : public engine::Component {
    KESTREL_COMPONENT(WidgetProgressBar, engine::Component)
public:
    engine::Ref<Widget> foregroundWidget;
    engine::Ref<Widget> backgroundWidget;
    engine::Ref<engine::SceneObject> thumb;
    float value = 1.0f;
    int numberOfSteps = 0;  // 0 or 1: continuous
    BarDirection fillDirection = BarDirection::LeftToRight;
    std::vector<EventDelegate> onChange;
    engine::Event<float> onValueChanged;

    // The bar whose change is being notified.
    static WidgetProgressBar* current;

    float GetValue() const { return value; }
    void SetValue(float v);
    // Shows the value without notifying.
    void ForceUpdate();

    void Start() override;
    void Update() override;

protected:
    // Value under a screen point along the bar, from the background (or the foreground's full size).
    float ValueAt(engine::Vec2 screen) const;

private:
    float Snap(float v) const;
    void Notify();
    bool started_ = false;
    float shown_ = -1.0f;
    float fullLength_ = -1.0f;  // the foreground's length at value 1, for bars that resize it
};

// A progress bar the player drags: a press or drag on its object sets the value under the finger.
class WidgetSlider : public WidgetProgressBar {
    KESTREL_COMPONENT(WidgetSlider, WidgetProgressBar)
public:
    void OnPress(bool isPressed);
    void OnDrag(engine::Vec2 delta);
    void Awake() override;
};

}  // namespace widgets

namespace engine {
template <>
struct EnumNames<widgets::BarDirection> {
    static constexpr bool kDefined = true;
    static std::vector<std::pair<widgets::BarDirection, const char*>> Values() {
        using D = widgets::BarDirection;
        return {{D::LeftToRight, "LeftToRight"}, {D::RightToLeft, "RightToLeft"}, {D::BottomToTop, "BottomToTop"},
                {D::TopToBottom, "TopToBottom"}};
    }
};
}  // namespace engine
