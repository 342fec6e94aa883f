// The car showroom: set-up, browsing, look mode, the market overlay and the music.
#include "garage/CarShopManager.h"

#include "core/AdvertServices.h"
#include "core/CarAssembly.h"
#include "core/Keys.h"
#include "core/MarketParent.h"
#include "core/PartKeeperSimple.h"
#include "core/StockCarProperties.h"
#include "core/TheManager.h"
#include "garage/CameraRotateAroundObject.h"
#include "garage/MenuHelpers.h"
#include "platform/effects/BlurEffect.h"
#include "platform/engine/AssetStore.h"
#include "platform/engine/Format.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Light.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/MeshRenderer.h"
#include "platform/engine/render/Texture.h"
#include "platform/sky/DayNightSky.h"
#include "platform/widgets/WidgetButton.h"
#include "platform/widgets/WidgetLabel.h"

using engine::Color;
using engine::Prefs;
using engine::QuatOps;
using engine::SceneObject;
using engine::Vec3;

KESTREL_REGISTER(CarShopManager) {
    KESTREL_FIELDS(
        CarShopManager, i, partsPosition, wheelPositions, stockTireSizeIDtemp, stockTireTypetemp,
        stockRimIDtemp, carIDtemp, carPositions, carPositions2, turnTable, turnTable2, stockCarProperties,
        pos, currentCarNumber, currentDirection, rightArrow, leftArrow, carBodyMaterials, currentCarID,
        currentCash, currentPrice, currentCar, uiRootObject, priceLabel, purchaseButtonLabel, purchaseButton,
        purchasedColor, purchasableColor, purchasedParent, deliverButton, enteredCarID, accelerationBar,
        topSpeedBar, handlingBar, nitroBar, offroadBar, electricIcon, lockedParent, requiredLevelLabel,
        lookButton, lookBackButton, cameraPivot, mainCamera, glossiness, metallic, startFader, clickedCount,
        passingTime, cameraAroundButton, cameraRotatePivot, lookMenuParent, cameraCenter, todSky, intro, loop,
        backgroundMusicSource, secondaryLight, mainButtonsParent, leagueIcons, prevLeagueLevel, eventLevel,
        directionalLight, blurEffect, cashLabel, diamondLabel, cupLabel, playerNameLabel, leagueIconPosition,
        leagueIcon, carTypeLabel, drivelineLabel, fuelTypeLabel, weightLabel, renderedTextureObject,
        confirmationParent, confirmationPivot, confirmationPriceLabel, confirmationCashLabel, purchasedPivot,
        vortex, deliverLockedSprite, notEnoughCashParent, notEnoughCashPivot, rewardedVideoAskPivot,
        rewardedAdSuccesParent, youNeedLabel, rewardedVideoButton, priceParent, unlockNowButton,
        unlockDiamondLabel, unlockConfirmationDiamondLabel, unlockBankDiamondLabel,
        unlockCarConfirmationParent, unlockedParent, unlockedPivot, unlockedVortex);
    KESTREL_METHODS(CarShopManager, UpdateShowingCar, SetActiveArrows, UpdateCashLabel, LookButton,
                    BackFromLook, OpenMarket, CloseMarket, DestroyFader, DisableFadePanel, PlayLoop,
                    requiredDiamondToUnlock, UnlockPrice, UnlockNowButton, UnlockNowNo, UnlockNowYes,
                    AskConfirmation, DisableConfirmation, PurchaseCar, DisableConfirmationAfterPurchase,
                    SendCarToGarage, CloseNotEnoughCash, DisableNotEnoughCash, ShowRewardedAdCash,
                    RewardVideoCash, CloseRewardSuccess);
}

KESTREL_REGISTER(CarShopArrowsButton) {
    KESTREL_FIELDS(CarShopArrowsButton, carShopManager, right, left);
    KESTREL_METHODS(CarShopArrowsButton, OnClick);
}

// The direction is left in the manager's currentDirection because UpdateShowingCar takes no
// argument. With both flags set, left wins as it is written last; with neither, the previous
// direction is used again.
void CarShopArrowsButton::OnClick() {
    if (!carShopManager) return;
    if (right) carShopManager->currentDirection = 1;
    if (left) carShopManager->currentDirection = -1;
    carShopManager->UpdateShowingCar();
}

KESTREL_REGISTER(PurchaseCarNoButton) {}
KESTREL_REGISTER(PurchaseCarConfirmationButton) {}

