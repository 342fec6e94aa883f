// What the selected item shows on the display car, and stepping through its variants.
#include "core/Keys.h"
#include "core/PartKeeperSimple.h"
#include "core/PartProperties.h"
#include "core/PrefsCodec.h"
#include "core/TheManager.h"
#include "platform/engine/AssetStore.h"
#include "platform/engine/Format.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/Texture.h"
#include "platform/tween/Tween.h"
#include "platform/widgets/WidgetButton.h"
#include "platform/widgets/WidgetColorPicker.h"
#include "platform/widgets/WidgetLabel.h"
#include "platform/widgets/WidgetProgressBar.h"
#include "tuning/ColorControls.h"
#include "tuning/TuningColorSetter.h"
#include "tuning/TuningManager.h"

using engine::SceneObject;
using engine::Vec3;

namespace {
// An empty reference is skipped, so optional scene objects need no test at the call.
void Show(const engine::Ref<SceneObject>& o, bool active) {
    if (SceneObject* s = o.Get()) s->SetActive(active);
}
// Links a menu item to the rim type as it is stored: `type` is compared with
// TheManager::currentRimType, so its spelling must match the saved one.
struct RimCategory {
    const char* item;
    const char* type;
};
constexpr RimCategory kRimCategories[] = {{"STREET RIMS", "Street"},
                                          {"RACING RIMS", "Racing"},
                                          {"CLASSIC RIMS", "Classic"},
                                          {"DEEP DISH RIMS", "Deep"},
                                          {"FUTURISTIC RIMS", "Futuristic"}};
// `material` points at the manager's shared pointer and not at the material itself. The table is
// built once, but each selection reads the pointer again and so gets the material in use at that
// moment. Null marks the full-body items, which have no single target.
struct PaintItem {
    const char* item;
    const char* mode;
    std::shared_ptr<engine::Material>* material;
    const char* part;  // key word of its softness (and metallic) key
    int price;         // base price (paint), or the metal base price
};
// SelectVisual takes the first entry whose item text matches. The beginning of `mode` decides how
// an entry is handled: "metallic..." is a plating, anything else a base paint.
const std::vector<PaintItem>& PaintItems() {
    static const std::vector<PaintItem> items = {
        {"FULL-BODY PAINT", "fullBody", nullptr, "WideBody", 1000},
        {"RIM PAINT", "singlePart", &TheManager::rimMat, "Rim", 300},
        {"CALIPER PAINT", "singlePart", &TheManager::caliperMat, "Caliper", 50},
        {"SPOILER PAINT", "singlePart", &TheManager::spoilerMat, "Spoiler", 100},
        {"ROOF SCOOP PAINT", "singlePart", &TheManager::roofScoopMat, "RoofScoop", 100},
        {"HOOD PAINT", "singlePart", &TheManager::hoodMat, "Hood", 100},
        {"ROOF PAINT", "singlePart", &TheManager::roofMat, "Roof", 100},
        {"TRUNK LID PAINT", "singlePart", &TheManager::bagMat, "TrunkLid", 100},
        {"WIDE BODY PAINT", "singlePart", &TheManager::wideBodyMat, "WideBody", 150},
        {"REAR BUMPER PAINT", "singlePart", &TheManager::backBumperMat, "RearBumper", 100},
        {"FRONT BUMPER PAINT", "singlePart", &TheManager::frontBumperMat, "FrontBumper", 100},
        {"DOORS PAINT", "singlePart", &TheManager::doorMat, "Doors", 100},
        {"SIDE SKIRTS PAINT", "singlePart", &TheManager::sidePanelMat, "SideSkirts", 100},
        {"HOOD INLET PAINT", "singlePart", &TheManager::hoodInletMat, "HoodInlet", 100},
        {"FULL-BODY METAL", "metallicFull", nullptr, "WideBody", 50},
        {"RIMS METAL", "metallicSingle", &TheManager::rimMat, "Rim", 10},
        {"SPOILER METAL", "metallicSingle", &TheManager::spoilerMat, "Spoiler", 5},
        {"ROOF SCOOP METAL", "metallicSingle", &TheManager::roofScoopMat, "RoofScoop", 5},
        {"HOOD METAL", "metallicSingle", &TheManager::hoodMat, "Hood", 10},
        {"ROOF METAL", "metallicSingle", &TheManager::roofMat, "Roof", 10},
        {"TRUNK LID METAL", "metallicSingle", &TheManager::bagMat, "TrunkLid", 10},
        {"WIDE BODY METAL", "metallicSingle", &TheManager::wideBodyMat, "WideBody", 10},
        {"REAR BUMPER METAL", "metallicSingle", &TheManager::backBumperMat, "RearBumper", 10},
        {"FRONT BUMPER METAL", "metallicSingle", &TheManager::frontBumperMat, "FrontBumper", 10},
        {"DOORS METAL", "metallicSingle", &TheManager::doorMat, "Doors", 10},
        {"SIDE SKIRTS METAL", "metallicSingle", &TheManager::sidePanelMat, "SideSkirts", 10},
        {"HOOD INLET METAL", "metallicSingle", &TheManager::hoodInletMat, "HoodInlet", 10},
    };
    return items;
}
// Keys are per car, so the same paint item reads different values after the current car changes.
std::string CarKeyOf(const std::string& name) {
    return CarKey(TheManager::currentCar, name);
}
}  // namespace

