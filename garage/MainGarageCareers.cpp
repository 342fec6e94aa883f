// Careers and nicknames: the career list, new careers with their starting values and test car, the
// nickname checks, switching careers and the career panels.
#include <algorithm>
#include <cctype>

#include "core/Keys.h"
#include "core/PrefsCodec.h"
#include "core/TheManager.h"
#include "garage/MainGarageButtons.h"
#include "garage/MainGarageManager.h"
#include "garage/MenuHelpers.h"
#include "platform/engine/AssetStore.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Utf8.h"
#include "platform/widgets/Tweener.h"
#include "platform/widgets/WidgetButton.h"
#include "platform/widgets/WidgetInput.h"
#include "platform/widgets/WidgetLabel.h"

using engine::Color;
using engine::Prefs;
using engine::SceneObject;
using engine::Vec3;

namespace {

constexpr const char* kCareerRowAsset = "MenuObjects/CareerButton";
constexpr const char* kTakenNameWarning = "That name has already been taken! Pick a unique name.";

// Compares the names exactly, so "Bob" and "bob" count as two different careers.
bool NameTaken(const std::string& name) {
    const std::vector<std::string> names = PrefsCodec::GetStringArray(Keys::kPlayerNames);
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

// Returns the reason a nickname is refused, or an empty string when it is acceptable. An empty
// name also returns an empty string, so callers test for that case first and give their own
// message.
std::string MainGarageManager::NicknameRefusal(const std::string& name) {
    if (name.empty()) return "";
    // The empty name has to be dealt with beforehand, because all_of is true for an empty range.
    // The characters are taken as unsigned char since isspace is undefined for negative values,
    // which bytes of non-ASCII letters can be.
    if (std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isspace(c) != 0; }))
        return "Your nickname cannot be only spaces.";
    // Career keys are the nickname followed by the key: "Bob1" + "0..." and "Bob" + "10..." would meet.
    if (std::isdigit(static_cast<unsigned char>(name.back())) != 0)
        return "Your nickname cannot end in a digit.";
    // Counts characters, not bytes: in UTF-8 a letter such as "é" takes two bytes, and name.size()
    // would cut the limit short for such nicknames.
    if (engine::Utf8::Length(name) > static_cast<size_t>(kNicknameLimit))
        return "Your nickname can be at most " + std::to_string(kNicknameLimit) + " characters long.";
    return "";
}

// ---- Starting values ------------------------------------------------------------------------------------

void MainGarageManager::SetNewCareerValues(const std::string& playerName, bool firstCareer) {
    // Makes the new career the current one and writes its starting values. Values already stored
    // under the same name are overwritten, so whether the name is acceptable has to be settled
    // before this call.
    Prefs::SetString(Keys::kCurrentPlayerName, playerName);
    // CareerConfirmationYes and StartNewCareerEnumerator both pass false, so their careers start
    // with status 1. The first purchase in the car shop raises it to 2.
    if (!firstCareer) Prefs::SetInt(CareerKey(playerName, Keys::kCareerStatus), 1);
    // Has to be set before SetTestCar, which takes the player from here and not from a parameter;
    // otherwise the test car would be stored under the previous career.
    TheManager::currentPlayerName = playerName;
    SetTestCar();
    auto setInt = [&](const char* name, int value) { Prefs::SetInt(CareerKey(playerName, name), value); };
    auto setFloat = [&](const char* name, float value) {
        Prefs::SetFloat(CareerKey(playerName, name), value);
    };
    setInt(Keys::kCurrentLevel, 0);
    setInt(Keys::kCurrentEventLevel, 0);
    setInt(Keys::kCurrentEventLevelVisual, 0);
    setInt(Keys::kCash, 0);
    setInt(Keys::kDiamond, 0);
    setInt(Keys::kSP, 0);
    setFloat(Keys::kDriveKM, 0.0f);
    setInt(Keys::kLevelPoint, 0);
    setInt(Keys::kCup, 0);
    Prefs::SetString(CareerKey(playerName, Keys::kDistanceUnit), "KM");
    setFloat(Keys::kAudioVolume, 1.0f);
    setFloat(Keys::kCarViewDistanceMultiplier, 1.0f);
    setInt(Keys::kTotalWin, 1);
    setInt(Keys::kTotalLose, 1);
}

