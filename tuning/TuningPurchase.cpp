// Buying, applying and saving; performance packages, their stat bars and unlocking; the rewarded video.
#include <map>

#include "core/Keys.h"
#include "core/PartKeeperSimple.h"
#include "core/PartProperties.h"
#include "core/PrefsCodec.h"
#include "core/RewardedAdTimer.h"
#include "core/TheManager.h"
#include "garage/MenuHelpers.h"
#include "platform/ads/Advertisement.h"
#include "platform/engine/Format.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/render/Texture.h"
#include "platform/widgets/WidgetButton.h"
#include "platform/widgets/WidgetLabel.h"
#include "platform/widgets/WidgetPanel.h"
#include "tuning/TuningColorSetter.h"
#include "tuning/TuningManager.h"

using engine::Prefs;
using engine::SceneObject;
using engine::Vec3;

namespace {
// Many scene references can be unset, so an empty one is skipped here and callers need no null
// test of their own. Enable and SetText follow the same rule.
void Show(const engine::Ref<SceneObject>& o, bool active) {
    if (SceneObject* s = o.Get()) s->SetActive(active);
}
void Enable(const engine::Ref<widgets::WidgetButton>& b, bool enabled) {
    if (widgets::WidgetButton* button = b.Get()) button->SetButtonEnabled(enabled);
}
void SetText(const engine::Ref<widgets::WidgetLabel>& label, const std::string& text) {
    if (widgets::WidgetLabel* l = label.Get()) l->SetText(text);
}
// Opens a panel that fades in from transparent.
void OpenPanel(const engine::Ref<SceneObject>& o) {
    // The alpha has to be zero before the object becomes active, otherwise the panel could appear
    // opaque before the tween starts. An object without a WidgetPanel is still activated and
    // handed to the tweener.
    SceneObject* s = o.Get();
    if (!s) return;
    if (auto* panel = s->GetComponent<widgets::WidgetPanel>()) panel->SetAlpha(0.0f);
    s->SetActive(true);
    TheManager::AlphaTweener(s);
}
// The key is built from the player name held at the moment of the call, so nothing here may cache
// it across a change of player.
std::string CareerKeyOf(const char* name) {
    return CareerKey(TheManager::currentPlayerName, name);
}
// Bound to the car current at the call: the same name gives another key after the player switches
// cars, which keeps each car's parts and paint apart.
std::string CarKeyOf(const std::string& name) {
    return CarKey(TheManager::currentCar, name);
}

// Ties one menu item to its stored level, its live level and its prices. The level is a plain
// pointer because TheManager holds it statically; the prices are a pointer to member because the
// table is shared while the arrays belong to a TuningManager instance.
struct PerformanceItem {
    const char* part;  // word of its level key
    int* level;
    std::array<int, 6> TuningManager::*prices;
};
// The map keys have to equal currentPartsName letter for letter, and they often differ from the
// stored word: "NITROUS OXIDE" saves its level under "NOS", "GEARBOX" under "Gear". Changing a
// stored word would detach levels already saved on the device.
const std::map<std::string, PerformanceItem>& PerformanceItems() {
    // Built on the first call and kept until the program ends, so the pointers that
    // FindPerformanceItem hands out stay valid.
    static const std::map<std::string, PerformanceItem> items = {
        {"ENGINE", {"Engine", &TheManager::currentEngineLevel, &TuningManager::enginePrices}},
        {"TRANSMISSION",
         {"Transmission", &TheManager::currentTransmissionLevel, &TuningManager::transmissionPrices}},
        {"GEARBOX", {"Gear", &TheManager::currentGearLevel, &TuningManager::gearboxPrices}},
        {"NITROUS OXIDE", {"NOS", &TheManager::currentNOSLevel, &TuningManager::nitroPrices}},
        {"TURBOCHARGER", {"Turbo", &TheManager::currentTurboLevel, &TuningManager::turbochargerPrices}},
        {"SUPERCHARGER",
         {"Supercharger", &TheManager::currentSuperchargerLevel, &TuningManager::superchargerPrices}},
        {"STEERING SYSTEM",
         {"Steering", &TheManager::currentSteeringLevel, &TuningManager::steeringSystemPrices}},
        {"TIRES", {"Tire", &TheManager::currentTireLevel, &TuningManager::tirePrices}},
        {"SUSPENSIONS",
         {"Suspension", &TheManager::currentSuspensionLevel, &TuningManager::suspensionPrices}},
        {"BRAKES", {"Brake", &TheManager::currentBrakeLevel, &TuningManager::brakePrices}},
        {"ECU", {"ECU", &TheManager::currentECULevel, &TuningManager::ecuPrices}},
    };
    return items;
}
// Returns nullptr for a name that is not a performance item, such as a paint or a bumper; callers
// must test for it before using the level or the prices.
const PerformanceItem* FindPerformanceItem(const std::string& item) {
    const auto& items = PerformanceItems();
    const auto it = items.find(item);
    return it == items.end() ? nullptr : &it->second;
}

// Body-part item names and the key of their part ID.
const std::map<std::string, const char*>& BodyPartKeys() {
    // ApplyChanges looks up currentPartsName here to decide which part ID to store. Rims are
    // absent because they need a type and a tire size as well and are saved separately.
    static const std::map<std::string, const char*> keys = {{"REAR BUMPERS", Keys::kCurrentBackBumperID},
                                                            {"FRONT BUMPERS", Keys::kCurrentFrontBumperID},
                                                            {"HOODS", Keys::kCurrentHoodID},
                                                            {"SIDE SKIRTS", Keys::kCurrentSidePanelID},
                                                            {"WIDE BODIES", Keys::kCurrentWideBodyID},
                                                            {"ROOF SCOOPS", Keys::kCurrentRoofScoopID},
                                                            {"SPOILERS", Keys::kCurrentSpoilerID}};
    return keys;
}
// Paint and metal items and the part word of their finish keys; nullptr for the whole body.
const std::map<std::string, const char*>& FinishParts() {
    // A nullptr value and a missing name mean different things: nullptr selects the whole body,
    // while a missing name sends ApplyChanges on to LEDs, vinyls and window tints. Paint and metal
    // of one part share a word, so whichever is bought later overwrites the other's keys.
    static const std::map<std::string, const char*> parts = {{"FULL-BODY PAINT", nullptr},
                                                             {"RIM PAINT", "Rim"},
                                                             {"CALIPER PAINT", "Caliper"},
                                                             {"SPOILER PAINT", "Spoiler"},
                                                             {"HOOD PAINT", "Hood"},
                                                             {"ROOF PAINT", "Roof"},
                                                             {"ROOF SCOOP PAINT", "RoofScoop"},
                                                             {"TRUNK LID PAINT", "TrunkLid"},
                                                             {"WIDE BODY PAINT", "WideBody"},
                                                             {"REAR BUMPER PAINT", "RearBumper"},
                                                             {"FRONT BUMPER PAINT", "FrontBumper"},
                                                             {"DOORS PAINT", "Doors"},
                                                             {"SIDE SKIRTS PAINT", "SideSkirts"},
                                                             {"HOOD INLET PAINT", "HoodInlet"},
                                                             {"FULL-BODY METAL", nullptr},
                                                             {"RIMS METAL", "Rim"},
                                                             {"SPOILER METAL", "Spoiler"},
                                                             {"HOOD METAL", "Hood"},
                                                             {"ROOF METAL", "Roof"},
                                                             {"ROOF SCOOP METAL", "RoofScoop"},
                                                             {"TRUNK LID METAL", "TrunkLid"},
                                                             {"WIDE BODY METAL", "WideBody"},
                                                             {"REAR BUMPER METAL", "RearBumper"},
                                                             {"FRONT BUMPER METAL", "FrontBumper"},
                                                             {"DOORS METAL", "Doors"},
                                                             {"SIDE SKIRTS METAL", "SideSkirts"},
                                                             {"HOOD INLET METAL", "HoodInlet"}};
    return parts;
}
// The parts that a whole-body finish writes. Rim and Caliper are left out, so buying a full-body
// paint keeps their stored finish. A new body part with its own finish keys has to be added here
// as well as in FinishParts.
constexpr const char* kBodyPartWords[] = {"RearBumper", "FrontBumper", "SideSkirts", "WideBody",
                                          "Doors",      "Hood",        "Roof",       "TrunkLid",
                                          "Spoiler",    "HoodInlet",   "RoofScoop"};

// Indexed by package number, 0 for stock up to 5 for ultimate. The range checks below use a
// literal 5, so both this table and kPackageLabels need all six entries in this order.
constexpr const char* kRowNames[] = {"STOCK", "STREET", "RACING", "PRO", "EXTREME", "ULTIMATE"};
constexpr const char* kPackageLabels[] = {"STOCK",       "STREET PACKAGE",  "RACING PACKAGE",
                                          "PRO PACKAGE", "EXTREME PACKAGE", "ULTIMATE PACKAGE"};
}  // namespace

