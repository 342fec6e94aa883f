#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace ui {
class Text;
}
class ZUVOUIMiscTimes;

// The box of the race mode's readout: shown only in a race mode the readout has something for (a
// circuit race or a sprint has no knock-out time, checkpoint time or trap speed), with that mode's
// caption over the number.
class ZUVOUIModeReadout : public engine::Component {
    KESTREL_COMPONENT(ZUVOUIModeReadout, engine::Component)
public:
    engine::Ref<ZUVOUIMiscTimes> readout;
    engine::Ref<ui::Text> caption;
    std::string knockoutCaption = "KNOCK-OUT IN";
    std::string checkPointCaption = "TIME LEFT";
    std::string speedTrapCaption = "TRAP SPEED";

    // Whether the box shows now.
    bool Showing() const { return showing_; }
    void Start() override;
    void LateUpdate() override;

private:
    void Apply();
    bool showing_ = true;
    bool applied_ = false;
};