// Makes the test car the current car of the current player and writes its configuration with fixed
// values, except for the paint and window colours, which are members. The car is not added to the
// owned-car lists here.
void MainGarageManager::SetTestCar() {
    const std::string& player = TheManager::currentPlayerName;
    Prefs::SetString(CareerKey(player, Keys::kCurrentCarID), "080");
    Prefs::SetString(CareerKey(player, Keys::kCurrentCarNo), "0");
    // Player, model ID and car number, the same layout PurchaseCar uses: "Ann" gives "Ann0800".
    // The ID and number here must match the two values stored just above, or the current car would
    // point to settings that do not exist.
    const std::string car = player + "080" + "0";
    auto str = [&](const std::string& name, const char* value) {
        Prefs::SetString(CarKey(car, name), value);
    };
    auto num = [&](const std::string& name, float value) { Prefs::SetFloat(CarKey(car, name), value); };
    auto whole = [&](const std::string& name, int value) { Prefs::SetInt(CarKey(car, name), value); };
    auto colour = [&](const std::string& name, Color value) {
        PrefsCodec::SetColor(CarKey(car, name), value);
    };
    const Color white{1.0f, 1.0f, 1.0f, 1.0f};
    const Color clear{0.0f, 0.0f, 0.0f, 0.0f};

    // Body parts, wheels and the drivetrain base.
    str(Keys::kCurrentBackBumperID, "040");
    str(Keys::kCurrentFrontBumperID, "010");
    str(Keys::kCurrentHoodID, "010");
    str(Keys::kCurrentSidePanelID, "005");
    str(Keys::kCurrentWideBodyID, "020");
    num(Keys::kCurrentWideBodyWidth, 2.0f);
    str(Keys::kCurrentSpoilerID, "180");
    str(Keys::kCurrentRoofScoopID, "320");
    str(Keys::kCurrentTireSizeID, "030");
    str(Keys::kCurrentTireType, "Standard");
    str(Keys::kCurrentRimID, "220");
    str(Keys::kCurrentRimType, "Street");
    whole(Keys::kElectricLevel, 0);
    num(Keys::kStockTorque, 1500.0f);
    num(Keys::kStockTopSpeed, 190.0f);
    num(Keys::kStockHandling, 0.2f);
    num(Keys::kStockGearDelay, 0.3f);

    // Performance levels: installed, then the model's stock (NOS and brakes are one above stock).
    static constexpr std::array<const char*, 12> kParts = {
        "Engine",   "Transmission", "Gear",       "NOS",   "Turbo", "Supercharger",
        "Steering", "Tire",         "Suspension", "Brake", "ECU",   "FuelTank"};
    // Both rows follow kParts by position. They differ at the fourth entry, NOS, and at the tenth,
    // Brake, with 3 installed against 2 in stock.
    static constexpr std::array<int, 12> kCurrent = {2, 3, 2, 3, 2, 2, 3, 3, 3, 3, 2, 3};
    static constexpr std::array<int, 12> kStock = {2, 3, 2, 2, 2, 2, 3, 3, 3, 2, 2, 3};
    // The same key function serves both rows: without the flag it names the installed level, with
    // true the stock level.
    for (size_t n = 0; n < kParts.size(); ++n) whole(PerformanceLevelKeyName(kParts[n]), kCurrent[n]);
    for (size_t n = 0; n < kParts.size(); ++n) whole(PerformanceLevelKeyName(kParts[n], true), kStock[n]);

    // Paint, vinyl, windows and stickers.
    for (const char* part : {"RearBumper", "FrontBumper", "SideSkirts", "WideBody", "Doors", "Hood", "Roof",
                             "TrunkLid", "Spoiler", "HoodInlet", "RoofScoop"}) {
        colour(PaintKeyName(part, Keys::kColor), firstCarColor);
    }
    colour(PaintKeyName("Caliper", Keys::kColor), white);
    str(Keys::kCurrentVinylType, "Plain");
    str(Keys::kCurrentVinylName, "010");
    colour("CurrentVinylColor", white);
    // The keys are put together from the window's name: "SideBack" gives
    // "CurrentSideBackWindowColor". The sticker colours below are built in the same way.
    for (const char* window : {"Front", "Back", "Side", "SideBack"}) {
        colour(std::string("Current") + window + "WindowColor", clear);
    }
    for (const char* window : {"Front", "Back", "Side", "SideBack"}) {
        colour(std::string("Current") + window + "WindowStickerColor", white);
    }
    str(Keys::kCurrentFrontWindowStickerID, "010");
    str(Keys::kCurrentBackWindowStickerID, "010");
    str(Keys::kCurrentSideWindowStickerID, "000");
    str(Keys::kCurrentFrontWindowStickerType, "First");
    str(Keys::kCurrentBackWindowStickerType, "First");
    str(Keys::kCurrentSideWindowStickerType, "Texts");
    colour(PaintKeyName("Rim", Keys::kColor), white);
    str(Keys::kCurrentTireSideID, "010");

    // Paint finish: every softness, then every metallic, of the twelve parts; the rims their own.
    static constexpr std::array<const char*, 12> kFinishParts = {
        "Spoiler",    "Hood",        "Roof",  "RoofScoop",  "TrunkLid",  "WideBody",
        "RearBumper", "FrontBumper", "Doors", "SideSkirts", "HoodInlet", "Caliper"};
    // The eleven body parts and the caliper share one finish, 0.97 soft and not metallic. A car
    // bought in the shop stores a finish for the vinyl and the bar as well; the test car does not.
    for (const char* part : kFinishParts) num(PaintKeyName(part, Keys::kSoftness), 0.97f);
    for (const char* part : kFinishParts) num(PaintKeyName(part, Keys::kMetallic), 0.0f);
    num(PaintKeyName("Rim", Keys::kSoftness), 0.8f);
    num(PaintKeyName("Rim", Keys::kMetallic), 1.0f);

    // Window tint and the rest.
    colour(Keys::kCurrentFrontWindowColor, windowColor);
    colour(Keys::kCurrentRearWindowColor, windowColor);
    colour(Keys::kCurrentSideWindowColor, windowColor);
    str(Keys::kCurrentBuildType, "Street");
    num(Keys::kCurrentWeight, 1500.0f);
    num(Keys::kCurrentFuelTank, 40.0f);
    num(Keys::kCurrentSuspensionHeight, 0.2f);
    num(Keys::kCurrentPrestige, 5.0f);
    num(Keys::kCurrentCamber, 0.0f);
    str(Keys::kCurrentFrontWindowSticker, "000");
    str(Keys::kCurrentRearWindowSticker, "000");
    str(Keys::kCurrentSideWindowSticker, "000");
    num(Keys::kStockCarViewDistance, 1.4f);
    num(Keys::kCurrentCarAttraction, 20.0f);
    num(Keys::kCurrentCarPointMultiplier, 1.0f);
}

