#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

namespace ui {
class Animator;
class Image;
class Text;
}  // namespace ui
class ZUVOCarControllInput;
class ZUVODrivetrain;
class ZUVOWheel;

// The followed car's gear: "R", "N", then 1, 2 ...
class ZUVOUIGears : public engine::Component {
    KESTREL_COMPONENT(ZUVOUIGears, engine::Component)
public:
    bool playAnimation = false;
    std::string gearChangeAnimation;
    engine::Ref<ui::Animator> UIAnimator;
    engine::Ref<ZUVODrivetrain> targetCar;
    engine::Ref<ui::Text> gearText;
    int lastGear = -1;

    // "R" for reverse (0), "N" for neutral (1), else the forward gear's number.
    static std::string GearName(int gear);
    void GetFirstCar();
    void GetDelegatesReferences();
    void RemoveDelegatesReferences();
    void OnCurrentCarChanged();

    void OnEnable() override { GetDelegatesReferences(); }
    void OnDisable() override { RemoveDelegatesReferences(); }
    void Start() override;
    void Update() override;

private:
    uint64_t hook_ = 0;
};

// The followed car's tyres: blue when cold, green when warm, red as their grip wears.
class ZUVOUITires : public engine::Component {
    KESTREL_COMPONENT(ZUVOUITires, engine::Component)
public:
    struct TireImage {
        engine::Ref<ZUVOWheel> tire;
        engine::Ref<ui::Image> image;
        engine::Color color{0.0f, 0.0f, 1.0f, 1.0f};
    };
    engine::Ref<ZUVOCarControllInput> targetCar;
    std::vector<engine::Ref<ui::Image>> tireImage;  // FL, FR, RL, RR
    std::vector<TireImage> tires;

    // The colour of a tyre at a temperature (0 cold .. 1 warm) with its share of the new tyre's grip.
    static engine::Color TyreColor(float temperature, float grip);
    ZUVOWheel* GetTireByPosition(const std::string& position) const;
    void ResetTireColors();
    void UpdateTireColors();
    void GetFirstCar();
    void GetDelegatesReferences();
    void RemoveDelegatesReferences();
    void OnCurrentCarChanged();

    void OnEnable() override { GetDelegatesReferences(); }
    void OnDisable() override { RemoveDelegatesReferences(); }
    void Start() override;
    void Update() override;

private:
    uint64_t hook_ = 0;
};
