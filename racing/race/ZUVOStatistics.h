#pragma once

// Race state shared by every car of a race. For now it carries only the race-may-start flag, which the
// race management sets once the start countdown has ended.
class ZUVOStatistics {
public:
    ZUVOStatistics() = delete;

    // False while a race is being set up and counted down (and after a restart); true once cars may drive.
    static inline bool canRace = false;

    static bool GetCanRace() { return canRace; }
    static void SetCanRace(bool value) { canRace = value; }
};