// Adds the name without looking for a duplicate. The list is what BuildCareerList shows and
// NameTaken searches, so a career left out of it could not be chosen and its name would still
// count as free.
void MainGarageManager::AddNewPlayerName(const std::string& newPlayerName) {
    std::vector<std::string> names = PrefsCodec::GetStringArray(Keys::kPlayerNames);
    names.push_back(newPlayerName);
    PrefsCodec::SetStringArray(Keys::kPlayerNames, names);
}

// ---- Input fields ---------------------------------------------------------------------------------------

void MainGarageManager::GetEnteredPlayerName() {
    // Copies the text into the member that the later steps work with; they do not look at the
    // field again. Without a field the last value stays.
    if (widgets::WidgetInput* field = playerNameInputBar.Get()) enteredPlayerName = field->GetValue();
}

void MainGarageManager::GetEnteredNewPlayerName() {
    if (widgets::WidgetInput* field = playerNameInputBarNew.Get()) enteredNewPlayerName = field->GetValue();
}

// ---- The first career -------------------------------------------------------------------------------------

void MainGarageManager::AskCareerConfirmation() {
    // Tested apart from NicknameRefusal, which returns an empty string for an empty name and would
    // let it pass.
    if (enteredPlayerName.empty()) {
        MainWarning(
            "You need to write your nickname into the field that shown by the arrow to start a career.");
        return;
    }
    // The refusal text is itself the warning shown to the player.
    if (const std::string refusal = NicknameRefusal(enteredPlayerName); !refusal.empty()) {
        MainWarning(refusal);
        return;
    }
    menu::FadeIn(careerConfirmation.Get());
    if (careerConfirmationPivot) TheManager::PositionTweener(careerConfirmationPivot.Get());
    menu::SetText(confirmationPlayerNameLabel.Get(), enteredPlayerName);
}