namespace {

std::string Player() {
    return Prefs::GetString(Keys::kCurrentPlayerName);
}
int CareerInt(const char* name) {
    return Prefs::GetInt(CareerKey(Player(), name));
}

void ScaleBar(SceneObject* bar, float value) {
    if (bar) bar->transform().SetLocalScale(Vec3(value, 1.0f, 1.0f));
}

void SetRendererEnabled(SceneObject* object, bool enabled) {
    if (!object) return;
    if (auto* renderer = object->GetComponent<engine::MeshRenderer>()) renderer->SetEnabled(enabled);
}

void Stand(SceneObject* car, SceneObject* anchor) {
    if (!car || !anchor) return;
    car->transform().SetParent(&anchor->transform(), true);
    car->transform().SetLocalPosition(engine::kVecZero);
}

// The shared rim, window and caliper materials in the colours of a record.
void PaintRimsAndWindows(const StockCarProperties& record) {
    // These materials are shared, so one call repaints every object that uses them, not one car.
    // That is why the colours are set again when another record comes into view.
    if (const auto& rim = TheManager::rimMat) {
        rim->color = record.stockRimColor;
        rim->SetFloat("_Metallic", record.stockRimMetallic);
        rim->SetFloat("_Glossiness", record.stockRimSoftness);
    }
    for (const auto* window : {&TheManager::backWindowMat, &TheManager::frontWindowMat,
                               &TheManager::sideWindowMat, &TheManager::sideBackWindowMat}) {
        if (*window) (*window)->color = record.stockWindowColor;
    }
}

}  // namespace

// ---- Set-up ---------------------------------------------------------------------------------------------

void CarShopManager::Awake() {
    // 1.-3.
    blurEffect = mainCamera ? mainCamera->GetComponent<effects::BlurEffect>() : nullptr;
    // This has to be known before the cars are built, because IsOpen compares it with a record's
    // required level. The league icon further down is loaded by it too. Cups give the league, and
    // the league gives the level.
    eventLevel = TheManager::currentEventLevel(TheManager::currentLeague(TheManager::currentCup()));
    TheManager::currentScene = kSceneName;
    menu::Show(startFader.Get());
    if (menu::NarrowScreen(mainCamera.Get()) && cameraPivot) {
        engine::Transform& p = cameraPivot->transform();
        p.SetLocalPosition(p.GetLocalPosition() + Vec3(0.0f, 0.0f, -0.75f));
    }
    TheManager::GetCurrentCarValues(1);
    // 4.-5.
    std::vector<std::shared_ptr<engine::Prefab>> records;
    // Every model is for sale but the test car every career starts with.
    const std::string testCarRecord = std::string(kStockFolder) + kTestCarID + "_PartsStock";
    // The order of this list becomes the index of cars, and so the browsing order. The test car
    // and prefabs that fail to load are left out here and take up no index.
    for (const std::string& path : engine::AssetStore::List(kStockFolder)) {
        if (path == testCarRecord) continue;
        if (auto prefab = engine::AssetStore::LoadPrefab(path)) records.push_back(prefab);
    }
    if (records.empty())
        engine::Log::Error(std::string("CarShopManager: no stock records in ") + kStockFolder);
    currentCarID = Prefs::GetString(CareerKey(Player(), Keys::kCurrentCarID));
    // The career status picks which model is shown first: above 1 it is the player's current car,
    // at 1 it is model 010 with delivery locked. For 0 or less neither branch runs and
    // enteredCarID keeps the value it already had.
    const int careerStatus = CareerInt(Keys::kCareerStatus);
    if (careerStatus > 1) {
        enteredCarID = currentCarID;
        menu::SetText(purchaseButtonLabel.Get(), "BUY MORE");
    } else if (careerStatus == 1) {
        enteredCarID = "010";
        menu::SetText(purchaseButtonLabel.Get(), "BUY");
        menu::SetButtonEnabled(deliverButton.Get(), false);
        menu::Show(deliverLockedSprite.Get());
    }
    // 6.-8.
    if (todSky) todSky->SetHour(TheManager::theGameHour);
    UpdateCashLabel();
    // One slot per record must exist before the loop, as BuildShowroomCar writes by index. A
    // record that fails to instantiate leaves its slot null, and RecordOf allows for that.
    cars.assign(records.size(), nullptr);
    for (i = 0; i < static_cast<int>(records.size()); ++i)
        BuildShowroomCar(i, records[static_cast<size_t>(i)]);
    SetActiveArrows();
    // 9.-11.
    for (const std::string& property : {std::string("_Glossiness"), std::string("_Metallic")}) {
        const float value = property == "_Glossiness" ? glossiness : metallic;
        for (const auto* m :
             {&TheManager::backBumperMat, &TheManager::frontBumperMat, &TheManager::sidePanelMat,
              &TheManager::wideBodyMat, &TheManager::doorMat, &TheManager::hoodMat, &TheManager::roofMat,
              &TheManager::bagMat, &TheManager::spoilerMat, &TheManager::hoodInletMat,
              &TheManager::roofScoopMat, &TheManager::caliperMat}) {
            if (*m) (*m)->SetFloat(property, value);
        }
    }
    SetRendererEnabled(turnTable2.Get(), false);
    if (directionalLight) {
        directionalLight->shadows =
            TheManager::currentGraphicsLevel() == 0 ? engine::LightShadows::None : engine::LightShadows::Soft;
    }
    // 12.-13.
    if (SceneObject* anchor = leagueIconPosition.Get()) {
        if (auto icon = engine::AssetStore::LoadPrefab("Misc/LeagueIcons/" + std::to_string(eventLevel))) {
            SceneObject* placed =
                menu::InstantiateChild(*icon, anchor->transform().GetPosition(), anchor->transform());
            leagueIcon = placed;
            if (placed) {
                placed->transform().SetLocalScale(Vec3(1.0f));
                if (placed->transform().ChildCount() > 0)
                    placed->transform().GetChild(0)->SetLocalScale(Vec3(0.8f));
            }
        }
    }
    menu::SetText(cashLabel.Get(), engine::Format::N0(CareerInt(Keys::kCash)));
    menu::SetText(cupLabel.Get(), engine::Format::N0(CareerInt(Keys::kCup)));
    menu::SetText(diamondLabel.Get(), engine::Format::N0(CareerInt(Keys::kDiamond)));
    menu::SetText(playerNameLabel.Get(), Player());
}

