/*
 * Shows one value of a car as a fill, a number or a needle. Each frame Update picks the display by
 * uiType, and that asks the subclass for its value and full scale. The car comes from two sources:
 * the statistics' change event, hooked while the component is enabled, and a scene search in Start
 * that fills an empty reference. The subclasses differ in which part of the car they read and how
 * they remember the last number written.
 */
#include "racing/race/hud/ZUVOUIGauge.h"

#include "platform/engine/Math.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/ui/Graphic.h"
#include "racing/race/hud/ZUVOUIUtility.h"
#include "racing/race/standings/ZUVOStatistics.h"
#include "racing/vehicle/ZUVOCarControllInput.h"
#include "racing/vehicle/ZUVODrivetrain.h"

using engine::Ref;

KESTREL_REGISTER(ZUVOUIGauge) {
    KESTREL_FIELDS(ZUVOUIGauge, uiType, angleMin, angleMax, gaugeImage, gaugeTransform, gaugeText);
    KESTREL_METHODS(ZUVOUIGauge, GetDelegatesReferences, RemoveDelegatesReferences, OnCurrentCarChanged,
                    GetFirstCar, FilledUpdate, TextUpdate, GaugeUpdate);
}
KESTREL_REGISTER(ZUVOUISpeedo) {
    KESTREL_FIELDS(ZUVOUISpeedo, unitType, maxSpeed, targetCar, lastSpeed, currentSpeed);
}
KESTREL_REGISTER(ZUVOUIDrivetrainGauge) {
    KESTREL_FIELDS(ZUVOUIDrivetrainGauge, targetCar);
}
KESTREL_REGISTER(ZUVOUIRPM) {
    KESTREL_FIELDS(ZUVOUIRPM, maxRPM, lastRPM, currentRPM);
}
KESTREL_REGISTER(ZUVOUIFuel) {
    KESTREL_FIELDS(ZUVOUIFuel, maxFuel, lastFuel, currentFuel);
}
KESTREL_REGISTER(ZUVOUITurbo) {
    KESTREL_FIELDS(ZUVOUITurbo, maxPSI, lastPSI, currentPSI);
}

namespace {

// Null both when no car is followed and when the car lacks a T, so callers need one test.
template <class T>
T* FollowedCarPart() {
    ZUVOCarControllerAI* car = ZUVOStatistics::GetCurrentCar();
    return car ? car->GetComponent<T>() : nullptr;
}

// Stores the number only when it is new: with last at 3, a 4 returns true and a second 4 returns
// false.
bool TakeInt(int& last, int number) {
    if (number == last) return false;
    last = number;
    return true;
}

}  // namespace

void ZUVOUIGauge::GetDelegatesReferences() {
    ZUVOStatistics* stats = ZUVOStatistics::Instance();
    // A non-zero hook_ means already subscribed, so repeated calls do not add a second handler.
    // Without statistics it stays 0, and the next enable tries again.
    if (!stats || hook_) return;
    const Ref<ZUVOUIGauge> self(this);
    hook_ = stats->onCurrentCarChanged.Add([self] {
        if (self) self->OnCurrentCarChanged();
    });
}

void ZUVOUIGauge::RemoveDelegatesReferences() {
    if (ZUVOStatistics* stats = ZUVOStatistics::Instance()) stats->onCurrentCarChanged.Remove(hook_);
    // Cleared even when the statistics are gone; otherwise the next enable would take the old hook
    // as live and not subscribe.
    hook_ = 0;
}

void ZUVOUIGauge::Start() {
    gaugeText = Ref<ui::Text>(GetComponent<ui::Text>());
    gaugeImage = Ref<ui::Image>(GetComponent<ui::Image>());
    gaugeTransform = Ref<engine::Transform>(transform());
    // Comes last and fills only an empty targetCar, so a car already set by the change event is
    // kept.
    GetFirstCar();
}