// The result points at TheManager's live level, so writing through it changes the level for the
// whole game, not a copy. It is nullptr when the item has no performance level.
int* TuningManager::PerformanceLevelOf(const std::string& item) const {
    const PerformanceItem* p = FindPerformanceItem(item);
    return p ? p->level : nullptr;
}

// Applies the stored pointer to member to this instance, so the array returned is owned by this
// manager and must not outlive it. Index 0 is the stock package.
const std::array<int, 6>* TuningManager::PerformancePricesOf(const std::string& item) const {
    const PerformanceItem* p = FindPerformanceItem(item);
    return p ? &(this->*(p->prices)) : nullptr;
}

// ---- Purchase --------------------------------------------------------------------------------------------

void TuningManager::AskConfirmation() {
    // Opens either the confirmation or the not-enough-cash panel; no money moves until
    // ApplyChanges. For body parts the price is worked out here, while for paint and performance
    // currentPrice must already be set, the latter by SetPerformanceDashboard.
    currentCash = Prefs::GetInt(CareerKeyOf(Keys::kCash));
    // Leaving the screen is blocked while a question is open. DisableConfirmation and
    // DisableNotEnoughCash enable the button again, so each path out of here must open one of
    // their panels or restore the button itself.
    Enable(backButton, false);
    if (currentTuningType == "BodyParts") {
        // The sign is tested before the cast, since a negative index turned into size_t would
        // become a huge number. The slot itself may also be empty.
        const bool valid = currentArrayNumber >= 0 &&
                           currentArrayNumber < static_cast<int>(currentShowingArray.size()) &&
                           currentShowingArray[static_cast<size_t>(currentArrayNumber)];
        partProperties =
            valid
                ? currentShowingArray[static_cast<size_t>(currentArrayNumber)]->GetComponent<PartProperties>()
                : nullptr;
        // Without this exit currentPrice would still hold the price of an earlier item and that
        // sum would be offered. No panel opens on this path, so the back button is restored by
        // hand.
        if (!partProperties) {
            engine::Log::Error("TuningManager: the previewed variant has no part data; nothing to buy");
            Enable(backButton, true);
            return;
        }
        // A rim costs exactly what its part data says; other body parts have their price passed
        // through TheManager::partPrice first.
        currentPrice = rimEditing ? partProperties->price : TheManager::partPrice(partProperties->price);
        SetText(confirmationTitleLabel, "INSTALL ITEM");
    }
    if (currentTuningType == "Visual") SetText(confirmationTitleLabel, "APPLY PAINT");
    if (currentTuningType == "Performance") SetText(confirmationTitleLabel, "INSTALL ITEM");
    // Cash equal to the price is enough: 500 in the bank against a price of 500 goes to the
    // confirmation.
    if (currentCash < currentPrice) {
        OpenPanel(notEnoughCashParent);
        Show(bankAskPivot, true);
        // Shows the shortfall, not the price: 450 in the bank against 1200 gives 750. Cash is
        // widened to long long before the minus sign because the lowest int has no positive
        // counterpart in int.
        SetText(youNeedLabel, engine::Format::N0(engine::Mathf::AddSaturated(currentPrice, -static_cast<long long>(currentCash))));
        // The video offer lives in the same panel as the bank question. It starts hidden and takes
        // over only when the player declines in NotEnoughCashNo.
        Show(rewardedAdAskPivot, false);
        if (bankAskPivot) TheManager::PositionTweener(bankAskPivot.Get());
    } else {
        OpenPanel(confirmParent);
        if (confirmPivot) TheManager::PositionTweener(confirmPivot.Get());
        SetText(confirmationBankLabel, engine::Format::N0(currentCash));
        SetText(confirmationPriceLabel, engine::Format::N0(currentPrice));
    }
    if (installAdvisorArrow && installAdvisorArrow->ActiveInHierarchy())
        installAdvisorArrow->SetActive(false);
}