// Builds one model completely, shown or not, so that browsing only has to move, show and hide
// finished cars. The index must lie inside cars. The object is stored there before its parts are
// checked, so a record without a stock component or anchor still keeps its index, as an inactive
// object.
void CarShopManager::BuildShowroomCar(int index, const std::shared_ptr<engine::Prefab>& record) {
    SceneObject* anchor = carPositions.Get();
    const Vec3 at = anchor ? anchor->transform().GetPosition() : engine::kVecZero;
    SceneObject* car =
        engine::Instantiate(*record, at, QuatOps::Identity(), anchor ? &anchor->transform() : nullptr);
    if (!car) return;
    cars[static_cast<size_t>(index)] = car;
    StockCarProperties* stock = car->GetComponent<StockCarProperties>();
    const auto* keeper = car->GetComponent<PartKeeperSimple>();
    if (!stock || !keeper || !keeper->partsParentPosition) {
        engine::Log::Error("CarShopManager: " + record->Path() +
                           " has no stock record or parts anchor; not shown");
        car->SetActive(false);
        return;
    }
    stockCarProperties = stock;
    // 2.
    partsPosition = keeper->partsParentPosition;
    wheelPositions = keeper->wheelPositions;
    carIDtemp = stock->carID;
    stockTireSizeIDtemp = stock->stockTireSizeID;
    stockTireTypetemp = stock->stockTireType;
    stockRimIDtemp = stock->stockRimID;
    engine::Transform& parts = partsPosition->transform();
    pos = parts.GetPosition();
    // 3. The eight stock body parts.
    const std::string folder = "CarParts/" + carIDtemp;
    for (const char* part :
         {"/BackBumpers/000_bbp", "/FrontBumpers/000_fbp", "/Hoods/000_hp", "/Misc/Misc",
          "/SidePanels/000_spp", "/Windows/WindowsParent", "/WideBodies/000_wbp", "/Spoilers/000_spoilerp"}) {
        if (auto prefab = engine::AssetStore::LoadPrefab(folder + part))
            car_assembly::PlaceAtAnchor(prefab, parts);
    }
    // 4.-5. Rims (scaled by the tyre size), then tyres.
    const float d = TheManager::CurrentRimSize(stockTireSizeIDtemp);
    const auto rim = engine::AssetStore::LoadPrefab("Wheels/Rims/Stock/" + stockRimIDtemp);
    const auto tire = engine::AssetStore::LoadPrefab("Wheels/Tires/" + stockTireTypetemp + "/" +
                                                     stockTireSizeIDtemp + "_Tire");
    // The first pass places rims and the second tyres, on the same anchors. Either prefab may be
    // missing without stopping the other. At most four anchors are used, and a shorter list or an
    // empty entry just yields fewer wheels.
    for (int pass = 0; pass < 2; ++pass) {
        const auto& wheel = pass == 0 ? rim : tire;
        if (!wheel) continue;
        for (size_t k = 0; k < wheelPositions.size() && k < 4; ++k) {
            SceneObject* w = wheelPositions[k].Get();
            if (!w) continue;
            // Wheels 0 and 2 get no extra turn, while 1 and 3 are turned half round about the y
            // axis, so one prefab serves both facings.
            const engine::Quat turn = k % 2 == 0 ? QuatOps::Identity() : QuatOps::Euler(0.0f, 180.0f, 0.0f);
            SceneObject* placed = car_assembly::PlaceAt(wheel, w->transform(), turn);
            // Only the rim is scaled, and only across its diameter: with d at 1.1 it becomes 10 %
            // larger in y and z while its width along x stays the same. The tyre prefab was
            // already chosen by size.
            if (placed && pass == 0) placed->transform().SetLocalScale(Vec3(1.0f, d, d));
        }
    }
    // 6.
    if (auto shadow = engine::AssetStore::LoadPrefab("CarShadows/" + carIDtemp)) {
        engine::Instantiate(*shadow, car->transform().GetPosition(), QuatOps::Identity(), &car->transform());
    }
    // 7. Duplicate wide-body and front-window materials become the shared ones.
    const auto& wideBody = TheManager::wideBodyMat;
    const auto& frontWindow = TheManager::frontWindowMat;
    for (engine::MeshRenderer* renderer :
         partsPosition->GetComponentsInChildren<engine::MeshRenderer>(true)) {
        // This can only replace slots of renderers that exist, so it runs once the parts are in
        // place. The wide body is matched by shader alone, the front window by shader and colour,
        // so a slot with the same shader in another colour is left alone. Afterwards a change to
        // the shared material reaches this car too.
        for (auto& slot : renderer->sharedMaterials) {
            if (!slot) continue;
            if (wideBody && slot->GetShader() == wideBody->GetShader()) slot = wideBody;
            if (frontWindow && slot->GetShader() == frontWindow->GetShader() &&
                slot->color == frontWindow->color) {
                slot = frontWindow;
            }
        }
    }
    // 8. Stat bars from the record's stock values.
    TheManager::engineTorqueToSet = stock->stockTorque;
    TheManager::maxSpeedToSet = stock->stockTopSpeed;
    TheManager::steerHelperToSet = stock->stockHandling;
    TheManager::gearDelayToSet = stock->stockGearDelay;
    TheManager::currentEngineLevel = stock->stockEngineLevel;
    TheManager::currentTransmissionLevel = stock->stockTransmissionLevel;
    TheManager::currentGearLevel = stock->stockGearboxLevel;
    TheManager::currentNOSLevel = stock->stockNosLevel;
    TheManager::currentTurboLevel = stock->stockTurbochargerLevel;
    TheManager::currentSuperchargerLevel = stock->stockSuperchargerLevel;
    TheManager::currentSteeringLevel = stock->stockSteeringLevel;
    TheManager::currentTireLevel = stock->stockTireLevel;
    TheManager::currentSuspensionLevel = stock->stockSuspensionLevel;
    TheManager::currentBrakeLevel = stock->stockBrakeLevel;
    TheManager::currentECULevel = stock->stockECULevel;
    TheManager::currentOffroadAbility = stock->stockOffroadAbility;
    TheManager::electricLevel = stock->electricLevel;
    TheManager::GetNormalizedPerformanceValues(0);
    // The results are static as well and the next car built overwrites them, so they are copied to
    // the record at once. ShowStats later reads these copies instead of computing again.
    stock->stockAccelerationMenu = TheManager::normalizedAcceleration;
    stock->stockTopSpeedMenu = TheManager::normalizedTopSpeed;
    stock->stockHandlingMenu = TheManager::normalizedHandling;
    stock->stockNitroMenu = TheManager::normalizedNitro;
    stock->stockOffroadMenu = TheManager::normalizedOffroad;
    stock->stockTransmissionType = TheManager::defaultDrivelineTransmission();
    // 9. Only the entered model is shown.
    if (stock->carID != enteredCarID) {
        car->SetActive(false);
        return;
    }
    const auto plain = engine::AssetStore::Load<engine::Texture>("Vinyls/Plain/000");
    for (const auto& m : carBodyMaterials) {
        if (!m) continue;
        m->color = stock->stockColor;
        m->SetTexture("_OverlayMainTex", plain);
    }
    car->SetActive(true);
    currentCarNumber = index;
    ShowStats(*stock);
    PaintRimsAndWindows(*stock);
    const auto noSticker = engine::AssetStore::Load<engine::Texture>("WindowStickers/Texts/000");
    for (const auto* window :
         {&TheManager::frontWindowMat, &TheManager::sideWindowMat, &TheManager::backWindowMat}) {
        if (*window) (*window)->SetTexture("_OverlayMainTex", noSticker);
    }
    if (TheManager::caliperMat) TheManager::caliperMat->color = stock->stockCaliperColor;
    ShowRequiredLeague(*stock);
    if (IsOpen(*stock)) {
        menu::Hide(lockedParent.Get());
        menu::SetButtonEnabled(purchaseButton.Get(), true);
        menu::SetButtonEnabled(lookButton.Get(), true);
        menu::SetText(priceLabel.Get(), engine::Format::N0(stock->price));
        menu::Show(priceParent.Get());
    } else if (!menu::IsShowing(lockedParent.Get())) {
        menu::Show(lockedParent.Get());
        menu::SetButtonEnabled(purchaseButton.Get(), false);
        menu::SetButtonEnabled(lookButton.Get(), false);
        ShowRequiredLeague(*stock);
        menu::Hide(priceParent.Get());
        menu::SetText(unlockDiamondLabel.Get(), std::to_string(requiredDiamondToUnlock()));
    }
}