// Maps a menu item to the manager's own list of variants. Null means the item is not a body part,
// and SelectBodyPart then leaves all state as it was.
TuningManager::ObjectList* TuningManager::BodyPartList(const std::string& item) {
    if (item == "REAR BUMPERS") return &backBumpers;
    if (item == "FRONT BUMPERS") return &frontBumpers;
    if (item == "SIDE SKIRTS") return &sidePanels;
    if (item == "WIDE BODIES") return &wideBodies;
    if (item == "HOODS") return &hoods;
    if (item == "ROOF SCOOPS") return &roofScoops;
    if (item == "SPOILERS") return &spoilers;
    return nullptr;
}

// Any name not tested here yields the spoiler's id, so call it only with an item that BodyPartList
// has accepted. A new body part needs an entry in both functions.
static const std::string& InstalledIdOf(const std::string& item) {
    if (item == "REAR BUMPERS") return TheManager::currentBackBumperID;
    if (item == "FRONT BUMPERS") return TheManager::currentFrontBumperID;
    if (item == "SIDE SKIRTS") return TheManager::currentSidePanelID;
    if (item == "WIDE BODIES") return TheManager::currentWideBodyID;
    if (item == "HOODS") return TheManager::currentHoodID;
    if (item == "ROOF SCOOPS") return TheManager::currentRoofScoopID;
    return TheManager::currentSpoilerID;
}

// Builds one dot per variant under the strip. The list gets its full length first, so dot n keeps
// index n even if a dot cannot be created.
void TuningManager::MakeDots(size_t count) {
    selectorDots.assign(count, ObjectRef{});
    if (!selectorDot || !partSelectorDots) return;
    for (size_t n = 0; n < count; ++n) {
        SceneObject* dot = engine::Instantiate(selectorDot.Get(), &partSelectorDots->transform());
        if (!dot) continue;
        dot->SetActive(true);
        // Dots run downwards from 0: with a distance of 80, dot 2 lies at y = -160.
        dot->transform().SetLocalPosition(
            Vec3(0.0f, -static_cast<float>(static_cast<int>(n) * dotDistance), 0.0f));
        dot->transform().SetLocalScale(Vec3(1.0f));
        selectorDots[n] = dot;
    }
}

