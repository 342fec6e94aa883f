#pragma once

#include "platform/engine/Time.h"

namespace zuvo {

// Game time of the current physics step inside a physics step, of the current frame otherwise, s.
inline float Now() {
    return engine::Time::InFixedStep() ? engine::Time::FixedTime() : engine::Time::Now();
}

// Constants tuned for a 0.02 s physics step are scaled by this factor.
inline float StepScale() {
    return 0.02f / engine::Time::FixedDeltaTime();
}

// The game is paused.
inline bool Paused() {
    return engine::Time::TimeScale() == 0.0f;
}

}  // namespace zuvo