void CarShopManager::Start() {
    StartCoroutine(PlayLoop());
    menu::Hide(renderedTextureObject.Get());
    if (eventLevel == 0 && unlockNowButton) menu::Hide(unlockNowButton->gameObject());
}

void CarShopManager::Update() {
    // From here on the sky is the clock and the static hour follows it, so the time of day is
    // there for whatever reads theGameHour next. Without a sky the hour is left as it was.
    if (todSky) TheManager::theGameHour = todSky->GetHour();
    const float hour = TheManager::theGameHour;
    // The light is on at both ends of the day: at 5.0 and 18.0 it is on, at 12.0 off, and at
    // exactly 5.7 or 15.0 it is off as well.
    menu::SetActive(secondaryLight.Get(), hour < 5.7f || hour > 15.0f);
}

// ---- The shown car --------------------------------------------------------------------------------------

bool CarShopManager::IsOpen(const StockCarProperties& record) const {
    // Either the model is marked unlocked for this player or the league is high enough. With a
    // required level of 4, a player at event level 3 needs the unlocked entry, while at level 4
    // the entry no longer matters.
    return Prefs::GetInt(CarModelKey(Player(), record.carID, Keys::kUnlocked)) == 1 ||
           eventLevel >= record.requiredLevel;
}

StockCarProperties* CarShopManager::RecordOf(int n) const {
    if (n < 0 || n >= static_cast<int>(cars.size()) || !cars[static_cast<size_t>(n)]) return nullptr;
    return cars[static_cast<size_t>(n)]->GetComponent<StockCarProperties>();
}