// Opens a body part list on the variant the car has now. The list is copied into
// currentShowingArray, which SelectorArrow and UpdateShowingPart then step through.
void TuningManager::SelectBodyPart(const std::string& item) {
    ObjectList* list = BodyPartList(item);
    if (!list) return;
    TweenCameraFor(item);
    currentShowingArray = *list;
    currentOperationType = "selectingAlt";
    if (item == "WIDE BODIES" && currentPartKeeper && !currentPartKeeper->wheelPositions.empty() &&
        currentPartKeeper->wheelPositions[0]) {
        // Wheel 0's x is noted before any step through the wide bodies, because those steps shift
        // the wheels.
        installedWheelWidthX = currentPartKeeper->wheelPositions[0]->transform().GetLocalPosition().x;
    }
    MakeDots(list->size());
    const std::string& installed = InstalledIdOf(item);
    for (size_t n = 0; n < list->size(); ++n) {
        SceneObject* variant = (*list)[n].Get();
        if (!variant) continue;
        const auto* props = variant->GetComponent<PartProperties>();
        // A variant without PartProperties can never count as installed and is hidden.
        const bool isInstalled = props && props->partNo == installed;
        variant->SetActive(isInstalled);
        // Both numbers start out equal. SelectorArrow later compares them, so coming back to this
        // variant brings back the installed mark.
        if (isInstalled) currentArrayNumber = currentArrayNumberToRemember = static_cast<int>(n);
    }
    // This needs the number found by the loop above. An index outside the list or a body without
    // WideBodyProperties leaves the width unchanged.
    if (item == "WIDE BODIES") {
        const int n = currentArrayNumber;
        if (n >= 0 && n < static_cast<int>(list->size()) && (*list)[static_cast<size_t>(n)]) {
            if (const auto* w = (*list)[static_cast<size_t>(n)]->GetComponent<WideBodyProperties>()) {
                currentWideBodyWidth = w->width;
            }
        }
    }
}

// "RIMS" only opens the list of categories. A category item starts rim editing on all four wheels;
// any other text is ignored.
void TuningManager::SelectRimCategory(const std::string& item) {
    if (item == "RIMS") {
        TweenCameraFor(item);
        SwapToSubList(rimButtonsParent.Get(), rimButtons);
        return;
    }
    const RimCategory* category = nullptr;
    for (const RimCategory& c : kRimCategories) {
        if (item == c.item) category = &c;
    }
    if (!category) return;
    TweenCameraFor(item);
    rimEditing = true;
    Show(rimSizeSetterParent, true);
    currentRimSizeLevel = getRimSizeLevel(TheManager::currentTireSizeID);
    SetActiveRimSizeButtons();
    SetRimSizeSlider();
    // The rim on show is hidden before PointShowingRimsAt runs, because currentRimArrayNumber is
    // an index into the lists as they stand now. Done later, it could hide the wrong rim and leave
    // the old one visible.
    for (ObjectList* rims : {&showingRimsFL, &showingRimsFR, &showingRimsRL, &showingRimsRR}) {
        if (currentRimArrayNumber >= 0 && currentRimArrayNumber < static_cast<int>(rims->size())) {
            Show((*rims)[static_cast<size_t>(currentRimArrayNumber)], false);
        }
    }
    selectedRimType = category->type;
    PointShowingRimsAt(selectedRimType);
    // The templates are the instances on the front-left wheel: each carries the rim's part data.
    currentShowingArray = showingRimsFL;
    MakeDots(currentShowingArray.size());
    SetRimSize(TheManager::currentTireSizeID);
    for (size_t n = 0; n < currentShowingArray.size(); ++n) {
        SceneObject* rim = currentShowingArray[n].Get();
        const auto* props = rim ? rim->GetComponent<PartProperties>() : nullptr;
        // Id and type must both match, so a rim of another category with the same id is not taken
        // for the installed one.
        if (props && props->partNo == TheManager::currentRimID &&
            selectedRimType == TheManager::currentRimType) {
            currentArrayNumber = currentRimArrayNumber = currentArrayNumberToRemember = static_cast<int>(n);
        }
    }
    // In a category other than the installed one, browsing starts at the first rim while the
    // installed number is kept. If rim 3 of "Street" is installed and "Racing" is opened, 0 is
    // shown and 3 is remembered. SelectorArrow compares the types too, so number 3 of "Racing" is
    // not marked as installed.
    if (selectedRimType != TheManager::currentRimType) {
        currentArrayNumber = 0;
        currentArrayNumberToRemember = currentRimArrayNumber;
    }
    // Each wheel has its own list and its own length check, so a shorter list on one wheel is
    // skipped without stopping the others.
    for (ObjectList* rims : {&showingRimsFL, &showingRimsFR, &showingRimsRL, &showingRimsRR}) {
        if (currentArrayNumber < static_cast<int>(rims->size()))
            Show((*rims)[static_cast<size_t>(currentArrayNumber)], true);
    }
}

namespace {
// Puts a slider at a value (its change notification updates the setter as a drag would).
void SetSlider(const engine::Ref<SceneObject>& o, float value) {
    if (auto* slider = o ? o->GetComponent<widgets::WidgetProgressBar>() : nullptr) slider->SetValue(value);
}
void RefreshPercentage(const engine::Ref<SliderPercentage>& p) {
    if (SliderPercentage* label = p.Get()) label->UpdateLabel();
}
}  // namespace

