/*
 * Converts the current car's accumulated damage to a percentage and spreads each increase over the
 * listed parts. Update computes the new total, CalculatePartsDamage works on its difference from
 * lastTotalDamage, and only then is the new total stored; storing it earlier would make every
 * increase zero.
 */
#include "racing/race/scripts/CarDamagePercentage.h"

#include <algorithm>
#include <numeric>

#include "platform/engine/Random.h"
#include "racing/ai/driver/ZUVOCarControllerAI.h"
#include "racing/race/standings/ZUVOStatistics.h"
#include "racing/vehicle/ZUVOCarControllInput.h"
#include "racing/vehicle/ZUVOCarDamage.h"

using D = CarDamagePercentage::DamageDetail;

KESTREL_REGISTER(CarDamagePercentage) {
    KESTREL_FIELDS(CarDamagePercentage, damageDetail, maxDamage, vehicleSurvivalProbability,
                   vehicleSurvivalProbabilityText, totalDamage, lastTotalDamage);
    KESTREL_METHODS(CarDamagePercentage, TotalDamage, CalculatePartsDamage);
}

const engine::RecordFields<D>& D::Fields() {
    static const auto fields = KESTREL_RECORD_FIELDS(D, name, damage, health, textComponent);
    return fields;
}

void CarDamagePercentage::Start() {
    text.Find(gameObject());
    if (text.myText)
        text.myText->text.assign(1, '0');  // (a literal assignment trips a false -Wrestrict in GCC 12)
    vehicleSurvivalProbability = 100.0f;
}

void CarDamagePercentage::Update() {
    const ZUVOCarControllerAI* car = ZUVOStatistics::GetCurrentCar();
    const ZUVOCarControllInput* hub = car ? car->GetCarInputs() : nullptr;
    const ZUVOCarDamage* damage = hub ? hub->GetCarDamage() : nullptr;
    // A maxDamage of zero or less would make the division below meaningless.
    if (!damage || maxDamage <= 0.0f) return;
    // With maxDamage 1000, 250 units give 25 percent.
    totalDamage = std::min(100.0f, damage->totalDamage / maxDamage * 100.0f);
    if (!text.hasText || totalDamage == lastTotalDamage) return;
    CalculatePartsDamage();
    lastTotalDamage = totalDamage;
    text.Show(totalDamage);
}

void CarDamagePercentage::CalculatePartsDamage() {
    const size_t n = damageDetail.size();
    if (n == 0) return;
    float increase = totalDamage - lastTotalDamage;
    std::vector<size_t> order(n);
    std::iota(order.begin(), order.end(), size_t{0});
    // Shuffles the visiting order, since parts drawn early choose from a larger remainder and
    // would otherwise tend to be the same ones.
    for (size_t i = 0; i < n; ++i)
        std::swap(order[i],
                  order[static_cast<size_t>(engine::Random::RangeExclusive(0, static_cast<int>(n)))]);
    for (size_t k = 0; k < n; ++k) {
        DamageDetail& part = damageDetail[order[k]];
        // A fall in the total counts as no increase, so parts do not recover.
        increase = std::max(increase, 0.0f);
        // The last part takes what is left, so the shares add up to the increase: of 10, three
        // parts might get 6, 3 and 1.
        const float r = k + 1 == n ? increase : engine::Random::Range(0.0f, increase);
        part.damage += r;
        part.health = std::max(0.0f, 100.0f - part.damage);
        if (part.textComponent) part.textComponent->text = engine::Format::RoundTrip(part.health);
        increase -= r;
    }
    vehicleSurvivalProbability = totalDamage / static_cast<float>(n);
    if (vehicleSurvivalProbabilityText)
        vehicleSurvivalProbabilityText->text = engine::Format::RoundTrip(vehicleSurvivalProbability);
}
