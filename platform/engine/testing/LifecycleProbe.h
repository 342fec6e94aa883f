#pragma once

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace engine {

class SceneObject;

// A diagnostics component: counts its callbacks, journals them, and offers a routine, a timer and a
// message target. The engine's fixture scenes and drive scripts use it.
class LifecycleProbe : public Component {
    KESTREL_COMPONENT(LifecycleProbe, Component)
public:
    std::string label = "probe";
    float tickSeconds = 0.5f;       // game time between ticks of the ticker routine
    bool tickOnRealTime = false;    // the ticker waits real time instead
    bool startTickerOnStart = false;
    Ref<SceneObject> buddy;         // any object, set in scene data
    int awakeCount = 0, enableCount = 0, startCount = 0, updateCount = 0, fixedCount = 0, lateCount = 0;
    int disableCount = 0, destroyCount = 0;
    int ticks = 0;
    int pings = 0;
    int timerCalls = 0;

    // Every callback of every probe, as "label.Callback", in call order.
    static std::vector<std::string>& Journal();

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

    Routine Ticker();
    void StartTicker();
    void StopTicker();
    void Ping(int times);
    void TimerTick();
    std::string BuddyName() const;
    void WritePref(const std::string& key, int value);

private:
    RoutineHandle ticker_;
};

}  // namespace engine