// Saves one part's color, softness and metallic value for the current car, under keys formed from
// the part word. It writes preferences only. Without a color setter the color is still saved, with
// softness and metallic at 0.
void TuningManager::WriteFinish(const char* part, engine::Color color) {
    const TuningColorSetter* setter = tuningColorSetter.Get();
    PrefsCodec::SetColor(CarKeyOf(PaintKeyName(part, Keys::kColor)), color);
    Prefs::SetFloat(CarKeyOf(PaintKeyName(part, Keys::kSoftness)), setter ? setter->softness : 0.0f);
    Prefs::SetFloat(CarKeyOf(PaintKeyName(part, Keys::kMetallic)), setter ? setter->metallic : 0.0f);
}

// The empty list is ruled out first because a random pick needs at least one element; with three
// clips the index is 0, 1 or 2.
void TuningManager::PlayInstallClip() {
    if (!installPartAudioSource || installPartClips.empty()) return;
    const int n = engine::Random::RangeExclusive(0, static_cast<int>(installPartClips.size()));
    installPartAudioSource->PlayOneShot(installPartClips[static_cast<size_t>(n)], 0.5f);
}

// Completes the purchase that AskConfirmation offered: it closes the question, checks the cash
// again, charges, and then saves according to currentTuningType. The item and price come from the
// manager's current fields, so they must not change between the question and the answer.
void TuningManager::ApplyChanges() {
    // Once per question: a second tap on yes (or a call with no question open) buys nothing.
    if (confirmParent && !confirmParent->ActiveSelf()) {
        engine::Log::Warning("TuningManager: no purchase question is open; nothing bought");
        return;
    }
    // Closing the panel before anything is charged is what makes the check above work: a second
    // tap finds confirmParent inactive and returns.
    DisableConfirmation();
    // Cash may have changed while the question was open (a reward, the bank): charge what is there now.
    currentCash = Prefs::GetInt(CareerKeyOf(Keys::kCash));
    if (currentCash < currentPrice) {
        // DisableConfirmation has just enabled the back button, but another panel now takes its
        // place, so it is disabled again until DisableNotEnoughCash runs.
        Enable(backButton, false);
        OpenPanel(notEnoughCashParent);
        Show(bankAskPivot, true);
        SetText(youNeedLabel, engine::Format::N0(engine::Mathf::AddSaturated(currentPrice, -static_cast<long long>(currentCash))));
        Show(rewardedAdAskPivot, false);
        return;
    }
    // Charges the balance read a few lines above: 5000 with a price of 1200 stores 3800. The label
    // then reads the stored value back, so the screen shows what was saved.
    Prefs::SetInt(CareerKeyOf(Keys::kCash), engine::Mathf::AddSaturated(currentCash, -static_cast<long long>(currentPrice)));
    SetText(cashLabel, engine::Format::N0(Prefs::GetInt(CareerKeyOf(Keys::kCash))));
    // One level point for every 10 spent. The cast comes before the division so that the fraction
    // survives: 1205 gives 120.5 points.
    TheManager::AddLevelPoints(static_cast<float>(currentPrice) / 10.0f);

    if (currentTuningType == "BodyParts") {
        // Marks the variant on show as the installed one, after which the install button gives way
        // to the installed sign.
        currentArrayNumberToRemember = currentArrayNumber;
        Show(installButton, false);
        Show(installedSprite, true);
        // Repeats the bounds and empty-slot test of AskConfirmation. When it fails, shown stays
        // nullptr and neither a part ID nor a rim is written.
        const bool valid = currentArrayNumber >= 0 &&
                           currentArrayNumber < static_cast<int>(currentShowingArray.size()) &&
                           currentShowingArray[static_cast<size_t>(currentArrayNumber)];
        const PartProperties* shown =
            valid
                ? currentShowingArray[static_cast<size_t>(currentArrayNumber)]->GetComponent<PartProperties>()
                : nullptr;
        const auto key = BodyPartKeys().find(currentPartsName);
        if (shown && key != BodyPartKeys().end()) {
            Prefs::SetString(CarKeyOf(key->second), shown->partNo);
            // Wide bodies also determine where the wheels sit, so the sideways offset of the
            // keeper's first wheel position is remembered along with the part. The list may be
            // empty or its first entry unset, hence the checks.
            if (currentPartsName == "WIDE BODIES" && currentPartKeeper &&
                !currentPartKeeper->wheelPositions.empty() && currentPartKeeper->wheelPositions[0]) {
                installedWheelWidthX = currentPartKeeper->wheelPositions[0]->transform().GetLocalPosition().x;
            }
        }
        // Type, ID and tire size are stored together because they describe one rim. TheManager's
        // copies are updated too, so the running game agrees with the preferences without loading
        // the car again.
        if (rimEditing && shown) {
            Prefs::SetString(CarKeyOf(Keys::kCurrentRimType), selectedRimType);
            Prefs::SetString(CarKeyOf(Keys::kCurrentRimID), shown->partNo);
            Prefs::SetString(CarKeyOf(Keys::kCurrentTireSizeID), selectedTireSizeID);
            TheManager::currentTireSizeID = selectedTireSizeID;
            // The bought rim is the installed one from now on: it shows as installed, not for sale.
            TheManager::currentRimType = selectedRimType;
            TheManager::currentRimID = shown->partNo;
            currentRimArrayNumber = currentArrayNumber;
            Show(costParent, false);
        }
        PlayInstallClip();
    }

    if (currentTuningType == "Visual") {
        // Two different colors come from the setter: PickedColor serves paints, tints, LEDs and
        // vinyls, while colorToSet serves metals. If there is no setter, both fall back to
        // Color(1.0f).
        const TuningColorSetter* setter = tuningColorSetter.Get();
        const engine::Color picked = setter ? setter->PickedColor() : engine::Color(1.0f);
        const engine::Color metal = setter ? setter->colorToSet : engine::Color(1.0f);
        const auto finish = FinishParts().find(currentPartsName);
        if (finish != FinishParts().end()) {
            // Paints and metals share the FinishParts table, so the name itself decides the color
            // source: "HOOD METAL" takes metal, "HOOD PAINT" takes picked.
            const bool isMetal = currentPartsName.find(" METAL") != std::string::npos;
            const engine::Color c = isMetal ? metal : picked;
            if (finish->second) {
                WriteFinish(finish->second, c);
            } else {
                // A whole-body item has no keys of its own. It is spread over the eleven parts, so
                // a part painted separately before loses its own finish, and one painted later
                // differs from the rest again.
                for (const char* part : kBodyPartWords) WriteFinish(part, c);
            }
        } else if (currentPartsName == "LEDS") {
            // The color alone is not enough: buying LEDs also sets the enabled flag for this car.
            PrefsCodec::SetColor(CarKeyOf(Keys::kCurrentCarLedColor), picked);
            Prefs::SetInt(CarKeyOf(Keys::kCarLedEnabled), 1);
        } else if (currentPartsName == "PLAIN VINYLS" || currentPartsName == "LEGENDARY VINYLS" ||
                   currentPartsName == "CAMOUFLAGE VINYLS") {
            // The last case needs no test of its own, since the enclosing condition admits only
            // these three names.
            const std::string type = currentPartsName == "PLAIN VINYLS"       ? "Plain"
                                     : currentPartsName == "LEGENDARY VINYLS" ? "Legendary"
                                                                              : "Camouflage";
            // Type, texture name and color are written as a set or not at all. If no texture is on
            // show the previously stored vinyl stays complete instead of mixing old and new
            // values.
            if (currentArrayNumber >= 0 &&
                currentArrayNumber < static_cast<int>(currentShowingTextures.size()) &&
                currentShowingTextures[static_cast<size_t>(currentArrayNumber)]) {
                Prefs::SetString(CarKeyOf(Keys::kCurrentVinylType), type);
                Prefs::SetString(CarKeyOf(Keys::kCurrentVinylName),
                                 currentShowingTextures[static_cast<size_t>(currentArrayNumber)]->name);
                PrefsCodec::SetColor(CarKeyOf("CurrentVinylColor"), picked);
                TheManager::GetCurrentCarValues(1);
            }
        } else if (currentPartsName == "FULL WINDOW TINT") {
            // Writes the same three keys that the single-window tints use, so a rear tint bought
            // afterwards replaces only the rear color and leaves front and side as they are.
            for (const char* key : {Keys::kCurrentFrontWindowColor, Keys::kCurrentRearWindowColor,
                                    Keys::kCurrentSideWindowColor}) {
                PrefsCodec::SetColor(CarKeyOf(key), picked);
            }
        } else if (currentPartsName == "FRONT WINDOW TINT") {
            PrefsCodec::SetColor(CarKeyOf(Keys::kCurrentFrontWindowColor), picked);
        } else if (currentPartsName == "REAR WINDOW TINT") {
            PrefsCodec::SetColor(CarKeyOf(Keys::kCurrentRearWindowColor), picked);
        } else if (currentPartsName == "SIDE WINDOW TINT") {
            PrefsCodec::SetColor(CarKeyOf(Keys::kCurrentSideWindowColor), picked);
        }
        if (installPartAudioSource && visualPaintClip) installPartAudioSource->PlayOneShot(visualPaintClip);
    }

    if (currentTuningType == "Performance") {
        // Two indexes are in play: adjustedPerformanceArrayNumber is the package level that gets
        // saved, while currentArrayNumber is the row on screen that gets marked as installed.
        if (const PerformanceItem* p = FindPerformanceItem(currentPartsName)) {
            Prefs::SetInt(CarKeyOf(PerformanceLevelKeyName(p->part)), adjustedPerformanceArrayNumber);
        }
        // The bought package is the installed row now.
        currentArrayNumberToRemember = currentArrayNumber;
        // Visits the whole list, not just the bought row, so that the mark on the formerly
        // installed row is switched off in the same pass.
        for (size_t n = 0; n < packageObjects.size(); ++n) {
            SceneObject* row = packageObjects[n].Get();
            if (auto* props = row ? row->GetComponent<PerformancePackageProperties>() : nullptr)
                Show(props->installedParent, static_cast<int>(n) == currentArrayNumber);
        }
        Show(installButton, false);
        Show(costParent, false);
        Show(installedSprite, true);
        PlayInstallClip();
    }
}

