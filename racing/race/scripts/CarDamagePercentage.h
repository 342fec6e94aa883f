#pragma once

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/RecordFields.h"
#include "racing/race/scripts/RaceScriptText.h"

// Shows the current car's damage in percent and shares each rise out over named parts at random.
class CarDamagePercentage : public engine::Component {
    KESTREL_COMPONENT(CarDamagePercentage, engine::Component)
public:
    struct DamageDetail {
        std::string name;
        float damage = 0.0f;  // percent
        float health = 0.0f;  // percent
        engine::Ref<ui::Text> textComponent;
        static const engine::RecordFields<DamageDetail>& Fields();
    };

    std::vector<DamageDetail> damageDetail;
    float maxDamage = 1000.0f;  // damage units at 100 %
    float vehicleSurvivalProbability = 0.0f;
    engine::Ref<ui::Text> vehicleSurvivalProbabilityText;
    float totalDamage = 0.0f;  // percent
    float lastTotalDamage = 0.0f;
    RaceScriptText text;

    float TotalDamage() const { return totalDamage; }
    void Start() override;
    void Update() override;
    // Shares the rise since the last update out over the parts.
    void CalculatePartsDamage();
};

namespace engine {
template <>
struct JsonTraits<CarDamagePercentage::DamageDetail>
    : engine::RecordTraits<CarDamagePercentage::DamageDetail> {};
}  // namespace engine
