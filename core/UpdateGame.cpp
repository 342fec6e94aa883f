/*
 * Copies car settings from keys shared between careers to keys of each career, behind a version
 * check. UpdateSavedDataLayout decides by the stored version, UpdateCareerCurrentCarBug walks the
 * careers and their owned cars, and CopyLegacyCar copies one car using key lists that are built
 * once. Progress is kept only in the preference store. Calling UpdateCareerCurrentCarBug directly
 * bypasses the version check and overwrites career values with the legacy ones again.
 */
#include "core/UpdateGame.h"

#include <string>
#include <vector>

#include "core/Keys.h"
#include "core/PrefsCodec.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"

using engine::Log;
using engine::Prefs;

namespace {

// The car keys that had a legacy form, by kind.
struct LegacyCarKeys {
    // The list decides which getter and setter CopyLegacyCar uses, so a key name belongs in the
    // list of the type it was saved with.
    std::vector<std::string> strings, ints, floats, colors;
};

LegacyCarKeys BuildLegacyCarKeys() {
    LegacyCarKeys k;
    k.strings = {Keys::kCurrentBackBumperID,
                 Keys::kCurrentFrontBumperID,
                 Keys::kCurrentHoodID,
                 Keys::kCurrentSidePanelID,
                 Keys::kCurrentWideBodyID,
                 Keys::kCurrentSpoilerID,
                 Keys::kCurrentRoofScoopID,
                 Keys::kCurrentLedID,
                 Keys::kCurrentBarID,
                 Keys::kCurrentTireSizeID,
                 Keys::kCurrentTireType,
                 Keys::kCurrentRimID,
                 Keys::kCurrentRimType,
                 Keys::kCurrentTireSideID,
                 Keys::kCurrentVinylType,
                 Keys::kCurrentVinylName,
                 Keys::kCurrentBuildType,
                 Keys::kCurrentFrontWindowStickerType,
                 Keys::kCurrentBackWindowStickerType,
                 Keys::kCurrentSideWindowStickerType};

    k.ints = {Keys::kElectricLevel, Keys::kCurrentFuelTankLevel, Keys::kStockFuelTankLevel};
    for (const char* part : Keys::kPerformanceParts) {
        // Each performance part has two level keys, one for either value of the flag, and both
        // have to be moved.
        k.ints.push_back(PerformanceLevelKeyName(part));
        k.ints.push_back(PerformanceLevelKeyName(part, true));
    }

    k.floats = {Keys::kStockTorque,         Keys::kStockTopSpeed,        Keys::kStockHandling,
                Keys::kStockGearDelay,      Keys::kCurrentWeight,        Keys::kCurrentSuspensionHeight,
                Keys::kCurrentCamber,       Keys::kCurrentCarAttraction, Keys::kCurrentCarPointMultiplier,
                Keys::kStockCarViewDistance};
    // Gloss and metal plating: the paintable parts, the bar and the vinyl.
    for (const char* part :
         {"Spoiler", "Hood", "Roof", "RoofScoop", "TrunkLid", "WideBody", "RearBumper", "FrontBumper",
          "Doors", "SideSkirts", "HoodInlet", "Caliper", "Bar", "Rim", "Vinyl"}) {
        // Two floats for each of the 15 parts, so this loop adds 30 names.
        k.floats.push_back(PaintKeyName(part, Keys::kSoftness));
        k.floats.push_back(PaintKeyName(part, Keys::kMetallic));
    }

    for (const char* part :
         {"RearBumper",  "FrontBumper", "SideSkirts", "WideBody",   "Doors",    "Hood", "Roof", "TrunkLid",
          "Spoiler",     "HoodInlet",   "RoofScoop",  "Caliper",    "Led",      "Bar",  "Rim",  "Vinyl",
          "FrontWindow", "RearWindow",  "SideWindow", "FrontLight", "RearLight"}) {
        // This list is longer than the one for gloss: the LED, the windows and the lights have a
        // colour to move but no softness or metallic value.
        k.colors.push_back(PaintKeyName(part, Keys::kColor));
    }
    return k;
}

// Built on the first call and then reused, so the names are not put together again for each car of
// each career.
const LegacyCarKeys& LegacyKeys() {
    static const LegacyCarKeys keys = BuildLegacyCarKeys();
    return keys;
}

// Writes without looking at what the career's key already holds, so a value saved there earlier is
// replaced. The legacy keys are only read, which lets a second career that owns the same car
// receive the same values.
void CopyLegacyCar(const std::string& player, const std::string& id, const std::string& no) {
    const LegacyCarKeys& k = LegacyKeys();
    for (const std::string& name : k.strings) {
        Prefs::SetString(CarKey(player, id, no, name), Prefs::GetString(LegacyCarKey(id, no, name)));
    }
    for (const std::string& name : k.ints) {
        Prefs::SetInt(CarKey(player, id, no, name), Prefs::GetInt(LegacyCarKey(id, no, name)));
    }
    for (const std::string& name : k.floats) {
        Prefs::SetFloat(CarKey(player, id, no, name), Prefs::GetFloat(LegacyCarKey(id, no, name)));
    }
    for (const std::string& name : k.colors) {
        PrefsCodec::SetColor(CarKey(player, id, no, name), PrefsCodec::GetColor(LegacyCarKey(id, no, name)));
    }
    for (const char* name : {Keys::kCurrentFrontWindowStickerID, Keys::kCurrentRearWindowStickerID,
                             Keys::kCurrentSideWindowStickerID}) {
        // These IDs are set to a fixed value and not copied; no legacy key is read for them.
        Prefs::SetString(CarKey(player, id, no, name), "000");
    }
}

}  // namespace

