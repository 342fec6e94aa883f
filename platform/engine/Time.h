#pragma once

#include <cstdint>

namespace engine {

// The engine's clocks. Game time is scaled by the time scale (0 freezes it, and with it fixed steps,
// scaled timers and scaled waits); real time and the frame count always go on. Headless runs advance
// real time by a fixed frame time, so they are deterministic.
class Time {
public:
    static float Now() { return static_cast<float>(time_); }           // game time, seconds
    static double NowPrecise() { return time_; }
    static float DeltaTime() { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
    static float FixedDeltaTime() { return fixedDeltaTime_; }
    static void SetFixedDeltaTime(float seconds);
    static float FixedTime() { return static_cast<float>(fixedTime_); }
    static double FixedTimePrecise() { return fixedTime_; }
    static float TimeScale() { return timeScale_; }
    static void SetTimeScale(float scale);  // negative is clamped to 0
    static float UnscaledTime() { return static_cast<float>(unscaledTime_); }
    static double UnscaledTimePrecise() { return unscaledTime_; }
    static float UnscaledDeltaTime() { return unscaledDeltaTime_; }
    static float RealtimeSinceStartup() { return static_cast<float>(unscaledTime_); }
    static uint64_t FrameCount() { return frameCount_; }
    static bool InFixedStep() { return inFixedStep_; }
    static float MaximumDeltaTime() { return maximumDeltaTime_; }

    // Engine side.
    static void Reset();
    static void BeginFrame(float realSeconds);
    static void BeginFixedStep();
    static void EndFixedStep() { inFixedStep_ = false; }

private:
    static inline double time_ = 0.0;
    static inline double fixedTime_ = 0.0;
    static inline double unscaledTime_ = 0.0;
    static inline float deltaTime_ = 0.0f;
    static inline float unscaledDeltaTime_ = 0.0f;
    static inline float fixedDeltaTime_ = 0.02f;
    static inline float timeScale_ = 1.0f;
    static inline float maximumDeltaTime_ = 0.3333333f;
    static inline uint64_t frameCount_ = 0;
    static inline bool inFixedStep_ = false;
};

}  // namespace engine