// Closes the question without buying and releases the back button. ApplyChanges uses it as its
// first step too, so nothing that cancels or resets the pending item belongs in here.
void TuningManager::DisableConfirmation() {
    Show(confirmParent, false);
    Enable(backButton, true);
}

// Counterpart of the not-enough-cash branches in AskConfirmation and ApplyChanges, both of which
// leave the back button disabled.
void TuningManager::DisableNotEnoughCash() {
    Show(notEnoughCashParent, false);
    Enable(backButton, true);
}

// Declining the bank leads to a second offer, the rewarded video, but only once the timer value
// has reached 1. In that case the parent panel stays open and the back button stays disabled;
// otherwise everything closes.
void TuningManager::NotEnoughCashNo() {
    if (RewardedAdTimer::value >= 1.0f) {
        OpenPanel(rewardedAdAskPivot);
        if (rewardedAdAskPivot) TheManager::PositionTweener(rewardedAdAskPivot.Get());
        Show(bankAskPivot, false);
    } else {
        DisableNotEnoughCash();
    }
}

// ---- Packages ------------------------------------------------------------------------------------------

std::string TuningManager::PackageSelectorName(int packNumber) {
    // Package 0 gives "STOCK" and 5 gives "ULTIMATE"; a number outside 0 to 5 gets the neutral
    // word instead of reading past the table.
    return packNumber >= 0 && packNumber <= 5 ? kRowNames[packNumber] : "PACKAGE";
}