void CarShopManager::ShowRequiredLeague(const StockCarProperties& record) {
    const int level = record.requiredLevel;
    // Leagues 1..10 have an icon each; another value is a damaged record, shown without an icon.
    if (level < 1 || level > TheManager::kLegendEventLevel) {
        engine::Log::Error("CarShopManager: car " + record.carID + " requires league " +
                           std::to_string(level) + ", outside 1..10; no league icon shown");
    }
    if (widgets::WidgetLabel* label = requiredLevelLabel.Get()) {
        // Level 0 passes this test although it was logged above, so it gets its name but no icon.
        // The test also guards the array: leagues must have an entry for each level from 0 to
        // kLegendEventLevel.
        if (level >= 0 && level <= TheManager::kLegendEventLevel)
            label->SetText(TheManager::leagues[static_cast<size_t>(level)]);
        if (level >= 0 && level < static_cast<int>(TheManager::leagueLabelColors.size())) {
            label->color = TheManager::leagueLabelColors[static_cast<size_t>(level)];
        }
    }
    // Icons are stored from index 0 while leagues count from 1, so league 1 uses leagueIcons[0]
    // and league 10 uses leagueIcons[9]. A league without an entry gives null.
    auto icon = [&](int league) -> SceneObject* {
        const int k = league - 1;
        return k >= 0 && k < static_cast<int>(leagueIcons.size()) ? leagueIcons[static_cast<size_t>(k)].Get()
                                                                  : nullptr;
    };
    // The old icon is hidden only on a real change; a second call for the same level, as the build
    // of a locked car can make, leaves the icon showing.
    if (prevLeagueLevel != level) menu::Hide(icon(prevLeagueLevel));
    menu::Show(icon(level));
    prevLeagueLevel = level;
}

