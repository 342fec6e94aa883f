#pragma once

#include <string>

#include "platform/engine/Json.h"

namespace track {

// Processes the track of the loaded scene from its lines and writes the per-point arrays, the point
// counts and the pit indices into the scene data it was loaded from (the track manager's component and
// each sub-track record of the race manager), marked as processed, so that the scene starts without
// processing. False, with the reason in report, when the scene has no track manager or its lines do
// not make a track; report otherwise sums up what was written.
bool BakeTrack(engine::Json& scene, std::string& report);

}  // namespace track
