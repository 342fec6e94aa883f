// The display car's wheels: every rim of every category and every tyre size, built once and switched.
#include <array>

#include "core/PartKeeperSimple.h"
#include "core/PartProperties.h"
#include "core/TheManager.h"
#include "platform/engine/AssetStore.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/SceneObject.h"
#include "platform/widgets/WidgetButton.h"
#include "platform/widgets/WidgetProgressBar.h"
#include "tuning/TuningManager.h"

using engine::SceneObject;
using engine::Vec3;

namespace {
// The index here is the rim size level: level 0 is "070" and level 6 is "010". getRimSizeLevel and
// getTireSizeID both read this order, so reordering or resizing the table changes what each level
// means, and the limit of 6 used further down must follow it.
constexpr std::array<const char*, 7> kTireSizeIds = {"070", "060", "050", "040", "030", "020", "010"};

// Four copies of the template, one per wheel position; right wheels face the other way.
std::array<SceneObject*, 4> OnEveryWheel(const engine::Prefab& prefab) {
    // Slots keep their wheel index, and the callers store them as front left, front right, rear
    // left, rear right. A slot stays null when there is no keeper, too few wheel positions, an
    // empty anchor or a failed copy, so callers must test each one.
    std::array<SceneObject*, 4> out{};
    PartKeeperSimple* keeper = TuningManager::currentPartKeeper.Get();
    if (!keeper) return out;
    for (size_t w = 0; w < 4 && w < keeper->wheelPositions.size(); ++w) {
        SceneObject* anchor = keeper->wheelPositions[w].Get();
        if (!anchor) continue;
        SceneObject* copy = engine::Instantiate(prefab, &anchor->transform());
        if (!copy) continue;
        copy->transform().SetLocalPosition(Vec3(0.0f));
        // Odd indexes, 1 and 3, are the right-hand wheels and get the half turn about Y.
        copy->transform().SetLocalEulerAngles(Vec3(0.0f, w % 2 == 0 ? 0.0f : 180.0f, 0.0f));
        out[w] = copy;
    }
    return out;
}
}  // namespace

// The match is exact and case-sensitive. An unknown type returns early and leaves the showing
// lists as they were.
void TuningManager::PointShowingRimsAt(const std::string& rimType) {
    std::array<ObjectList*, 4> lists{};
    if (rimType == "Stock")
        lists = {&stockRimFL, &stockRimFR, &stockRimRL, &stockRimRR};
    else if (rimType == "Street")
        lists = {&standardRimsFL, &standardRimsFR, &standardRimsRL, &standardRimsRR};
    else if (rimType == "Racing")
        lists = {&racingRimsFL, &racingRimsFR, &racingRimsRL, &racingRimsRR};
    else if (rimType == "Classic")
        lists = {&classicRimsFL, &classicRimsFR, &classicRimsRL, &classicRimsRR};
    else if (rimType == "Deep")
        lists = {&deepRimsFL, &deepRimsFR, &deepRimsRL, &deepRimsRR};
    else if (rimType == "Futuristic")
        lists = {&futuristicRimsFL, &futuristicRimsFR, &futuristicRimsRL, &futuristicRimsRR};
    else
        return;
    // This copies the lists instead of linking to them, so a category must be filled before it is
    // pointed at; slots written later would not appear in the showing lists.
    showingRimsFL = *lists[0];
    showingRimsFR = *lists[1];
    showingRimsRL = *lists[2];
    showingRimsRR = *lists[3];
}