// Sets up the view for a visual item. Items are tried in turn as sub-lists, paints and platings,
// window tints, LEDs and vinyls; the first match returns, and an unknown item changes nothing. For
// paints and tints the setter is filled from the values saved for the current car, so the controls
// open on what the car has.
void TuningManager::SelectVisual(const std::string& item) {
    auto swap = [&](const ObjectRef& parent, const ObjectList& buttons) {
        SwapToSubList(parent.Get(), buttons);
    };
    if (item == "BASE PAINT") {
        TweenCameraFor(item);
        return swap(bodyPaintingButtonsParent, bodyPaintingButtons);
    }
    if (item == "VINYLS") return swap(vinylButtonsParent, vinylButtons);
    if (item == "WINDOW TINT") return swap(windowsButtonsParent, windowsButtons);
    if (item == "METAL PLATING") return swap(metalPlatingButtonsParent, metalPlatingButtons);

    TuningColorSetter* setter = tuningColorSetter.Get();
    for (const PaintItem& p : PaintItems()) {
        if (item != p.item) continue;
        TweenCameraFor(item);
        const float softness = engine::Prefs::GetFloat(CarKeyOf(PaintKeyName(p.part, Keys::kSoftness)));
        // The inverse of ColorSoftnessSetter: a stored 0.875 puts the slider at 0.5.
        SetSlider(softnessSlider, (softness - 0.75f) * 4.0f);
        // Tests for the prefix, so it takes in both "metallicFull" and "metallicSingle".
        if (std::string(p.mode).rfind("metallic", 0) == 0) {
            // A plating: its finish buttons set the colour, show the softness slider and price it.
            if (setter) {
                setter->paintingType = p.mode;
                // Full-body entries have no material, and the setter's previous one stays in
                // place; the painting type tells the two cases apart.
                if (p.material) setter->materialToSet = *p.material;
                // Written after the slider was moved, so the setter ends up with the stored
                // softness itself and not the value worked back from the slider.
                setter->softness = softness;
                setter->metallic = engine::Prefs::GetFloat(CarKeyOf(PaintKeyName(p.part, Keys::kMetallic)));
            }
            Show(metallicParent, true);
            // Only the base price is kept, as the final one depends on the finish:
            // MetallicButton::OnClick multiplies it and fills currentPrice.
            currentMetalPrice = p.price;
            return;
        }
        // A full-body paint has no material of its own, so its starting colour is read from the
        // wide body material.
        const std::shared_ptr<engine::Material> m = p.material ? *p.material : TheManager::wideBodyMat;
        if (setter) {
            setter->paintingType = p.mode;
            if (p.material) setter->materialToSet = *p.material;
            setter->colorToSet = m ? m->color : engine::Color(1.0f);
            setter->softness = softness;
            setter->metallic = 0.0f;  // a base paint is never metallic
        }
        Show(colorSetterParent, true);
        Show(softnessSlider, true);
        if (setter) setter->SetThumpPositions();
        // The label reads the slider, so it is refreshed after SetSlider has placed it.
        RefreshPercentage(softnessPercentage);
        currentPrice = TheManager::paintPrice(p.price);
        return;
    }
    // `second` is for tints that cover two materials, as the side windows do; it goes into the
    // setter's `mattwo`. `key` names the saved colour whose alpha the slider starts from.
    struct Tint {
        const char* item;
        const char* mode;
        std::shared_ptr<engine::Material>* material;
        std::shared_ptr<engine::Material>* second;
        const char* key;
        int price;
    };
    // The full tint covers several windows but needs one starting value, and takes it from the
    // front window's colour.
    static const Tint kTints[] = {
        {"FULL WINDOW TINT", "windows", nullptr, nullptr, Keys::kCurrentFrontWindowColor, 200},
        {"FRONT WINDOW TINT", "windowsSingle", &TheManager::frontWindowMat, nullptr,
         Keys::kCurrentFrontWindowColor, 100},
        {"REAR WINDOW TINT", "windowsSingle", &TheManager::backWindowMat, nullptr,
         Keys::kCurrentRearWindowColor, 100},
        {"SIDE WINDOW TINT", "windowsSide", &TheManager::sideWindowMat, &TheManager::sideBackWindowMat,
         Keys::kCurrentSideWindowColor, 100},
    };
    for (const Tint& tint : kTints) {
        if (item != tint.item) continue;
        TweenCameraFor(item);
        if (setter) {
            setter->paintingType = tint.mode;
            if (tint.material) setter->materialToSet = *tint.material;
            if (tint.second) setter->mattwo = *tint.second;
        }
        // Only the alpha of the saved colour is used. Alpha 0.5 puts the slider at 0.55, and
        // WindowTransparencySetter divides by 1.1 to return to 0.5.
        const float a = PrefsCodec::GetColor(CarKeyOf(tint.key)).a;
        SetSlider(windowTintSlider, a * 1.1f);
        // Set after the slider for the same reason as the softness above: the stored alpha has the
        // last word over the slider's rounded result.
        if (setter) setter->transparency = a;
        Show(colorSetterParent, true);
        if (setter) setter->SetThumpPositions();
        Show(windowTintSlider, true);
        RefreshPercentage(windowTintPercentage);
        currentPrice = TheManager::paintPrice(tint.price);
        return;
    }
    // The LEDs stand apart from the paint table because they also switch objects: the LED parent
    // replaces the car's shadow, and carLedsEditing records that this view is open.
    if (item == "LEDS") {
        TweenCameraFor(item);
        if (setter) {
            setter->paintingType = "carLed";
            setter->materialToSet = TheManager::carLedMat;
            setter->colorToSet = TheManager::carLedMat ? TheManager::carLedMat->color : engine::Color(1.0f);
        }
        currentOperationType = "selectingAlt";
        Show(colorSetterParent, true);
        if (setter) setter->SetThumpPositions();
        currentPrice = TheManager::paintPrice(500);
        Show(carLedParent, true);
        Show(carShadowParent, false);
        carLedsEditing = true;
        return;
    }
    // `cache` points at the manager's list for this type, and `rememberInstalled` says whether the
    // vinyl on the car may show the installed mark.
    struct VinylList {
        const char* item;
        const char* type;
        std::vector<std::shared_ptr<engine::Texture>>* cache;
        int price;
        bool rememberInstalled;
    };
    // Not static, unlike the tint table: the entries hold addresses of this manager's own members,
    // which a later manager would not share.
    const VinylList kVinyls[] = {{"LEGENDARY VINYLS", "Legendary", &legendaryVinyls, 1000, true},
                                 {"PLAIN VINYLS", "Plain", &paintableVinyls, 800, false},
                                 {"CAMOUFLAGE VINYLS", "Camouflage", &camouflageVinyls, 1000, true}};
    for (const VinylList& v : kVinyls) {
        if (item != v.item) continue;
        TweenCameraFor(item);
        // Textures are loaded the first time a type is opened and reused afterwards. An empty
        // result is not remembered, so the next opening tries again.
        if (v.cache->empty())
            *v.cache = engine::AssetStore::LoadAll<engine::Texture>(std::string("Vinyls/") + v.type + "/");
        if (v.cache->empty())
            engine::Log::Error(std::string("TuningManager: no vinyls in Vinyls/") + v.type + "/");
        currentShowingTextures = *v.cache;
        MakeDots(currentShowingTextures.size());
        currentTextureSelectingType = "Vinyls";
        if (setter) {
            setter->transparency = 1.0f;
            setter->paintingType = "vinyl";
            setter->colorToSet = engine::Color(1.0f, 1.0f, 1.0f, 1.0f);
        }
        Show(colorSetterParent, true);
        if (setter) setter->SetThumpPositions();
        currentPrice = TheManager::paintPrice(v.price);
        // No list index equals -1000, so unless the loop below replaces it, each step offers the
        // install. Plain vinyls always stay in that state, even the one already on the car.
        currentArrayNumberToRemember = -1000;
        if (TheManager::currentVinylType == v.type) {
            // The vinyl on the car stays; an unknown stored name falls back to the first texture.
            currentArrayNumber = 0;
            for (size_t n = 0; n < currentShowingTextures.size(); ++n) {
                if (currentShowingTextures[n] &&
                    currentShowingTextures[n]->name == TheManager::currentVinylID) {
                    currentArrayNumber = static_cast<int>(n);
                    if (v.rememberInstalled) currentArrayNumberToRemember = static_cast<int>(n);
                }
            }
        } else {
            // A vinyl of another type, or none, is on the car: the first texture of this list goes
            // on at once as a preview, with the colour controls hidden.
            currentArrayNumber = 0;
            UpdateShowingTexture();
            Show(colorSetterParent, false);
        }
        Show(selectorDotsParent, true);
        if (partSelectorDots) {
            // Placed directly, without a tween, since the list has only just opened. The strip
            // rises by as much as the chosen dot lies below it, which brings that dot to 0.
            partSelectorDots->transform().SetLocalPosition(
                Vec3(0.0f, static_cast<float>(currentArrayNumber * dotDistance), 0.0f));
        }
        return;
    }
}

