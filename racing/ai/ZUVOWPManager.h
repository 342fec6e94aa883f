#pragma once

// The processed track data of the current race. For now it carries the pit-lane speed limit.
class ZUVOWPManager {
public:
    ZUVOWPManager() = delete;

    static inline float pitMaxSpeed = 10.0f;  // m/s

    static float GetPitMaxSpeed() { return pitMaxSpeed; }
};
