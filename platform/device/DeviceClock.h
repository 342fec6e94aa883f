#pragma once

namespace device {

// The device's local wall clock: the hour of the day and the day of the year. Tests and drive scripts
// can fix it.
class DeviceClock {
public:
    static int Hour();       // 0..23
    static int DayOfYear();  // 1..366
    // Fixes both answers until ClearFixed.
    static void SetFixed(int hour, int dayOfYear);
    static void ClearFixed();
};

}  // namespace device