void TuningManager::SetPerformancePackageNames(int packNumber) {
    // An out-of-range number leaves the label with its previous text.
    if (packNumber >= 0 && packNumber <= 5) SetText(performancePackNameLabel, kPackageLabels[packNumber]);
}

// The price is the square of the package number plus one: package 1 costs 4 diamonds, package 3
// costs 16 and package 5 costs 36. It follows the package now on show, so it changes as the player
// moves through the selector.
int TuningManager::requiredDiamondToUnlockPerformance() const {
    return (adjustedPerformanceArrayNumber + 1) * (adjustedPerformanceArrayNumber + 1);
}

// Stock, in row 0, is never locked. Other packages open in one of two ways: the career event level
// reaches the level required for k, or a 1 was stored by UnlockPerformancePackageYes. That stored
// unlock holds for one player, car, item and package, so it does not carry over to another car.
bool TuningManager::PackageLocked(int row, int k) const {
    if (row == 0) return false;
    if (TheManager::CareerEventLevel() >= TheManager::performancePackRequiredLevel(k)) return false;
    return Prefs::GetInt(PerformanceUnlockKey(TheManager::currentPlayerName, TheManager::currentCar,
                                              currentPartsName, k)) != 1;
}

// Draws the comparison between the selected level and the package on show. The bars are computed
// from TheManager's live state, so the level is switched twice, once before each set is filled.
// Afterwards the live level stays at the previewed package until RestoreStoredPerformanceLevel
// puts the saved one back.
void TuningManager::SetPerformanceDashboard() {
    const PerformanceItem* p = FindPerformanceItem(currentPartsName);
    if (p && adjustedPerformanceArrayNumber >= 0 && adjustedPerformanceArrayNumber < 6) {
        // With an unknown item or a package outside 0 to 5 the earlier price is kept, and the
        // label then shows that one.
        currentPrice = (this->*(p->prices))[static_cast<size_t>(adjustedPerformanceArrayNumber)];
    }
    SetText(costLabel, engine::Format::N0(currentPrice));
    // Has to come before SetPerformanceBars, and the second assignment between the two calls;
    // swapping them would make the present and the new bars trade places.
    if (p) *p->level = selectedPerformanceLevel;
    SetPerformanceBars();
    if (p) *p->level = adjustedPerformanceArrayNumber;
    SetDeltaPerformanceBars();
}