void TuningManager::InstantiateRims() {
    selectedRimType = TheManager::currentRimType;
    standardRims = engine::AssetStore::LoadAll<engine::Prefab>("Wheels/Rims/Street/");
    racingRims = engine::AssetStore::LoadAll<engine::Prefab>("Wheels/Rims/Racing/");
    classicRims = engine::AssetStore::LoadAll<engine::Prefab>("Wheels/Rims/Classic/");
    deepRims = engine::AssetStore::LoadAll<engine::Prefab>("Wheels/Rims/Deep/");
    futuristicRims = engine::AssetStore::LoadAll<engine::Prefab>("Wheels/Rims/Futuristic/");
    if (TheManager::currentRimType == "Stock") {
        stockRim = engine::AssetStore::LoadPrefab("Wheels/Rims/Stock/" + TheManager::currentRimID);
        // Stock has a single rim, so every index into the showing lists starts at 0.
        currentArrayNumber = currentRimArrayNumber = currentArrayNumberToRemember = 0;
        if (stockRim) {
            const auto copies = OnEveryWheel(*stockRim);
            // These writes go by index and do not grow the list, so the stock lists must already
            // have a slot 0.
            stockRimFL[0] = copies[0];
            stockRimFR[0] = copies[1];
            stockRimRL[0] = copies[2];
            stockRimRR[0] = copies[3];
        }
        PointShowingRimsAt("Stock");
    }
    struct Category {
        const char* type;
        const std::vector<std::shared_ptr<engine::Prefab>>* templates;
        std::array<ObjectList*, 4> wheels;
    };
    const Category categories[] = {
        {"Street", &standardRims, {&standardRimsFL, &standardRimsFR, &standardRimsRL, &standardRimsRR}},
        {"Racing", &racingRims, {&racingRimsFL, &racingRimsFR, &racingRimsRL, &racingRimsRR}},
        {"Classic", &classicRims, {&classicRimsFL, &classicRimsFR, &classicRimsRL, &classicRimsRR}},
        {"Deep", &deepRims, {&deepRimsFL, &deepRimsFR, &deepRimsRL, &deepRimsRR}},
        {"Futuristic",
         &futuristicRims,
         {&futuristicRimsFL, &futuristicRimsFR, &futuristicRimsRL, &futuristicRimsRR}}};
    for (const Category& c : categories) {
        // Gives each wheel list one empty slot per template, so that index k means the same rim on
        // all four wheels and the writes below stay in range.
        for (ObjectList* list : c.wheels) list->assign(c.templates->size(), ObjectRef{});
        for (size_t k = 0; k < c.templates->size(); ++k) {
            const auto copies = OnEveryWheel(*(*c.templates)[k]);
            // The part number is read from the front left copy alone; without that copy or its
            // PartProperties the rim cannot count as installed.
            const auto* props = copies[0] ? copies[0]->GetComponent<PartProperties>() : nullptr;
            // Category and part number must both match, so an equal number in another category is
            // not picked. With "Stock" fitted nothing matches, and all these rims start hidden.
            const bool installed =
                TheManager::currentRimType == c.type && props && props->partNo == TheManager::currentRimID;
            // If the third Racing rim is the fitted one, all three indexes become 2. With no match
            // they keep their earlier values.
            if (installed)
                currentArrayNumber = currentRimArrayNumber = currentArrayNumberToRemember =
                    static_cast<int>(k);
            for (size_t w = 0; w < 4; ++w) {
                (*c.wheels[w])[k] = copies[w];
                if (copies[w]) copies[w]->SetActive(installed);
            }
        }
    }
    // Must come after the loop, because the showing lists copy what the category lists hold at
    // that moment.
    if (TheManager::currentRimType != "Stock") PointShowingRimsAt(TheManager::currentRimType);
}

// Loads only the tyres of the current type and keeps the four wheel lists and tireIDs parallel, so
// one index k covers them all. Visibility is not set here; SetRimSize decides it by ID.
void TuningManager::InstantiateTires() {
    tires = engine::AssetStore::LoadAll<engine::Prefab>("Wheels/Tires/" + TheManager::currentTireType + "/");
    for (ObjectList* list : {&tiresFL, &tiresFR, &tiresRL, &tiresRR}) list->assign(tires.size(), ObjectRef{});
    // A tyre whose front left copy or PartProperties is missing keeps an empty ID.
    tireIDs.assign(tires.size(), std::string());
    for (size_t k = 0; k < tires.size(); ++k) {
        const auto copies = OnEveryWheel(*tires[k]);
        tiresFL[k] = copies[0];
        tiresFR[k] = copies[1];
        tiresRL[k] = copies[2];
        tiresRR[k] = copies[3];
        if (const auto* props = copies[0] ? copies[0]->GetComponent<PartProperties>() : nullptr)
            tireIDs[k] = props->partNo;
    }
}

