#pragma once

#include <string>

#include "core/Keys.h"
#include "core/PrefsCodec.h"
#include "platform/engine/Prefs.h"

// Stored car configurations for tests and benchmarks, written as the hub and the car shop write them.
namespace stored_cars {

// Career `player` drives car `id` number `no`, configured with the given body-part IDs (all kinds),
// the rim family and ID, the tyre and the vinyl; every paintable part in `paint`.
inline void StoreCar(const std::string& player, const std::string& id, const std::string& no,
                     const std::string& parts = "000", const std::string& rimType = "Stock",
                     const std::string& rimId = "", const std::string& tireSize = "040",
                     engine::Color paint = engine::Color(0.85f, 0.12f, 0.1f, 1.0f)) {
    using engine::Prefs;
    Prefs::SetString(Keys::kCurrentPlayerName, player);
    Prefs::SetString(CareerKey(player, Keys::kCurrentCarID), id);
    Prefs::SetString(CareerKey(player, Keys::kCurrentCarNo), no);
    auto s = [&](const char* name, const std::string& value) {
        Prefs::SetString(CarKey(player, id, no, name), value);
    };
    for (const char* key : {Keys::kCurrentBackBumperID, Keys::kCurrentFrontBumperID, Keys::kCurrentHoodID,
                            Keys::kCurrentSidePanelID, Keys::kCurrentWideBodyID, Keys::kCurrentSpoilerID}) {
        s(key, parts);
    }
    s(Keys::kCurrentRoofScoopID, "000");
    s(Keys::kCurrentRimType, rimType);
    s(Keys::kCurrentRimID, rimId.empty() ? id : rimId);
    s(Keys::kCurrentTireSizeID, tireSize);
    s(Keys::kCurrentTireType, "Standard");
    s(Keys::kCurrentVinylType, "Plain");
    s(Keys::kCurrentVinylName, "000");
    for (const char* part : Keys::kPaintParts) {
        PrefsCodec::SetColor(CarKey(player, id, no, PaintKeyName(part, Keys::kColor)), paint);
        Prefs::SetFloat(CarKey(player, id, no, PaintKeyName(part, Keys::kSoftness)), 0.97f);
    }
    Prefs::SetFloat(CarKey(player, id, no, Keys::kStockCarViewDistance), 1.4f);
    Prefs::SetFloat(CareerKey(player, Keys::kCarViewDistanceMultiplier), 1.0f);
}

// The test car "080" number "0" as a new career has it.
inline void StoreTestCar(const std::string& player = "Bob") {
    StoreCar(player, "080", "0", "000", "Street", "220", "030");
    auto s = [&](const char* name, const char* value) {
        engine::Prefs::SetString(CarKey(player, "080", "0", name), value);
    };
    s(Keys::kCurrentBackBumperID, "040");
    s(Keys::kCurrentFrontBumperID, "010");
    s(Keys::kCurrentHoodID, "010");
    s(Keys::kCurrentSidePanelID, "005");
    s(Keys::kCurrentWideBodyID, "020");
    s(Keys::kCurrentSpoilerID, "180");
    s(Keys::kCurrentRoofScoopID, "320");
    s(Keys::kCurrentVinylName, "010");
    PrefsCodec::SetColor(CarKey(player, "080", "0", PaintKeyName("Rim", Keys::kColor)), engine::Color(1.0f));
    const int current[] = {2, 3, 2, 3, 2, 2, 3, 3, 3, 3, 2};
    for (size_t n = 0; n < Keys::kPerformanceParts.size(); ++n) {
        engine::Prefs::SetInt(CarKey(player, "080", "0", PerformanceLevelKeyName(Keys::kPerformanceParts[n])),
                              current[n]);
    }
    engine::Prefs::SetFloat(CarKey(player, "080", "0", Keys::kCurrentCarAttraction), 20.0f);
    engine::Prefs::SetFloat(CarKey(player, "080", "0", Keys::kCurrentCarPointMultiplier), 1.0f);
}

}  // namespace stored_cars