// Lists the installed package and those above it, and starts on the installed one. Items without a
// performance level are ignored.
void TuningManager::SelectPerformance(const std::string& item) {
    const int* level = PerformanceLevelOf(item);
    if (!level) return;
    TweenCameraFor(item);
    const int installed = *level;
    currentOperationType = "selectingAlt";
    selectedPerformanceLevel = installed;
    adjustedPerformanceArrayNumber = installed;
    // Here the number counts rows from the installed package, not package levels; SelectorArrow
    // adds selectedPerformanceLevel to get the level.
    currentArrayNumber = currentArrayNumberToRemember = 0;
    packageObjects.clear();
    const auto prefab = engine::AssetStore::LoadPrefab("MenuObjects/PerformancePackage");
    // With 5 packages and level 2 installed there are three rows, for packages 2, 3 and 4. At the
    // highest level only the installed row is left.
    for (int row = 0; row < packageCount - installed; ++row) {
        const int k = row + installed;
        SceneObject* o =
            prefab ? engine::Instantiate(
                         *prefab, selectorPackagesParent ? &selectorPackagesParent->transform() : nullptr)
                   : nullptr;
        // A row that could not be created still takes its place, so that index and row stay in
        // step.
        packageObjects.emplace_back(o);
        if (!o) continue;
        o->transform().SetLocalPosition(Vec3(0.0f, -(packageDistance * static_cast<float>(row)), 0.0f));
        auto* props = o->GetComponent<PerformancePackageProperties>();
        if (!props) continue;
        if (props->packageNumberLabel) props->packageNumberLabel->SetText(std::to_string(k));
        if (props->packageNameLabel) props->packageNameLabel->SetText(PackageSelectorName(k));
        Show(props->installedParent, row == 0);
        Show(props->lockedParent, PackageLocked(row, k));
    }
    SetPerformancePackageNames(installed);
    // The first row is already owned, so the cost starts at 0.
    if (costLabel) costLabel->SetText(engine::Format::N0(0));
}