void MainGarageManager::DisableCareerConfirmation() {
    menu::Hide(careerConfirmation.Get());
}

void MainGarageManager::CareerConfirmationYes() {
    // The field may have been emptied since the question was asked; a career needs a name.
    if (enteredPlayerName.empty() || !NicknameRefusal(enteredPlayerName).empty()) {
        DisableCareerConfirmation();
        // Asking again runs the same checks on the changed name, so the player sees the warning
        // that fits instead of the question.
        AskCareerConfirmation();
        return;
    }
    // Comes first because the steps below rely on it: it sets TheManager::currentPlayerName, which
    // the name label shows, and stores the career's values.
    SetNewCareerValues(enteredPlayerName, false);
    AddNewPlayerName(enteredPlayerName);
    // Raises the game status from 1 to 2 and leaves a higher one alone. The member and the stored
    // value change together. The first car purchase later moves the stored status from 2 to 3.
    if (currentGameStatus == 1) {
        currentGameStatus = 2;
        Prefs::SetInt(Keys::kGameStatus, 2);
    }
    currentCareerStatus = 1;
    Prefs::SetInt(CareerKey(enteredPlayerName, Keys::kCareerStatus), 1);
    // The scene is not loaded again on this path, so the hub has to be brought from no career to a
    // running one by hand: arrows, name, locks, dashboard and status. StartNewCareerEnumerator
    // reloads the scene instead.
    menu::Show(mainButtonsAdvisorArrow.Get());
    menu::Show(freeroamAdvisorArrow.Get());
    menu::Show(playerNameParent.Get());
    menu::SetText(playerNameLabel.Get(), TheManager::currentPlayerName);
    // These four entries are locked as long as no career exists, and one has just been created.
    for (const ObjectRef& lock :
         {driveLockedSprite, progressLockedSprite, careersLockedSprite, bankLockedSprite}) {
        menu::Hide(lock.Get());
    }
    if (SceneObject* vortex = careerVortex.Get()) {
        TheManager::AlphaTweener(vortex);
        TheManager::ScaleTweener(vortex);
        TheManager::RotationTweener(vortex);
    }
    menu::Show(newCareerCreatedParent.Get());
    if (newCareerCreatedParent) TheManager::AlphaTweener(newCareerCreatedParent.Get());
    if (newCareerCreatedPivot) TheManager::PositionTweener(newCareerCreatedPivot.Get());
    menu::MoveWorldX(cameraCenter.Get(), 0.0f, 1.0f);
    DisableCareerConfirmation();
    menu::Show(careerDashboardParent.Get());
    menu::Hide(startCareerParent.Get());
    // Called after the starting values have been stored, so that the labels are refreshed for the
    // new career and not for the state before it.
    UpdateMainLabels();
    menu::Hide(noCareerParent.Get());
    menu::Show(careerStatusParent.Get());
    UpdateCareerStatus();
}