void UpdateGame::UpdateCareerCurrentCarBug() {
    // Every listed career is handled, not just the current one, because the version is stored once
    // for all of them and the check will not pass again.
    for (const std::string& player : PrefsCodec::GetStringArray(Keys::kPlayerNames)) {
        const std::vector<std::string> ids = PrefsCodec::GetStringArray(CareerKey(player, Keys::kMyCarsID));
        const std::vector<std::string> numbers =
            PrefsCodec::GetStringArray(CareerKey(player, Keys::kMyCarsNo));
        // The two lists are written together; a shorter number list can only come from a damaged save.
        // Fix the cars that can be named and leave the rest as they are.
        if (numbers.size() < ids.size()) {
            Log::Error("Career " + player + " lists " + std::to_string(ids.size()) + " owned cars in " +
                       Keys::kMyCarsID + " but only " + std::to_string(numbers.size()) + " numbers in " +
                       Keys::kMyCarsNo + "; fixing the first " + std::to_string(numbers.size()));
        }
        // Entry n of one list belongs to entry n of the other. Both bounds are tested, so three
        // IDs with two numbers fix two cars, and surplus numbers are ignored.
        for (size_t car = 0; car < ids.size() && car < numbers.size(); ++car) {
            CopyLegacyCar(player, ids[car], numbers[car]);
        }
    }
}

bool UpdateGame::UpdateSavedDataLayout() {
    const int version = Prefs::GetInt(Keys::kCurrentInstalledVersion);
    // Version 109 is still old, while 110 and the current 200 are not. A stored 0 does not count
    // as old either, so nothing is copied then.
    const bool old = version >= 1 && version <= kLastOldLayoutVersion;
    if (old) {
        Log::Info("Saved data of layout " + std::to_string(version) + " found; moving car keys to careers");
        UpdateCareerCurrentCarBug();
    }
    // Stored after the copying: if the game stops halfway, the old version is still there and the
    // next start repeats the whole fix-up. After a full run the next call reads 200 and returns
    // false.
    Prefs::SetInt(Keys::kCurrentInstalledVersion, kCurrentLayoutVersion);
    return old;
}

KESTREL_REGISTER(UpdateGame) {
    KESTREL_METHODS(UpdateGame, UpdateCareerCurrentCarBug, UpdateSavedDataLayout);
}