// ---- Variant stepping ---------------------------------------------------------------------------------

void TuningManager::SelectorUp() {
    // Up goes to the lower index, as variants are laid out downwards. PartSelector sets the
    // direction itself and calls SelectorArrow directly.
    currentDirection = -1;
    SelectorArrow();
}

void TuningManager::SelectorDown() {
    currentDirection = 1;
    SelectorArrow();
}

// Makes one step in currentDirection and brings the car, the strip, the price and the install
// marks into line with it. What a step means depends on currentTuningType. The number is changed
// first, since the update methods called from here work out the previous variant from it.
void TuningManager::SelectorArrow() {
    currentArrayNumber += currentDirection;
    // The install button and the price appear together, and the installed mark appears only when
    // both are hidden.
    const auto marks = [&](bool installed) {
        Show(installButton, !installed);
        Show(costParent, !installed);
        Show(installedSprite, installed);
    };
    if (currentTuningType == "BodyParts") {
        if (currentArrayNumber < 0 || currentArrayNumber >= static_cast<int>(currentShowingArray.size())) {
            engine::Log::Warning("TuningManager: variant step outside the list; ignored");
            // The step is taken back: in a list of 4, going on from number 3 gives 4 and returns
            // to 3. Without this the next step would start from outside the list.
            currentArrayNumber -= currentDirection;
            return;
        }
        if (partSelectorDots) {
            tween::TweenArgs a;
            a.time = 0.5f;
            a.isLocal = true;
            tween::Tween::MoveTo(partSelectorDots.Get(),
                                 Vec3(0.0f, static_cast<float>(currentArrayNumber * 80), 0.0f), a);
        }
        SceneObject* shown = currentShowingArray[static_cast<size_t>(currentArrayNumber)].Get();
        const auto* props = shown ? shown->GetComponent<PartProperties>() : nullptr;
        if (rimEditing) {
            UpdateShowingRim();
            // Rim prices are shown as stored, while other body parts go through
            // TheManager::partPrice.
            if (costLabel && props) costLabel->SetText(engine::Format::N0(props->price));
        } else {
            UpdateShowingPart();
            if (costLabel && props)
                costLabel->SetText(engine::Format::N0(TheManager::partPrice(props->price)));
        }
        // The remembered number belongs to the installed rim's category, so in another category an
        // equal number says nothing and the rim is always offered.
        if (rimEditing && TheManager::currentRimType != selectedRimType) {
            marks(false);
        } else {
            marks(currentArrayNumber == currentArrayNumberToRemember);
        }
        if (clickAudioSource && bodyPartsSelectorClip)
            clickAudioSource->PlayOneShot(bodyPartsSelectorClip, 0.6f);
    }
    if (currentTuningType == "Visual") {
        if (partSelectorDots) {
            tween::TweenArgs a;
            a.time = 0.5f;
            a.isLocal = true;
            tween::Tween::MoveTo(partSelectorDots.Get(),
                                 Vec3(0.0f, static_cast<float>(currentArrayNumber * 80), 0.0f), a);
        }
        UpdateShowingTexture();
        marks(currentArrayNumber == currentArrayNumberToRemember);
        if (clickAudioSource && visualSelectorClip) clickAudioSource->PlayOneShot(visualSelectorClip);
    }
    if (currentTuningType == "Performance") {
        StartCoroutine(KeepUnlockDisabled());
        // With level 2 installed, row 1 is package 3.
        const int k = selectedPerformanceLevel + currentArrayNumber;
        adjustedPerformanceArrayNumber = k;
        SetPerformancePackageNames(k);
        if (performanceSelectorBoxesParent) {
            tween::TweenArgs a;
            a.time = 0.4f;
            a.isLocal = true;
            a.ease = tween::EaseType::EaseInOutCubic;
            // Row n lies n distances below the parent, so raising the parent by the same amount
            // brings the chosen row to 0.
            tween::Tween::MoveTo(performanceSelectorBoxesParent.Get(),
                                 Vec3(0.0f, static_cast<float>(currentArrayNumber) * packageDistance, 0.0f),
                                 a);
        }
        const bool locked = PackageLocked(currentArrayNumber, k);
        auto* install = installButton ? installButton->GetComponent<widgets::WidgetButton>() : nullptr;
        if (locked) {
            // Package 3 needs level 5, so the label shows leagues[5]. The range check covers
            // packages whose result falls outside the league list.
            const int required = 2 * k - 1;  // the event level that opens the package
            if (performanceRequiredLevelLabel && required >= 0 && required < TheManager::kLeagueCount) {
                performanceRequiredLevelLabel->SetText(TheManager::leagues[static_cast<size_t>(required)]);
                // The league's own colour; before the hub has started once in this run there are none.
                if (required < static_cast<int>(TheManager::leagueLabelColors.size()))
                    performanceRequiredLevelLabel->color =
                        TheManager::leagueLabelColors[static_cast<size_t>(required)];
            }
            Show(performanceLockedInfoParent, true);
            Show(performanceUnlockedInfoParent, false);
            if (install) install->SetButtonEnabled(false);
            Show(costParent, false);
            if (unlockPerformanceDiamondLabel)
                unlockPerformanceDiamondLabel->SetText(std::to_string((k + 1) * (k + 1)));
            if (unlockButton) unlockButton->SetButtonEnabled(true);
            for (const ObjectRef& icon : leagueIcons) Show(icon, false);
            // Icons begin with package 2: package 3 shows icon 1, and lower packages show none.
            if (k - 2 >= 0 && k - 2 < static_cast<int>(leagueIcons.size()))
                Show(leagueIcons[static_cast<size_t>(k - 2)], true);
        } else {
            Show(performanceLockedInfoParent, false);
            Show(performanceUnlockedInfoParent, true);
            if (install) install->SetButtonEnabled(true);
            Show(costParent, true);
            SetPerformanceDashboard();
        }
        // Has to come after the lock branch, because the price depends on whether that branch has
        // just shown the locked panel. A locked package keeps its install button visible but
        // disabled, and shows no price.
        if (currentArrayNumber != currentArrayNumberToRemember) {
            Show(installButton, true);
            Show(installedSprite, false);
            Show(costParent, !(performanceLockedInfoParent && performanceLockedInfoParent->ActiveSelf()));
        } else {
            // Back on the installed row, this hides the price that the unlocked branch above has
            // just shown.
            marks(true);
        }
    }
    // Reached after each completed step, so the arrows are matched to the new number; a refused
    // body part step returns before this.
    DisableSelectorArrow();
    if (selectedAdvisorArrow && selectedAdvisorArrow->ActiveInHierarchy())
        selectedAdvisorArrow->SetActive(false);
}