// Shows the tyres whose ID equals the given one and hides the rest, so an ID that matches none
// leaves every tyre hidden.
void TuningManager::SetRimSize(const std::string& tireSizeID) {
    const float s = TheManager::CurrentRimSize(tireSizeID);
    selectedTireSizeID = tireSizeID;
    for (size_t k = 0; k < tireIDs.size(); ++k) {
        for (ObjectList* list : {&tiresFL, &tiresFR, &tiresRL, &tiresRR}) {
            if (k < list->size() && (*list)[k]) (*list)[k]->SetActive(tireIDs[k] == tireSizeID);
        }
    }
    // Hidden rims in the showing lists are scaled too, so stepping to another one needs no
    // rescaling. X stays at 1, so only the Y and Z extents change.
    for (ObjectList* list : {&showingRimsFL, &showingRimsFR, &showingRimsRL, &showingRimsRR}) {
        for (const ObjectRef& rim : *list) {
            if (rim) rim->transform().SetLocalScale(Vec3(1.0f, s, s));
        }
    }
}

// Expects currentArrayNumber to have been moved by currentDirection already. After a step from 2
// to 3 with direction 1, rim 2 is hidden and rim 3 shown.
void TuningManager::UpdateShowingRim() {
    for (ObjectList* list : {&showingRimsFL, &showingRimsFR, &showingRimsRL, &showingRimsRR}) {
        const int previous = currentArrayNumber - currentDirection;
        if (previous >= 0 && previous < static_cast<int>(list->size()) &&
            (*list)[static_cast<size_t>(previous)]) {
            (*list)[static_cast<size_t>(previous)]->SetActive(false);
        }
    }
    // Showing comes after hiding because a direction of 0 makes both indexes equal; in the reverse
    // order the rim would end up hidden.
    for (ObjectList* list : {&showingRimsFL, &showingRimsFR, &showingRimsRL, &showingRimsRR}) {
        if (currentArrayNumber >= 0 && currentArrayNumber < static_cast<int>(list->size()) &&
            (*list)[static_cast<size_t>(currentArrayNumber)]) {
            (*list)[static_cast<size_t>(currentArrayNumber)]->SetActive(true);
        }
    }
}

// The index follows the load order of tireIDs, not the levels of kTireSizeIds, and
// currentRimSizeLevel is left unchanged.
void TuningManager::UpdateTireSizeButton() {
    if (currentTireSizeArrayNumber >= 0 && currentTireSizeArrayNumber < static_cast<int>(tireIDs.size())) {
        SetRimSize(tireIDs[static_cast<size_t>(currentTireSizeArrayNumber)]);
    }
}

int TuningManager::getRimSizeLevel(const std::string& tireSizeID) {
    for (size_t n = 0; n < kTireSizeIds.size(); ++n) {
        if (tireSizeID == kTireSizeIds[n]) return static_cast<int>(n);
    }
    // Level 3 is "040", the same fallback getTireSizeID uses for a level out of range.
    return 3;
}

std::string TuningManager::getTireSizeID(int rimSizeLevel) {
    return rimSizeLevel >= 0 && rimSizeLevel <= 6 ? kTireSizeIds[static_cast<size_t>(rimSizeLevel)] : "040";
}

// Turns off the button that would step past either end. The two handlers below do not check the
// range themselves, so they rely on this being refreshed after every change of level.
void TuningManager::SetActiveRimSizeButtons() {
    if (largerRimButton) largerRimButton->SetButtonEnabled(currentRimSizeLevel != 6);
    if (smallerRimButton) smallerRimButton->SetButtonEnabled(currentRimSizeLevel != 0);
}

void TuningManager::SetRimSizeSlider() {
    // The factor is about one sixth, mapping levels 0 to 6 onto roughly 0 to 1; level 3 gives
    // 0.499998.
    if (rimSizeBar) rimSizeBar->SetValue(static_cast<float>(currentRimSizeLevel) * 0.166666f);
}

void TuningManager::LargerRimButton() {
    // The level changes first because the slider, the tyre ID and the button states are all
    // derived from it. Going from 3 to 4 moves the bar to about 0.67 and selects "030".
    currentRimSizeLevel += 1;
    SetRimSizeSlider();
    SetRimSize(getTireSizeID(currentRimSizeLevel));
    if (costParent) costParent->SetActive(true);
    SetActiveRimSizeButtons();
}

void TuningManager::SmallerRimButton() {
    // Going from 3 to 2 moves the bar to about 0.33 and selects "050".
    currentRimSizeLevel -= 1;
    SetRimSizeSlider();
    SetRimSize(getTireSizeID(currentRimSizeLevel));
    if (costParent) costParent->SetActive(true);
    SetActiveRimSizeButtons();
}