namespace {
// Common to the three bar sets below. The normalized values are refreshed first because callers
// may just have changed a level. Bars and labels are matched by position only, so the callers'
// lists must keep the order used here.
void FillBars(const std::array<engine::Ref<SceneObject>, 5>& bars,
              const std::array<engine::Ref<widgets::WidgetLabel>, 4>& labels) {
    TheManager::GetNormalizedPerformanceValues(1);
    const float values[] = {TheManager::normalizedAcceleration, TheManager::normalizedTopSpeed,
                            TheManager::normalizedHandling, TheManager::normalizedNitro,
                            TheManager::normalizedOffroad};
    for (size_t n = 0; n < bars.size(); ++n) {
        // Only the x scale carries the value: 0.6 draws a bar at 60 percent of its unscaled width.
        // Unset bars are skipped.
        if (bars[n]) bars[n]->transform().SetLocalScale(Vec3(values[n], 1.0f, 1.0f));
    }
    SetText(labels[0], TheManager::currentCarType);
    SetText(labels[1], TheManager::currentDriveline);
    SetText(labels[2], TheManager::currentFuelType);
    SetText(labels[3], engine::Format::RoundTrip(TheManager::currentWeight) + " T");
}
}  // namespace

void TuningManager::SetPerformanceBars() {
    FillBars({accelerationBarPerformance, topspeedBarPerformance, handlingBarPerformance, nitroBarPerformance,
              offroadBarPerformance},
             {carTypeLabelPerformance, drivelineLabelPerformance, fuelTypeLabelPerformance,
              weightLabelPerformance});
}

