#pragma once

namespace device {

// Whether the device can reach a network: on Linux, whether a default route exists. Tests and drive
// scripts can fix the answer.
class Network {
public:
    static bool IsReachable();
    // Fixes the answer until ClearReachable.
    static void SetReachable(bool reachable);
    static void ClearReachable();
};

}  // namespace device