// Swaps the variant on the car after a step. The old one is found by undoing currentDirection: at
// number 3 with direction 1, variant 2 is hidden. Both values must therefore still be those of the
// step just made.
void TuningManager::UpdateShowingPart() {
    const int previous = currentArrayNumber - currentDirection;
    const int count = static_cast<int>(currentShowingArray.size());
    if (previous >= 0 && previous < count) Show(currentShowingArray[static_cast<size_t>(previous)], false);
    if (currentArrayNumber < 0 || currentArrayNumber >= count) return;
    Show(currentShowingArray[static_cast<size_t>(currentArrayNumber)], true);
    if (currentPartsName != "WIDE BODIES") return;
    const auto width = [&](int n) {
        // An index outside the list, an empty entry or a body without a width counts as 0, so the
        // wheels are then placed as for no extra width.
        if (n < 0 || n >= count || !currentShowingArray[static_cast<size_t>(n)]) return 0.0f;
        const auto* w = currentShowingArray[static_cast<size_t>(n)]->GetComponent<WideBodyProperties>();
        return w ? w->width : 0.0f;
    };
    const float f = TheManager::widthFactorForWideBodies;
    currentWideBodyWidth = width(currentArrayNumber);
    // The wheels get the difference between the two bodies, not the full width. With a factor of
    // 0.5, going from width 0.1 to 0.3 passes 0.15 - 0.05 = 0.1, and stepping back passes -0.1, so
    // repeated steps do not add up to a drift.
    MoveWheelsAlongX(currentWideBodyWidth * f - width(previous) * f);
}