// Fills the second set of bars but the same four text labels as SetPerformanceBars. Called after
// it in the dashboard, it leaves the labels describing the previewed package.
void TuningManager::SetDeltaPerformanceBars() {
    FillBars({accelerationBarPerformanceNew, topspeedBarPerformanceNew, handlingBarPerformanceNew,
              nitroBarPerformanceNew, offroadBarPerformanceNew},
             {carTypeLabelPerformance, drivelineLabelPerformance, fuelTypeLabelPerformance,
              weightLabelPerformance});
}

void TuningManager::SetMenuPerformance() {
    FillBars({accelerationBarMenu, topspeedBarMenu, handlingBarMenu, nitroBarMenu, offroadBarMenu},
             {carTypeLabelMenu, drivelineLabelMenu, fuelTypeLabelMenu, weightLabelMenu});
}

// Asks before spending diamonds. A player with too few is sent to the market and sees no question;
// the actual payment happens in UnlockPerformancePackageYes.
void TuningManager::UnlockPerformancePackage() {
    const int diamonds = Prefs::GetInt(CareerKeyOf(Keys::kDiamond));
    if (diamonds < requiredDiamondToUnlockPerformance()) {
        OpenMarket();
        return;
    }
    OpenPanel(unlockPerformanceConfirmation);
    if (unlockPerformanceConfirmationPivot)
        TheManager::PositionTweener(unlockPerformanceConfirmationPivot.Get());
    // The selector is frozen while the question is open because the cost and the unlock key are
    // both derived again from the package number when the player agrees. Both answers have to
    // release these buttons.
    for (const auto& b : {unlockButton, backButton, performanceSelectorUpButton,
                          performanceSelectorDownButton, openMarketButton}) {
        Enable(b, false);
    }
    SetText(unlockConfirmDiamondBankLabel, engine::Format::N0(diamonds));
    SetText(unlockConfirmDiamondRequiredLabel, engine::Format::N0(requiredDiamondToUnlockPerformance()));
}

// Pays for the package and records the unlock, then brings the screen in line: locks hidden,
// buttons released, prices and bars redrawn. The diamonds are read again here instead of relying
// on the amount shown in the question.
void TuningManager::UnlockPerformancePackageYes() {
    const std::string diamondKey = CareerKeyOf(Keys::kDiamond);
    const int diamonds = Prefs::GetInt(diamondKey);
    if (diamonds < requiredDiamondToUnlockPerformance()) {
        // Only the confirmation calls this, and it opens with enough diamonds; a stray call spends none.
        engine::Log::Warning("TuningManager: not enough diamonds to unlock; nothing spent");
        UnlockPerformancePackageNo();
        return;
    }
    // With 40 diamonds and package 2, which costs 9, this stores 31. The flag written next uses
    // the key that PackageLocked reads, with the package number as k; the two must stay in step or
    // the package would remain locked after payment.
    Prefs::SetInt(diamondKey, engine::Mathf::AddSaturated(diamonds, -static_cast<long long>(requiredDiamondToUnlockPerformance())));
    Prefs::SetInt(PerformanceUnlockKey(TheManager::currentPlayerName, TheManager::currentCar,
                                       currentPartsName, adjustedPerformanceArrayNumber),
                  1);
    Show(unlockPerformanceConfirmation, false);
    if (installButton) {
        if (auto* b = installButton->GetComponent<widgets::WidgetButton>()) b->SetButtonEnabled(true);
    }
    Show(performanceLockedInfoParent, false);
    Show(performanceUnlockedInfoParent, true);
    // The lock sign belongs to the row on screen, hence currentArrayNumber here and not the
    // package number used for the key.
    if (currentArrayNumber >= 0 && currentArrayNumber < static_cast<int>(packageObjects.size()) &&
        packageObjects[static_cast<size_t>(currentArrayNumber)]) {
        if (auto* row = packageObjects[static_cast<size_t>(currentArrayNumber)]
                            ->GetComponent<PerformancePackageProperties>()) {
            Show(row->lockedParent, false);
        }
    }
    Enable(backButton, true);
    OpenPanel(unlockedParent);
    Enable(unlockButton, true);
    DisableSelectorArrow();
    Enable(openMarketButton, true);
    // Sets currentPrice for the unlocked package again, so the cost revealed below and the sum
    // AskConfirmation compares with the cash are the same.
    SetPerformanceDashboard();
    UpdateMainLabels();
    Show(costParent, true);
}

