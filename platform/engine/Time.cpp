/*
 * Advances the game, real and fixed clocks: BeginFrame moves the first two once a frame, and
 * BeginFixedStep moves the third by one fixed step and makes DeltaTime() report that step until
 * EndFixedStep.
 */
#include "platform/engine/Time.h"

#include <algorithm>

#include "platform/engine/Log.h"
#include "platform/engine/Routine.h"

namespace engine {

void Time::SetFixedDeltaTime(float seconds) {
    // Written as a negation so that NaN is refused as well.
    if (!(seconds > 0.0f)) {
        Log::Error("Time: the fixed step must be above 0 seconds; keeping " + std::to_string(fixedDeltaTime_));
        return;
    }
    fixedDeltaTime_ = seconds;
}

void Time::SetTimeScale(float scale) { timeScale_ = std::max(0.0f, scale); }

void Time::Reset() {
    time_ = fixedTime_ = unscaledTime_ = 0.0;
    deltaTime_ = unscaledDeltaTime_ = 0.0f;
    fixedDeltaTime_ = 0.02f;
    timeScale_ = 1.0f;
    frameCount_ = 0;
    inFixedStep_ = false;
}

void Time::BeginFrame(float realSeconds) {
    // A stall of 2 s counts as 0.3333333 s on both clocks; scaling follows, so 0.1 s at scale 0.5
    // adds 0.05 s of game time.
    unscaledDeltaTime_ = std::clamp(realSeconds, 0.0f, maximumDeltaTime_);
    unscaledTime_ += unscaledDeltaTime_;
    deltaTime_ = unscaledDeltaTime_ * timeScale_;
    time_ += deltaTime_;
    ++frameCount_;
}

void Time::BeginFixedStep() {
    inFixedStep_ = true;
    fixedTime_ += fixedDeltaTime_;
}

namespace detail {
uint64_t CurrentFrame() { return Time::FrameCount(); }
double CurrentTime() { return Time::NowPrecise(); }
double CurrentRealTime() { return Time::UnscaledTimePrecise(); }
}  // namespace detail

}  // namespace engine
