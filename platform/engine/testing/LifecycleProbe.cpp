/*
 * Records what the engine does to a component so that a test can read it back. Set-up and
 * tear-down callbacks raise a counter and add a line to a journal shared by all probes, while the
 * per-frame callbacks only count. A restartable coroutine, a timer target and a message target
 * give scripts something to drive.
 */
#include "platform/engine/testing/LifecycleProbe.h"

#include "platform/engine/Prefs.h"
#include "platform/engine/SceneObject.h"

namespace engine {

KESTREL_REGISTER(LifecycleProbe) {
    KESTREL_FIELDS(LifecycleProbe, label, tickSeconds, tickOnRealTime, startTickerOnStart, buddy, awakeCount,
                   enableCount, startCount, updateCount, fixedCount, lateCount, disableCount, destroyCount,
                   ticks, pings, timerCalls);
    KESTREL_METHODS(LifecycleProbe, Ticker, StartTicker, StopTicker, Ping, TimerTick, BuddyName, WritePref);
}

std::vector<std::string>& LifecycleProbe::Journal() {
    // One list serves every probe, which is what makes the order of callbacks between objects
    // visible. Nothing in this class empties it, so entries pile up until a caller clears it
    // through the returned reference.
    static std::vector<std::string> journal;
    return journal;
}

void LifecycleProbe::Awake() {
    ++awakeCount;
    Journal().push_back(label + ".Awake");
}
void LifecycleProbe::OnEnable() {
    ++enableCount;
    Journal().push_back(label + ".OnEnable");
}
void LifecycleProbe::Start() {
    ++startCount;
    Journal().push_back(label + ".Start");
    if (startTickerOnStart) StartTicker();
}
void LifecycleProbe::Update() {
    ++updateCount;
}
void LifecycleProbe::FixedUpdate() {
    ++fixedCount;
}
void LifecycleProbe::LateUpdate() {
    ++lateCount;
}
void LifecycleProbe::OnDisable() {
    ++disableCount;
    Journal().push_back(label + ".OnDisable");
}
void LifecycleProbe::OnDestroy() {
    ++destroyCount;
    Journal().push_back(label + ".OnDestroy");
}

Routine LifecycleProbe::Ticker() {
    // One loop for each clock rather than a branch inside one: clang 14 crashes splitting a coroutine
    // whose loop awaits either of two kinds of wait.
    for (;;) {
        // Both fields are read again after each wait, so a change to the clock or the interval
        // takes effect only once the wait in progress has ended, and that wait still counts as a
        // tick.
        while (tickOnRealTime) {
            co_await WaitRealSeconds(tickSeconds);
            ++ticks;
        }
        while (!tickOnRealTime) {
            co_await WaitSeconds(tickSeconds);
            ++ticks;
        }
    }
}

void LifecycleProbe::StartTicker() {
    // Stopping first keeps at most one ticker per probe; two at once would count ticks twice as
    // fast.
    StopTicker();
    ticker_ = StartCoroutine(Ticker());
}

void LifecycleProbe::StopTicker() {
    if (ticker_) StopCoroutine(ticker_);
    ticker_ = {};
}

void LifecycleProbe::Ping(int times) {
    pings += times;
}
void LifecycleProbe::TimerTick() {
    ++timerCalls;
}
std::string LifecycleProbe::BuddyName() const {
    return buddy ? buddy->GetName() : "none";
}
void LifecycleProbe::WritePref(const std::string& key, int value) {
    Prefs::SetInt(key, value);
}

}  // namespace engine