// Leaves the created panel with the test car message. DisableCareerCreatedParent closes the same
// panel without a message.
void MainGarageManager::CloseCareerCreatedParent() {
    OpenMessage(
        "  This is your test car to help you start driving. Complete the available challenges and drive to "
        "the Car Shop to buy your first car. Good luck!");
    menu::Hide(newCareerCreatedParent.Get());
}

void MainGarageManager::DisableCareerCreatedParent() {
    menu::Hide(newCareerCreatedParent.Get());
}

// ---- The career list and switching ------------------------------------------------------------------------

void MainGarageManager::BuildCareerList() {
    // Without a pivot there is nowhere to put the rows, so nothing is built or removed.
    SceneObject* pivot = switchCareerButtonsPivot.Get();
    if (!pivot) return;
    // A menu opened again lists the careers once, not once per opening.
    for (engine::Transform* row : std::vector<engine::Transform*>(pivot->transform().Children())) {
        if (row->gameObject()->GetComponent<SwitchCareerButton>()) SceneObject::Destroy(row->gameObject());
    }
    const std::shared_ptr<engine::Prefab> prefab = engine::AssetStore::LoadPrefab(kCareerRowAsset);
    if (!prefab) return;  // the store has named the missing asset
    const std::string current = Prefs::GetString(Keys::kCurrentPlayerName);
    // The member i counts the rows and has to start at 0 on each opening, otherwise the new list
    // would begin further down.
    i = 0;
    for (const std::string& name : PrefsCodec::GetStringArray(Keys::kPlayerNames)) {
        SceneObject* row =
            menu::InstantiateChild(*prefab, pivot->transform().GetPosition(), pivot->transform());
        // A failed instantiation ends the list; the rows already built stay usable.
        if (!row) break;
        // Rows hang 75 units apart below the pivot: the first at y 0, the third, with i = 2, at y
        // -150.
        row->transform().SetLocalPosition(Vec3(0.0f, -75.0f * static_cast<float>(i), 0.0f));
        if (auto* button = row->GetComponent<SwitchCareerButton>()) {
            button->careerName = name;
            menu::SetText(button->playerNameLabel.Get(), name);
            // The career being played is marked as current instead of offering a switch. Its hover
            // colour is made grey too, so the row does not light up under the pointer;
            // SwitchCareerButton ignores a click on it.
            if (name == current) {
                menu::Hide(button->switchSprite.Get());
                menu::Show(button->currentSprite.Get());
                if (auto* widgetButton = row->GetComponent<widgets::WidgetButton>()) {
                    const Color grey{0.5f, 0.5f, 0.5f, 1.0f};
                    widgetButton->hover = grey;
                    widgetButton->SetDefaultColor(grey);
                }
            }
        }
        ++i;
    }
}

void MainGarageManager::SwitchCareerConfirmation() {
    if (switchCareerConfirmation) TheManager::AlphaTweener(switchCareerConfirmation.Get());
    if (switchCareerPivot) TheManager::PositionTweener(switchCareerPivot.Get());
    menu::Show(switchCareerConfirmation.Get());
    // The name was put into switchToCareerName by the clicked row, and SwitchCareer will use the
    // same member.
    menu::SetText(switchCareerPlayerNameLabel.Get(), switchToCareerName);
}

engine::Routine MainGarageManager::SwitchCareer() {
    if (faderClose) TheManager::AlphaTweener(faderClose.Get());
    menu::Show(faderClose.Get());
    // Gives the fader one second to cover the screen before the scene is replaced. The wait is in
    // real seconds, so a slowed or stopped game time does not hold up the switch.
    co_await engine::WaitRealSeconds{1.0f};
    // The stored name and TheManager's copy must change together and before the load: some career
    // keys are built from the one, some from the other, and the reloaded hub is to find the new
    // career in both.
    Prefs::SetString(Keys::kCurrentPlayerName, switchToCareerName);
    TheManager::currentPlayerName = switchToCareerName;
    engine::SceneManager::LoadScene(kSceneName);
}