void CarShopManager::ShowStats(const StockCarProperties& record) {
    ScaleBar(accelerationBar.Get(), record.stockAccelerationMenu);
    ScaleBar(topSpeedBar.Get(), record.stockTopSpeedMenu);
    ScaleBar(handlingBar.Get(), record.stockHandlingMenu);
    ScaleBar(nitroBar.Get(), record.stockNitroMenu);
    ScaleBar(offroadBar.Get(), record.stockOffroadMenu);
    menu::SetText(carTypeLabel.Get(), record.carType);
    menu::SetText(drivelineLabel.Get(), record.stockTransmissionType);
    menu::SetText(fuelTypeLabel.Get(), record.fuelType);
    menu::SetText(weightLabel.Get(), record.weight + " T");
    // The electric badge belongs to the electric models only.
    if (SceneObject* icon = electricIcon.Get()) icon->SetActive(record.electricLevel > 0);
}

void CarShopManager::SetActiveArrows() {
    // Both arrows are switched on before the ends are checked, so an arrow disabled at an earlier
    // position comes back. With five cars, position 4 disables the right arrow and position 0 the
    // left; a single car disables both.
    menu::SetButtonEnabled(rightArrow.Get(), true);
    menu::SetButtonEnabled(leftArrow.Get(), true);
    if (currentCarNumber + 1 >= static_cast<int>(cars.size()))
        menu::SetButtonEnabled(rightArrow.Get(), false);
    if (currentCarNumber <= 0) menu::SetButtonEnabled(leftArrow.Get(), false);
}

void CarShopManager::UpdateCashLabel() {
    menu::SetText(cashLabel.Get(), engine::Format::N0(CareerInt(Keys::kCash)));
    menu::SetText(diamondLabel.Get(), engine::Format::N0(CareerInt(Keys::kDiamond)));
}

// ---- Browsing -------------------------------------------------------------------------------------------

void CarShopManager::UpdateShowingCar() {
    // The new car is put on carPositions and the old one on carPositions2, then both turntables
    // slide for one second. For direction 1, turnTable starts at -10 and ends at 0 while
    // turnTable2 goes from 0 to 10; for direction -1 the signs are swapped.
    const int old = currentCarNumber;
    const int next = old + currentDirection;
    // The arrows at the ends are disabled, so this only refuses a call made past them.
    if (next < 0 || next >= static_cast<int>(cars.size())) {
        engine::Log::Warning("CarShopManager: no showroom car " + std::to_string(next) + " to browse to");
        SetActiveArrows();
        return;
    }
    const float dir = static_cast<float>(currentDirection);
    SetRendererEnabled(turnTable2.Get(), true);
    if (turnTable2) turnTable2->transform().SetLocalPosition(engine::kVecZero);
    if (turnTable) turnTable->transform().SetLocalPosition(Vec3(-10.0f * dir, 0.0f, 0.0f));
    Stand(cars[static_cast<size_t>(old)].Get(), carPositions2.Get());
    currentCarNumber = next;
    SceneObject* shown = cars[static_cast<size_t>(next)].Get();
    Stand(shown, carPositions.Get());
    menu::Show(shown);
    stockCarProperties = RecordOf(next);
    passingTime = 1.0f;
    menu::MoveLocalX(turnTable.Get(), 0.0f, passingTime);
    menu::MoveLocalX(turnTable2.Get(), 10.0f * dir, passingTime);
    SetActiveArrows();
    // These overlap on one timeline: at 0.5 s the colours change and the old car is hidden, at 0.7
    // s the price appears, and at 1 s the buttons return and the second table vanishes.
    // KeepArrowsDisabled comes after SetActiveArrows because it must override the arrows just
    // enabled, so that no second browse begins during the slide.
    StartCoroutine(ChangeColor());
    StartCoroutine(KeepArrowsDisabled(passingTime));
    StartCoroutine(DisableCar(old));
    StartCoroutine(UpdatePrice());
    StartCoroutine(DisableTurnTable());
}

