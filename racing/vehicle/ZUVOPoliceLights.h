#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

namespace engine {
class MeshRenderer;
}

class ZUVOCarControllInput;

// The light bar of a cop car: while the car's siren is on, the red and the blue lamp take turns, each
// lit for half of `period` and flashing twice in its half; with the siren off both stay dark. The
// pattern follows the game clock alone (a pause holds it, the same race time shows the same lamps), and
// each lamp is drawn with its own copy of its material, so other cars sharing it are left alone.
class ZUVOPoliceLights : public engine::Component {
    KESTREL_COMPONENT(ZUVOPoliceLights, engine::Component)
public:
    enum class Lamp { None = 0, Red = 1, Blue = 2 };

    engine::Ref<engine::MeshRenderer> redLamp;
    engine::Ref<engine::MeshRenderer> blueLamp;
    float period = 0.6f;  // s, one red and one blue turn
    engine::Color redGlow{0.5f, 0.02f, 0.0f, 0.0f};   // emission added to the lit red lamp
    engine::Color blueGlow{0.0f, 0.08f, 0.6f, 0.0f};  // emission added to the lit blue lamp
    float darkShade = 0.35f;  // share of its colour an unlit lamp keeps
    bool flashWithoutSiren = false;

    // The lamp lit at game time t (s) with the siren on or off.
    Lamp LitAt(float t, bool siren) const;
    Lamp Lit() const { return lit_; }
    int LitLamp() const { return static_cast<int>(lit_); }  // 0 none, 1 red, 2 blue

    void Start() override;
    void Update() override;

private:
    void Show(Lamp lamp);

    engine::Ref<ZUVOCarControllInput> hub_;
    engine::Color redBase_{0.0f}, blueBase_{0.0f};
    Lamp lit_ = Lamp::None;
    bool shown_ = false;
};
