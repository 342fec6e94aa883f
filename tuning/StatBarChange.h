#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

namespace engine {
class SceneObject;
}
namespace widgets {
class WidgetLabel;
}

// One row of the performance panel's bars: makes the change of a package stand out. The bars are
// scaled along x by their values (now and with the package); what the package adds shows beyond the
// bar of now in the gain bar's colour, what it takes away as a loss bar over the end of the bar of now,
// and the change as "+N" or "-N" (hundredths of the bar) beside it; no change leaves the figure empty.
class StatBarChange : public engine::Component {
    KESTREL_COMPONENT(StatBarChange, engine::Component)
public:
    engine::Ref<engine::SceneObject> now;      // the bar of the car as it is
    engine::Ref<engine::SceneObject> next;     // the bar with the package, drawn under `now`
    engine::Ref<engine::SceneObject> loss;     // drawn over `now` from `next` to `now` when it shrinks
    engine::Ref<widgets::WidgetLabel> figure;  // "+N", "-N" or empty
    float width = 220.0f;                      // the bars' full length, widget units
    engine::Color gainColor{0.4f, 0.9f, 0.45f, 1.0f};
    engine::Color lossColor{1.0f, 0.45f, 0.4f, 1.0f};

    void LateUpdate() override;
};