engine::Routine CarShopManager::ChangeColor() {
    co_await engine::WaitSeconds{0.5f};
    // The record is looked up again after the wait. The body materials are one set for the whole
    // showroom, so the repaint is held back until about the moment DisableCar hides the old car,
    // instead of recolouring it in plain sight.
    const StockCarProperties* shown = RecordOf(currentCarNumber);
    if (!shown) co_return;
    for (const auto& m : carBodyMaterials) {
        if (m) m->color = shown->stockColor;
    }
    // The caliper material keeps the colour of the first car shown.
    if (const StockCarProperties* record = stockCarProperties.Get()) PaintRimsAndWindows(*record);
}

engine::Routine CarShopManager::KeepArrowsDisabled(float waitTime) {
    for (const ButtonRef& b : {rightArrow, leftArrow, purchaseButton, lookButton, unlockNowButton}) {
        menu::SetButtonEnabled(b.Get(), false);
    }
    co_await engine::WaitSeconds{waitTime};
    menu::SetButtonEnabled(rightArrow.Get(), true);
    menu::SetButtonEnabled(leftArrow.Get(), true);
    menu::SetButtonColor(purchaseButton.Get(), purchasableColor);
    menu::SetButtonEnabled(unlockNowButton.Get(), true);
    SetActiveArrows();
    if (const StockCarProperties* record = stockCarProperties.Get()) {
        const int purchased = Prefs::GetInt(CarModelKey(Player(), record->carID, Keys::kPurchased));
        menu::SetText(purchaseButtonLabel.Get(), purchased <= 0 ? "BUY" : "BUY MORE");
        const bool open = IsOpen(*record);
        menu::SetButtonEnabled(purchaseButton.Get(), open);
        menu::SetButtonEnabled(lookButton.Get(), open);
    }
    // Counted after the wait, so only finished changes of car count. The fiftieth asks for an
    // interstitial unless the game status is 2, and the counter goes back to 0 in both cases.
    if (++clickedCount == 50) {
        if (Prefs::GetInt(Keys::kGameStatus) != 2) AdvertServices::Get().ShowInterstitial();
        clickedCount = 0;
    }
}

engine::Routine CarShopManager::DisableCar(int carNumber) {
    co_await engine::WaitSeconds{0.5f};
    if (carNumber >= 0 && carNumber < static_cast<int>(cars.size())) {
        SceneObject* car = cars[static_cast<size_t>(carNumber)].Get();
        menu::Hide(car);
        // Once hidden, the old car goes back to the main anchor, halfway through the slide, so it
        // no longer hangs on the second anchor when that is used for the next car.
        Stand(car, carPositions.Get());
    }
    const StockCarProperties* record = stockCarProperties.Get();
    if (!record) co_return;
    ShowStats(*record);
    if (electricIcon && electricIcon->ActiveSelf()) TheManager::AlphaTweener(electricIcon.Get());
    if (IsOpen(*record)) {
        menu::Hide(lockedParent.Get());
    } else {
        ShowRequiredLeague(*record);
        // Going from one locked car to another leaves the panel as it is, without fading it again.
        // When it does have to appear, its alpha is set to 0 before it is shown, so that it does
        // not flash at full strength first.
        if (!menu::IsShowing(lockedParent.Get())) {
            menu::SetAlpha(lockedParent.Get(), 0.0f);
            menu::Show(lockedParent.Get());
            if (lockedParent) TheManager::AlphaTweener(lockedParent.Get());
        }
        menu::SetText(unlockDiamondLabel.Get(), std::to_string(requiredDiamondToUnlock()));
    }
}

engine::Routine CarShopManager::UpdatePrice() {
    // The question mark stands in while the cars move, so the old price is not taken for the new
    // car's. For a car that is not open the price parent is hidden and the label stays at the
    // question mark.
    menu::SetText(priceLabel.Get(), "?");
    co_await engine::WaitSeconds{0.7f};
    const StockCarProperties* shown = RecordOf(currentCarNumber);
    if (shown && IsOpen(*shown)) {
        menu::SetText(priceLabel.Get(), engine::Format::N0(shown->price));
        menu::Show(priceParent.Get());
    } else {
        menu::Hide(priceParent.Get());
    }
}

