/*
 * Drives two displays of a car: its gear as text, and its four tyres as coloured images. Both hook
 * the statistics' change of followed car, and both fall back on the first matching part in the
 * scene when Start finds no car set. The gear text is written only when the gear changes, while
 * the tyre colours are recomputed every frame. The tyre display keeps a record per wheel position,
 * which has to be rebuilt whenever the car changes, because the records point at that car's
 * wheels.
 */
#include "racing/race/hud/ZUVOUIGears.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Animator.h"
#include "platform/engine/ui/Graphic.h"
#include "racing/race/standings/ZUVOStatistics.h"
#include "racing/vehicle/ZUVOCarControllInput.h"
#include "racing/vehicle/ZUVODrivetrain.h"
#include "racing/vehicle/ZUVOWheel.h"

using engine::Ref;

KESTREL_REGISTER(ZUVOUIGears) {
    KESTREL_FIELDS(ZUVOUIGears, playAnimation, gearChangeAnimation, UIAnimator, targetCar, gearText,
                   lastGear);
    KESTREL_METHODS(ZUVOUIGears, GetFirstCar, OnCurrentCarChanged, GearName);
}
KESTREL_REGISTER(ZUVOUITires) {
    KESTREL_FIELDS(ZUVOUITires, targetCar, tireImage);
    KESTREL_METHODS(ZUVOUITires, ResetTireColors, UpdateTireColors, GetFirstCar, OnCurrentCarChanged);
}

