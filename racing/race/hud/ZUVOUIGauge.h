#pragma once

#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace engine {
class Transform;
}
namespace ui {
class Image;
class Text;
}  // namespace ui
class ZUVOCarControllInput;
class ZUVODrivetrain;

// A value display of the followed car: a fill bar, a number or a needle between two angles. It
// follows the car the race statistics show, else the first car in the scene, and never writes to it.
class ZUVOUIGauge : public engine::Component {
    KESTREL_COMPONENT(ZUVOUIGauge, engine::Component)
public:
    enum class UIType : int { Filled = 0, Text = 1, Gauge = 2 };

    UIType uiType = UIType::Filled;
    float angleMin = 0.0f, angleMax = 0.0f;  // needle at 0 and at full scale, degrees
    engine::Ref<ui::Image> gaugeImage;
    engine::Ref<engine::Transform> gaugeTransform;
    engine::Ref<ui::Text> gaugeText;

    void GetDelegatesReferences();
    void RemoveDelegatesReferences();
    virtual void OnCurrentCarChanged() {}
    virtual void GetFirstCar() {}
    void FilledUpdate();
    void TextUpdate();
    void GaugeUpdate();

    void OnEnable() override { GetDelegatesReferences(); }
    void OnDisable() override { RemoveDelegatesReferences(); }
    void Start() override;
    void Update() override;

protected:
    virtual float Value() const = 0;      // this frame's value
    virtual float FullScale() const = 0;  // the value at full scale
    virtual int& CurrentNumber() = 0;
    // Whether the number differs from the last one written; remembers it.
    virtual bool TakeNumber(int number) = 0;
    virtual bool Shows() const { return true; }

private:
    uint64_t hook_ = 0;
};

// Speed: the hub's speed in km/h or mph.
class ZUVOUISpeedo : public ZUVOUIGauge {
    KESTREL_COMPONENT(ZUVOUISpeedo, ZUVOUIGauge)
public:
    enum class UnitsType : int { KPH = 0, MPH = 1 };
    UnitsType unitType = UnitsType::KPH;
    float maxSpeed = 220.0f;
    engine::Ref<ZUVOCarControllInput> targetCar;
    float lastSpeed = 0.0f;
    int currentSpeed = 0;

    void OnCurrentCarChanged() override;
    void GetFirstCar() override;

protected:
    float Value() const override;
    float FullScale() const override { return maxSpeed; }
    int& CurrentNumber() override { return currentSpeed; }
    bool TakeNumber(int number) override;
    bool Shows() const override { return unitType == UnitsType::KPH || unitType == UnitsType::MPH; }
};

// A value of the drivetrain: the base of the engine-speed, fuel and turbo displays.
class ZUVOUIDrivetrainGauge : public ZUVOUIGauge {
    KESTREL_COMPONENT(ZUVOUIDrivetrainGauge, ZUVOUIGauge)
public:
    engine::Ref<ZUVODrivetrain> targetCar;
    void OnCurrentCarChanged() override;
    void GetFirstCar() override;
};

class ZUVOUIRPM : public ZUVOUIDrivetrainGauge {
    KESTREL_COMPONENT(ZUVOUIRPM, ZUVOUIDrivetrainGauge)
public:
    float maxRPM = 10000.0f;
    int lastRPM = 0, currentRPM = 0;

protected:
    float Value() const override;
    float FullScale() const override { return maxRPM; }
    int& CurrentNumber() override { return currentRPM; }
    bool TakeNumber(int number) override;
};

class ZUVOUIFuel : public ZUVOUIDrivetrainGauge {
    KESTREL_COMPONENT(ZUVOUIFuel, ZUVOUIDrivetrainGauge)
public:
    float maxFuel = 75.0f;  // kg
    int lastFuel = 0, currentFuel = 0;

protected:
    float Value() const override;
    float FullScale() const override { return maxFuel; }
    int& CurrentNumber() override { return currentFuel; }
    bool TakeNumber(int number) override;
};

class ZUVOUITurbo : public ZUVOUIDrivetrainGauge {
    KESTREL_COMPONENT(ZUVOUITurbo, ZUVOUIDrivetrainGauge)
public:
    float maxPSI = 25.0f;
    int lastPSI = 0, currentPSI = 0;

protected:
    float Value() const override;
    float FullScale() const override { return maxPSI; }
    int& CurrentNumber() override { return currentPSI; }
    bool TakeNumber(int number) override;
};

namespace engine {
template <>
struct EnumNames<ZUVOUIGauge::UIType> {
    static constexpr bool kDefined = true;
    static std::vector<std::pair<ZUVOUIGauge::UIType, const char*>> Values() {
        return {{ZUVOUIGauge::UIType::Filled, "Filled"},
                {ZUVOUIGauge::UIType::Text, "Text"},
                {ZUVOUIGauge::UIType::Gauge, "Gauge"}};
    }
};
template <>
struct EnumNames<ZUVOUISpeedo::UnitsType> {
    static constexpr bool kDefined = true;
    static std::vector<std::pair<ZUVOUISpeedo::UnitsType, const char*>> Values() {
        return {{ZUVOUISpeedo::UnitsType::KPH, "KPH"}, {ZUVOUISpeedo::UnitsType::MPH, "MPH"}};
    }
};
}  // namespace engine
