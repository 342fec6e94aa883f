/*
 * Answers the local hour and day of the year from one optional fixed pair while it is set, and
 * otherwise from the system clock, read afresh on each call.
 */
#include "platform/device/DeviceClock.h"

#include <ctime>
#include <optional>
#include <utility>

#include "platform/engine/TypeInfo.h"

namespace device {
namespace {

std::optional<std::pair<int, int>> gFixed;  // hour, day of the year

std::tm LocalNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

}  // namespace

int DeviceClock::Hour() {
    return gFixed ? gFixed->first : LocalNow().tm_hour;
}
int DeviceClock::DayOfYear() {
    // tm_yday counts from 0, so 1 January gives 0 + 1 = 1; a fixed day is returned as given,
    // without this shift.
    return gFixed ? gFixed->second : LocalNow().tm_yday + 1;
}
void DeviceClock::SetFixed(int hour, int dayOfYear) {
    gFixed = std::make_pair(hour, dayOfYear);
}
void DeviceClock::ClearFixed() {
    gFixed.reset();
}

// For drive scripts: "call DeviceClock SetFixed 14 200".
KESTREL_STATIC_CLASS(DeviceClock) {
    KESTREL_METHODS(DeviceClock, Hour, DayOfYear, SetFixed, ClearFixed);
}

}  // namespace device