namespace {

// Hooks `fn` on the statistics' change of followed car.
template <class T>
uint64_t HookCarChange(T* self) {
    ZUVOStatistics* stats = ZUVOStatistics::Instance();
    // 0 stands for no hook, so the callers' test of hook_ lets a later call try again.
    if (!stats) return 0;
    const Ref<T> ref(self);
    return stats->onCurrentCarChanged.Add([ref] {
        if (ref) ref->OnCurrentCarChanged();
    });
}

// Takes the id by reference so that the caller's copy is reset and a later enable can hook again.
void Unhook(uint64_t& hook) {
    if (ZUVOStatistics* stats = ZUVOStatistics::Instance()) stats->onCurrentCarChanged.Remove(hook);
    hook = 0;
}

template <class T>
T* FollowedCarPart() {
    ZUVOCarControllerAI* car = ZUVOStatistics::GetCurrentCar();
    return car ? car->GetComponent<T>() : nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Gears

std::string ZUVOUIGears::GearName(int gear) {
    // Gears are counted from reverse: 0 is R, 1 is N, and forward gears are one too high, so 2
    // shows "1" and 6 shows "5".
    if (gear == 0) return "R";
    if (gear == 1) return "N";
    return std::to_string(gear - 1);
}

void ZUVOUIGears::GetDelegatesReferences() {
    if (!hook_) hook_ = HookCarChange(this);
}
void ZUVOUIGears::RemoveDelegatesReferences() {
    Unhook(hook_);
}

void ZUVOUIGears::OnCurrentCarChanged() {
    // A followed car without a drivetrain leaves the old target in place.
    if (ZUVODrivetrain* d = FollowedCarPart<ZUVODrivetrain>()) targetCar = Ref<ZUVODrivetrain>(d);
}

void ZUVOUIGears::GetFirstCar() {
    if (!targetCar) targetCar = Ref<ZUVODrivetrain>(engine::SceneObject::FindObjectOfType<ZUVODrivetrain>());
}

void ZUVOUIGears::Start() {
    gearText = Ref<ui::Text>(GetComponent<ui::Text>());
    // An animator already assigned wins, then one on this object, then one on the topmost object
    // of its hierarchy. It may still be empty, which Update checks.
    if (!UIAnimator) {
        ui::Animator* a = GetComponent<ui::Animator>();
        if (!a) a = transform()->Root()->gameObject()->GetComponent<ui::Animator>();
        UIAnimator = Ref<ui::Animator>(a);
    }
    GetFirstCar();
}

void ZUVOUIGears::Update() {
    const ZUVODrivetrain* d = targetCar.Get();
    // Nothing is written or played while the gear stays the same, so the animation starts once per
    // shift.
    if (!d || d->gear == lastGear) return;
    lastGear = d->gear;
    if (gearText) gearText->text = GearName(lastGear);
    if (playAnimation && UIAnimator && !gearChangeAnimation.empty())
        UIAnimator->Play(gearChangeAnimation, -1, 0.0f);
}

// ---------------------------------------------------------------------------------------------------
// Tyres

engine::Color ZUVOUITires::TyreColor(float t, float q) {
    // Below 1 the temperature alone counts, going from blue to green: 0.25 gives green 0.25 and
    // blue 0.75. From 1 upwards q takes over, going from green at 1 to red at 0, so 0.4 gives red
    // 0.6 and green 0.4. Nothing is clamped here.
    if (t < 1.0f) return engine::Color(0.0f, t, 1.0f - t, 1.0f);
    return engine::Color(1.0f - q, q, 0.0f, 1.0f);
}

void ZUVOUITires::GetDelegatesReferences() {
    if (!hook_) hook_ = HookCarChange(this);
}
void ZUVOUITires::RemoveDelegatesReferences() {
    Unhook(hook_);
}

void ZUVOUITires::OnCurrentCarChanged() {
    // Target and records change together; if the car has no such part, both stay with the previous
    // car.
    if (ZUVOCarControllInput* hub = FollowedCarPart<ZUVOCarControllInput>()) {
        targetCar = Ref<ZUVOCarControllInput>(hub);
        // The followed car's own wheels.
        ResetTireColors();
    }
}

void ZUVOUITires::GetFirstCar() {
    if (!targetCar)
        targetCar = Ref<ZUVOCarControllInput>(engine::SceneObject::FindObjectOfType<ZUVOCarControllInput>());
}

// Returns the first wheel whose position text matches exactly, or null when there is no car or no
// match.
ZUVOWheel* ZUVOUITires::GetTireByPosition(const std::string& position) const {
    const ZUVOCarControllInput* hub = targetCar.Get();
    if (!hub) return nullptr;
    for (const auto& wheel : hub->GetZUVOWheels()) {
        if (wheel && wheel->wheelPosition == position) return wheel.Get();
    }
    return nullptr;
}

void ZUVOUITires::Start() {
    // The positions are fixed at four, so any other number of images switches the component off
    // before it looks for a car.
    if (tireImage.size() != 4) {
        SetEnabled(false);
        return;
    }
    GetFirstCar();
    ResetTireColors();
}

void ZUVOUITires::ResetTireColors() {
    // Repeated from Start because the change event can call this method without going through it.
    if (tireImage.size() != 4) return;
    // tireImage has to be filled in this same order, since image i is paired with position i.
    static const char* kPositions[] = {"FL", "FR", "RL", "RR"};
    tires.assign(4, TireImage{});
    for (size_t i = 0; i < 4; ++i) {
        tires[i].tire = Ref<ZUVOWheel>(GetTireByPosition(kPositions[i]));
        tires[i].image = tireImage[i];
        tires[i].color = engine::Color(0.0f, 0.0f, 1.0f, 1.0f);
        if (ui::Image* image = tires[i].image.Get()) {
            // An image whose position has no wheel on this car is hidden, and the same call shows
            // it again for a car that has one.
            image->SetEnabled(tires[i].tire != nullptr);
            image->color = tires[i].color;
        }
    }
}

void ZUVOUITires::UpdateTireColors() {
    for (TireImage& record : tires) {
        const ZUVOWheel* wheel = record.tire.Get();
        if (!wheel || !record.image) continue;
        // Guards the index: with fewer than three entries the value counts as 0.
        const float b2 = wheel->b.size() > 2 ? wheel->b[2] : 0.0f;
        // The present value as a share of the original, so 6 of 8 gives 0.75. An original of 0
        // would divide by zero, so it counts as a full share.
        const float q = wheel->originalB2 != 0.0f ? b2 / wheel->originalB2 : 1.0f;
        record.color = TyreColor(wheel->tyreTemp, q);
        record.image->color = record.color;
    }
}

void ZUVOUITires::Update() {
    UpdateTireColors();
}