// ---- Further careers ------------------------------------------------------------------------------------

void MainGarageManager::AskNewCareerConfirmation() {
    // The checks run from the simple to the specific: empty, refused, already taken. The first
    // that fails gives its warning and ends the method, so the question opens for an acceptable
    // name alone.
    if (enteredNewPlayerName.empty()) {
        MainWarning("You need to write your nickname into the field to start a new career.");
        return;
    }
    if (const std::string refusal = NicknameRefusal(enteredNewPlayerName); !refusal.empty()) {
        MainWarning(refusal);
        return;
    }
    // Needed because starting a career writes its values over whatever is stored under that name.
    if (NameTaken(enteredNewPlayerName)) {
        MainWarning(kTakenNameWarning);
        return;
    }
    menu::FadeIn(newCareerConfirmationParent.Get());
    if (newCareerConfirmationPivot) TheManager::PositionTweener(newCareerConfirmationPivot.Get());
    menu::SetText(newCareerPlayerNameLabel.Get(), enteredNewPlayerName);
}

void MainGarageManager::StartNewCareer() {
    // The name is checked again: one changed after the question must not overwrite an existing career.
    if (enteredNewPlayerName.empty() || !NicknameRefusal(enteredNewPlayerName).empty() ||
        NameTaken(enteredNewPlayerName)) {
        // The question is closed before asking again. The repeated check fails for the same
        // reason, so the player is left with the warning and no open panel behind it.
        menu::Hide(newCareerConfirmationParent.Get());
        AskNewCareerConfirmation();
        return;
    }
    // Run as a coroutine because the fade has to play before the scene is loaded.
    StartCoroutine(StartNewCareerEnumerator());
}

engine::Routine MainGarageManager::StartNewCareerEnumerator() {
    if (faderClose) TheManager::AlphaTweener(faderClose.Get());
    menu::Show(faderClose.Get());
    co_await engine::WaitRealSeconds{1.0f};
    // Written after the fade and before the load. The new career is already the current one when
    // the hub starts again, so no label or panel has to be updated here.
    SetNewCareerValues(enteredNewPlayerName, false);
    AddNewPlayerName(enteredNewPlayerName);
    engine::SceneManager::LoadScene(kSceneName);
}

// ---- Dashboard info panel
// -----------------------------------------------------------------------------------

void MainGarageManager::OpenCareerDashboardInfo() {
    menu::Show(careerDashboardInfoParent.Get());
    SceneObject* pivot = careerDashboardInfoPivot.Get();
    if (pivot) TheManager::ScaleTweener(pivot);
    if (careerDashboardInfoParent) TheManager::AlphaTweener(careerDashboardInfoParent.Get());
    // The parent is shown and faded in even without a pivot; the steps below concern the pivot
    // alone.
    if (!pivot) return;
    // Closing turns this same tween round to shrink the panel, so opening has to set its ends back
    // to growing from 0.1 to 1.
    if (auto* scale = pivot->GetComponent<widgets::TweenScale>()) {
        scale->from = Vec3(0.1f);
        scale->to = Vec3(1.0f);
    }
    pivot->transform().SetLocalScale(Vec3(1.0f));
    menu::SetAlpha(pivot, 1.0f);
}

// Shrinks and fades the pivot but leaves the parent active, because hiding it at once would cut
// the animation off. DisableCareerDashboardInfo does the hiding.
void MainGarageManager::CloseCareerDashboardInfo() {
    SceneObject* pivot = careerDashboardInfoPivot.Get();
    if (!pivot) return;
    if (auto* scale = pivot->GetComponent<widgets::TweenScale>()) {
        // The ends are swapped before the tween is started, so the panel shrinks from full size to
        // a tenth.
        scale->from = Vec3(1.0f);
        scale->to = Vec3(0.1f);
    }
    TheManager::ScaleTweener(pivot);
    TheManager::AlphaTweener(pivot);
}

void MainGarageManager::DisableCareerDashboardInfo() {
    menu::Hide(careerDashboardInfoParent.Get());
}