void ZUVOUIGauge::Update() {
    // The speedometer uses this to stand still when its unit is neither of the two known ones.
    if (!Shows()) return;
    switch (uiType) {
        case UIType::Filled:
            FilledUpdate();
            break;
        case UIType::Text:
            TextUpdate();
            break;
        case UIType::Gauge:
            GaugeUpdate();
            break;
    }
}

void ZUVOUIGauge::FilledUpdate() {
    // A full scale of 0 or less has no share to show.
    if (gaugeImage && FullScale() > 0.0f) gaugeImage->fillAmount = Value() / FullScale();
}

void ZUVOUIGauge::TextUpdate() {
    CurrentNumber() = engine::Mathf::RoundToInt(Value());
    // TakeNumber is tested first, so the number is remembered even without a text widget.
    // Comparing rounded numbers avoids rebuilding the string each frame: 99.6 and 100.2 both give
    // 100.
    if (TakeNumber(CurrentNumber()) && gaugeText) gaugeText->text = std::to_string(CurrentNumber());
}

void ZUVOUIGauge::GaugeUpdate() {
    ZUVOUIUtility::UpdateRotation(gaugeTransform.Get(), Value(), FullScale(), angleMin, angleMax);
}

// ---------------------------------------------------------------------------------------------------

void ZUVOUISpeedo::OnCurrentCarChanged() {
    // If the new car lacks this part, the display stays on the previous one.
    if (ZUVOCarControllInput* hub = FollowedCarPart<ZUVOCarControllInput>())
        targetCar = Ref<ZUVOCarControllInput>(hub);
}

void ZUVOUISpeedo::GetFirstCar() {
    if (!targetCar)
        targetCar = Ref<ZUVOCarControllInput>(engine::SceneObject::FindObjectOfType<ZUVOCarControllInput>());
}

float ZUVOUISpeedo::Value() const {
    const ZUVOCarControllInput* hub = targetCar.Get();
    if (!hub) return 0.0f;
    // The factors turn metres per second into the shown unit: 50 gives 180 km/h or about 111.8
    // mph.
    return hub->CarSpeed() * (unitType == UnitsType::KPH ? 3.6f : 2.2369f);
}

bool ZUVOUISpeedo::TakeNumber(int number) {
    // lastSpeed is a float, unlike the other gauges' last numbers, so TakeInt cannot be used here.
    if (static_cast<float>(number) == lastSpeed) return false;
    lastSpeed = static_cast<float>(number);
    return true;
}

void ZUVOUIDrivetrainGauge::OnCurrentCarChanged() {
    if (ZUVODrivetrain* d = FollowedCarPart<ZUVODrivetrain>()) targetCar = Ref<ZUVODrivetrain>(d);
}

void ZUVOUIDrivetrainGauge::GetFirstCar() {
    if (!targetCar) targetCar = Ref<ZUVODrivetrain>(engine::SceneObject::FindObjectOfType<ZUVODrivetrain>());
}

float ZUVOUIRPM::Value() const {
    return targetCar ? targetCar->Rpm() : 0.0f;
}
bool ZUVOUIRPM::TakeNumber(int number) {
    return TakeInt(lastRPM, number);
}

float ZUVOUIFuel::Value() const {
    const ZUVODrivetrain* d = targetCar.Get();
    // The fuel shown is the mass of the tank's body, so 30 against a full scale of 75 fills 0.4. A
    // car without a tank body reads 0.
    return d && d->fuelTankBody ? d->fuelTankBody->mass : 0.0f;
}
bool ZUVOUIFuel::TakeNumber(int number) {
    return TakeInt(lastFuel, number);
}

float ZUVOUITurbo::Value() const {
    // Taken as it stands, without conversion, so maxPSI must be in the same unit as the
    // drivetrain's value.
    return targetCar ? targetCar->turboAirPresure : 0.0f;
}
bool ZUVOUITurbo::TakeNumber(int number) {
    return TakeInt(lastPSI, number);
}