engine::Routine CarShopManager::DisableTurnTable() {
    // This wait equals the passingTime of 1 s set in UpdateShowingCar but is written separately;
    // if the slide is made longer, this has to grow with it, or the table disappears before it has
    // arrived.
    co_await engine::WaitSeconds{1.0f};
    SetRendererEnabled(turnTable2.Get(), false);
}

// ---- Look mode ------------------------------------------------------------------------------------------

void CarShopManager::LookButton() {
    menu::Show(cameraAroundButton.Get());
    if (rightArrow) menu::Hide(rightArrow->gameObject());
    if (leftArrow) menu::Hide(leftArrow->gameObject());
    menu::Show(lookMenuParent.Get());
    menu::MoveLocalZ(cameraCenter.Get(), -0.1f, 1.0f, true);
    menu::SetButtonEnabled(lookButton.Get(), false);
    if (lookButton) menu::Hide(lookButton->gameObject());
}

void CarShopManager::BackFromLook() {
    StartCoroutine(BackFromLookYield());
    menu::Hide(cameraAroundButton.Get());
    menu::Hide(lookMenuParent.Get());
    menu::MoveLocalZ(cameraCenter.Get(), -0.2f, 1.0f);
    if (SceneObject* pivot = cameraRotatePivot.Get()) {
        // The pivot is tweened to zero rotation while reset holds the orbit still; otherwise the
        // orbit's Update could keep pulling toward the last drag's target and fight the tween. The
        // next press on the orbit clears the flag.
        menu::RotateLocal(pivot, engine::kVecZero, 1.0f);
        if (auto* orbit = pivot->GetComponent<CameraRotateAroundObject>()) orbit->reset = true;
    }
}

engine::Routine CarShopManager::BackFromLookYield() {
    // The wait matches the 1 s camera and pivot moves started by BackFromLook, so the arrows and
    // the look button return only when the view is back in place.
    co_await engine::WaitSeconds{1.0f};
    if (rightArrow) menu::Show(rightArrow->gameObject());
    if (leftArrow) menu::Show(leftArrow->gameObject());
    SetActiveArrows();
    if (lookButton) menu::Show(lookButton->gameObject());
    menu::SetButtonEnabled(lookButton.Get(), true);
}

// ---- Market overlay and the rest ------------------------------------------------------------------------

void CarShopManager::OpenMarket() {
    // The overlay is opened before anything else changes: if this fails, no button has been hidden
    // and no blur or freeze begun, so the showroom carries on as it was.
    if (!MarketParent::Open(uiRootObject ? &uiRootObject->transform() : nullptr)) {
        engine::Log::Error("CarShopManager: the market overlay could not be opened; staying in the showroom");
        return;
    }
    menu::Hide(mainButtonsParent.Get());
    menu::Hide(notEnoughCashParent.Get());
    StartCoroutine(TheManager::IncreaseBlur(6.0f, 0.3f, blurEffect));
    // The freeze is given 0.31 s, just over the 0.3 s passed to the blur, so that the blur comes
    // first. The handle is kept because CloseMarket passes it to EndFreeze.
    freezeCo = StartCoroutine(FreezeFrame(0.31f));
}

engine::Routine CarShopManager::FreezeFrame(float time) {
    return menu::FreezeFrame(time, mainCamera, renderedTextureObject, &renderTexture);
}

void CarShopManager::CloseMarket() {
    menu::EndFreeze(*this, freezeCo, mainCamera.Get(), renderedTextureObject.Get(), blurEffect.Get());
    UpdateCashLabel();
    menu::Show(mainButtonsParent.Get());
    MarketParent::Close();
    SetActiveArrows();
}

void CarShopManager::DestroyFader() {
    if (startFader) SceneObject::Destroy(startFader.Get());
}

void CarShopManager::DisableFadePanel() {
    menu::Hide(startFader.Get());
}

engine::Routine CarShopManager::PlayLoop() {
    // A plain function that hands on the helper's routine; it has no co_await of its own, so the
    // caller must start the result, as Start does.
    return menu::PlayLoop(backgroundMusicSource, intro, loop);
}
