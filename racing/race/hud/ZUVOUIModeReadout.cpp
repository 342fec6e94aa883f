#include "racing/race/hud/ZUVOUIModeReadout.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Graphic.h"
#include "racing/ai/track/ZUVOManager.h"
#include "racing/race/hud/ZUVOUIMiscTimes.h"

using Modes = ZUVOManager::RaceModes;

KESTREL_REGISTER(ZUVOUIModeReadout) {
    KESTREL_FIELDS(ZUVOUIModeReadout, readout, caption, knockoutCaption, checkPointCaption, speedTrapCaption);
    KESTREL_METHODS(ZUVOUIModeReadout, Showing);
}

void ZUVOUIModeReadout::Start() {
    Apply();
}

// The mode may be set after the scene starts (a restart, the front end's settings), so it is looked
// at every frame; only a change touches the children.
void ZUVOUIModeReadout::LateUpdate() {
    Apply();
}

void ZUVOUIModeReadout::Apply() {
    const ZUVOManager* race = ZUVOManager::Instance();
    const Modes mode = race ? race->raceModes : Modes::Circuit;
    const ZUVOUIMiscTimes* number = readout.Get();
    const bool show = number && number->ShowsInMode(static_cast<int>(mode));
    if (caption && show) {
        const std::string& wanted = mode == Modes::LastManStanding ? knockoutCaption
                                    : mode == Modes::CheckPoints   ? checkPointCaption
                                                                   : speedTrapCaption;
        if (caption->text != wanted) caption->text = wanted;
    }
    if (applied_ && show == showing_) return;
    applied_ = true;
    showing_ = show;
    for (engine::Transform* child : transform()->Children()) child->gameObject()->SetActive(show);
}