// Closes the question and releases the buttons without touching the diamonds. It also serves as
// the way out when UnlockPerformancePackageYes finds too few of them.
void TuningManager::UnlockPerformancePackageNo() {
    Show(unlockPerformanceConfirmation, false);
    Enable(backButton, true);
    Enable(unlockButton, true);
    DisableSelectorArrow();
    Enable(openMarketButton, true);
}

// Nothing but the notice needs closing, because UnlockPerformancePackageYes has already released
// the buttons behind it.
void TuningManager::CloseUnlocked() {
    Show(unlockedParent, false);
}

// ---- Rewarded video ------------------------------------------------------------------------------------

void TuningManager::ShowRewardedVideo() {
    // The result arrives later, when this manager may be gone. The callback therefore holds an
    // engine reference and tests it instead of capturing a bare this.
    ads::AdManager::Instance()->ShowRewardedVideo([self = engine::Ref<TuningManager>(this)](bool ok) {
        if (self) self->RewardVideo(ok);
    });
}

void TuningManager::ShowRewardedVideoTuning() {
    // Goes through Advertisement, which reports a result code, not a bool. Only Finished counts as
    // success, so any other outcome pays nothing.
    ads::Advertisement::Show(ads::Advertisement::kRewardedVideo,
                             [self = engine::Ref<TuningManager>(this)](ads::ShowResult r) {
                                 if (self) self->RewardVideoTuning(r == ads::ShowResult::Finished);
                             });
}

void TuningManager::ShowRewardedVideoNotEnoughCash() {
    ads::AdManager::Instance()->ShowRewardedVideo([self = engine::Ref<TuningManager>(this)](bool ok) {
        if (self) self->RewardVideoNotEnoughCash(ok);
    });
}

namespace {
// Adds 500 to the stored cash of the current player, disables the button that was used and
// restarts the cooldown that NotEnoughCashNo checks. Cash labels are not refreshed here; each
// caller does that afterwards.
void PayReward(TuningManager& m, const engine::Ref<widgets::WidgetButton>& button) {
    const std::string key = CareerKeyOf(Keys::kCash);
    menu::AddToStoredInt(key, 500);
    Show(m.rewardedSuccessParent, true);
    Enable(button, false);
    RewardedAdTimer::RestartCooldown();
}
}  // namespace

void TuningManager::RewardVideo(bool isSuccess) {
    if (!isSuccess) return;
    PayReward(*this, rewardedVideoButton);
    SetText(cashLabel, engine::Format::N0(Prefs::GetInt(CareerKeyOf(Keys::kCash))));
}

void TuningManager::RewardVideoTuning(bool isSuccess) {
    if (!isSuccess) return;
    PayReward(*this, rewardedVideoButtonTuning);
    SetText(cashLabel, engine::Format::N0(Prefs::GetInt(CareerKeyOf(Keys::kCash))));
}

// Pays like the other two handlers but also closes the not-enough-cash panel, which releases the
// back button. The purchase is not resumed: the player has to ask again, and AskConfirmation then
// reads the new balance.
void TuningManager::RewardVideoNotEnoughCash(bool isSuccess) {
    if (!isSuccess) return;
    PayReward(*this, rewardedVideoButtonTuning);
    SetText(cashLabel, engine::Format::N0(Prefs::GetInt(CareerKeyOf(Keys::kCash))));
    DisableNotEnoughCash();
}

// Ends a preview by reloading the level that ApplyChanges saved, so a package that was only looked
// at has no lasting effect. It acts on the item named by currentPartsName and must therefore run
// before that name changes.
void TuningManager::RestoreStoredPerformanceLevel() {
    if (const PerformanceItem* p = FindPerformanceItem(currentPartsName))
        *p->level = Prefs::GetInt(CarKeyOf(PerformanceLevelKeyName(p->part)));
}
