#pragma once

// What the cars and their drivers know of the race they are in: whether the start has been given, how
// many laps it runs, and whom to tell when a car's place may have changed. The race writes it; the
// vehicle model and the drivers only read it, so they need none of the race's classes.
class ZUVORaceState {
public:
    static inline bool canRace = false;  // the start has been given
    static inline int totalLaps = 5;
    // The race's standings sort, set by the race; none outside a race.
    static inline void (*onStandingsChanged)() = nullptr;

    // A car finished a lap or the race: the standings are sorted now rather than at the next frame.
    static void StandingsChanged() {
        if (onStandingsChanged) onStandingsChanged();
    }
};