// Puts the chosen vinyl on the body as a preview. It relies on currentTextureSelectingType, which
// SelectVisual sets when a vinyl list is opened; with any other value it does nothing.
void TuningManager::UpdateShowingTexture() {
    if (currentTextureSelectingType != "Vinyls") return;
    if (colorSetterParent) {
        // Number 0 has no colour controls and the other numbers do, so they are switched only when
        // a step crosses between the two.
        const bool active = colorSetterParent->ActiveInHierarchy();
        if (!active && currentArrayNumber != 0) colorSetterParent->SetActive(true);
        if (active && currentArrayNumber == 0) colorSetterParent->SetActive(false);
    }
    if (currentArrayNumber < 0 || currentArrayNumber >= static_cast<int>(currentShowingTextures.size()))
        return;
    const std::shared_ptr<engine::Texture>& texture =
        currentShowingTextures[static_cast<size_t>(currentArrayNumber)];
    // The vinyl has to run across the whole body, so each of these panels gets the same texture.
    // Materials that are null are skipped.
    for (const auto& m : {TheManager::backBumperMat, TheManager::frontBumperMat, TheManager::sidePanelMat,
                          TheManager::wideBodyMat, TheManager::doorMat, TheManager::hoodMat,
                          TheManager::roofMat, TheManager::bagMat}) {
        if (m) m->SetTexture("_OverlayMainTex", texture);
    }
    if (TuningColorSetter* setter = tuningColorSetter.Get()) {
        // The setter's colour starts afresh with each vinyl, so a colour picked for one does not
        // carry over to the next. ApplyColor comes last, to work with the new value.
        setter->color = engine::Vec4(0.0f, 0.0f, 1.0f, 1.0f);
        setter->SetThumpPositions();
        setter->ApplyColor();
    }
}
