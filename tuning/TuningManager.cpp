#include "tuning/TuningManager.h"

#include "core/Keys.h"
#include "core/MarketParent.h"
#include "core/PartKeeperSimple.h"
#include "core/PartProperties.h"
#include "core/TheManager.h"
#include "freeroam/CarPartUtilities.h"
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
#include "platform/engine/render/Projector.h"
#include "platform/engine/render/RenderSettings.h"
#include "platform/engine/render/Texture.h"
#include "platform/sky/DayNightSky.h"
#include "platform/widgets/WidgetButton.h"
#include "platform/widgets/WidgetLabel.h"
#include "platform/widgets/WidgetProgressBar.h"
#include "platform/widgets/WidgetSprite.h"
#include "platform/widgets/WidgetTexture.h"
#include "tuning/TuningColorSetter.h"

using engine::Prefs;
using engine::SceneObject;
using engine::Vec3;

#define TM_FIELD(name) t.Field(#name, &TuningManager::name);
#define TM_METHOD(name) t.Method(#name, &TuningManager::name);

KESTREL_REGISTER(TuningManager) {
    // Scene data.
    TM_FIELD(cameraObject)
    TM_FIELD(cameraCenter)
    TM_FIELD(mainCamera)
    TM_FIELD(screenRatioPivot) TM_FIELD(partsPosition) TM_FIELD(bodyPartButtonsParent) TM_FIELD(rimButtonsParent) TM_FIELD(
        visualMainButtonsParent) TM_FIELD(bodyPaintingButtonsParent) TM_FIELD(vinylButtonsParent) TM_FIELD(windowsButtonsParent)
        TM_FIELD(metalPlatingButtonsParent) TM_FIELD(performanceButtonsParent) TM_FIELD(bodyPartButtons) TM_FIELD(
            rimButtons) TM_FIELD(visualMainButtons) TM_FIELD(bodyPaintingButtons) TM_FIELD(vinylButtons) TM_FIELD(windowsButtons)
            TM_FIELD(metalPlatingButtons) TM_FIELD(performanceButtons) TM_FIELD(bodyPartsLeftArrow) TM_FIELD(
                bodyPartsRightArrow) TM_FIELD(partNameLabel) TM_FIELD(selectorDot) TM_FIELD(dotDistance) TM_FIELD(PartButtonSpriteOne)
                TM_FIELD(PartButtonSpriteTwo) TM_FIELD(PartButtonSpriteDark) TM_FIELD(mainParent) TM_FIELD(
                    tuningParent) TM_FIELD(tuningStructureParent) TM_FIELD(selectorDotsParent) TM_FIELD(confirmParent)
                    TM_FIELD(partSelectorDots) TM_FIELD(selectButton) TM_FIELD(installButton) TM_FIELD(installButtonLabel) TM_FIELD(
                        installedSprite) TM_FIELD(installedSpriteLabel) TM_FIELD(selectorUpArrow) TM_FIELD(selectorDownArrow) TM_FIELD(upperBackground)
                        TM_FIELD(notEnoughCashParent) TM_FIELD(allButtonsScrollObject) TM_FIELD(cashLabel) TM_FIELD(costLabel) TM_FIELD(
                            costParent) TM_FIELD(buttonSprites) TM_FIELD(buttonNames) TM_FIELD(buttonSpriteParent)
                            TM_FIELD(buttonNameLabel) TM_FIELD(rightArrow) TM_FIELD(leftArrow) TM_FIELD(mainButtonsParent) TM_FIELD(
                                mainButtonsPivot) TM_FIELD(clickedSprite) TM_FIELD(tuningColorSetter) TM_FIELD(colorSetterParent) TM_FIELD(performanceInfoParent)
                                TM_FIELD(performanceLockedInfoParent) TM_FIELD(performanceUnlockedInfoParent) TM_FIELD(
                                    performancePackNameLabel) TM_FIELD(performanceRequiredLevelLabel) TM_FIELD(performanceSelectorParent)
                                    TM_FIELD(performanceSelectorBoxesParent) TM_FIELD(selectorPackagesParent) TM_FIELD(
                                        packageDistance) TM_FIELD(packageCount) TM_FIELD(windowTintSlider)
                                        TM_FIELD(softnessSlider) TM_FIELD(startFader) TM_FIELD(metallicParent) TM_FIELD(
                                            bankAskPivot) TM_FIELD(rewardedAdAskPivot) TM_FIELD(rewardedSuccessParent)
                                            TM_FIELD(rimSizeBar) TM_FIELD(rimSizeSetterParent) TM_FIELD(largerRimButton) TM_FIELD(
                                                smallerRimButton) TM_FIELD(mainAdvisorArrow) TM_FIELD(selectAdvisorArrow)
                                                TM_FIELD(selectedAdvisorArrow) TM_FIELD(installAdvisorArrow) TM_FIELD(
                                                    cameraRotateButtonObject) TM_FIELD(cameraRotatePivot)
                                                    TM_FIELD(swipeAdvisorParent) TM_FIELD(installPartAudioSource) TM_FIELD(
                                                        clickAudioSource) TM_FIELD(backgroundMusicSource) TM_FIELD(bodyPartsSelectorClip)
                                                        TM_FIELD(visualSelectorClip) TM_FIELD(visualPaintClip) TM_FIELD(
                                                            generalClickClip) TM_FIELD(intro) TM_FIELD(loop)
                                                            TM_FIELD(todSky) TM_FIELD(secondaryLight) TM_FIELD(openMarketButton) TM_FIELD(
                                                                uiRootObject) TM_FIELD(directionalLight) TM_FIELD(confirmPivot)
                                                                TM_FIELD(confirmationPriceLabel) TM_FIELD(confirmationBankLabel) TM_FIELD(
                                                                    confirmationTitleLabel) TM_FIELD(diamondLabel) TM_FIELD(cupLabel)
                                                                    TM_FIELD(playerNameLabel) TM_FIELD(leagueIconPosition) TM_FIELD(
                                                                        rewardedVideoButton) TM_FIELD(accelerationBarMenu) TM_FIELD(topspeedBarMenu)
                                                                        TM_FIELD(handlingBarMenu) TM_FIELD(nitroBarMenu) TM_FIELD(offroadBarMenu) TM_FIELD(
                                                                            carTypeLabelMenu) TM_FIELD(drivelineLabelMenu) TM_FIELD(fuelTypeLabelMenu)
                                                                            TM_FIELD(weightLabelMenu) TM_FIELD(accelerationBarPerformance) TM_FIELD(topspeedBarPerformance) TM_FIELD(handlingBarPerformance) TM_FIELD(nitroBarPerformance) TM_FIELD(offroadBarPerformance) TM_FIELD(accelerationBarPerformanceNew) TM_FIELD(topspeedBarPerformanceNew) TM_FIELD(handlingBarPerformanceNew) TM_FIELD(nitroBarPerformanceNew) TM_FIELD(offroadBarPerformanceNew) TM_FIELD(carTypeLabelPerformance) TM_FIELD(drivelineLabelPerformance) TM_FIELD(fuelTypeLabelPerformance) TM_FIELD(
                                                                                weightLabelPerformance) TM_FIELD(unlockPerformanceDiamondLabel) TM_FIELD(unlockPerformanceConfirmation)
                                                                                TM_FIELD(unlockPerformanceConfirmationPivot) TM_FIELD(
                                                                                    backButton) TM_FIELD(unlockedParent) TM_FIELD(unlockedPivot)
                                                                                    TM_FIELD(unlockButton) TM_FIELD(
                                                                                        unlockedVortex) TM_FIELD(performanceLeagueIconPosition)
                                                                                        TM_FIELD(installRotateButton) TM_FIELD(
                                                                                            rewardedVideoButtonTuning)
                                                                                            TM_FIELD(
                                                                                                rewardedVideoTuningParent)
                                                                                                TM_FIELD(
                                                                                                    renderedTextureObject)
                                                                                                    TM_FIELD(youNeedLabel) TM_FIELD(
                                                                                                        performanceSelectorUpButton)
                                                                                                        TM_FIELD(
                                                                                                            performanceSelectorDownButton)
                                                                                                            TM_FIELD(
                                                                                                                unlockConfirmDiamondBankLabel)
                                                                                                                TM_FIELD(
                                                                                                                    unlockConfirmDiamondRequiredLabel)
                                                                                                                    TM_FIELD(
                                                                                                                        currentTireSizeArrayNumber)
        // State, for tests and scripts.
        TM_FIELD(partsPivot) TM_FIELD(currentArrayNumber) TM_FIELD(currentDirection) TM_FIELD(
            currentPartsName) TM_FIELD(currentBodyButtonNumber) TM_FIELD(currentShowingArray)
            TM_FIELD(currentShowingButtonsParent) TM_FIELD(currentShowingButtons) TM_FIELD(
                currentArrayNumberToRemember) TM_FIELD(currentTuningType) TM_FIELD(currentCash)
                TM_FIELD(currentPrice) TM_FIELD(currentOperationType) TM_FIELD(previousShowingParent)
                    TM_FIELD(previousButtonNumber) TM_FIELD(currentButtonNumber) TM_FIELD(currentButtonName)
                        TM_FIELD(selectedRimType) TM_FIELD(selectedTireSizeID) TM_FIELD(rimEditing) TM_FIELD(
                            currentRimArrayNumber) TM_FIELD(installedWheelWidthX)
                            TM_FIELD(currentWideBodyWidth) TM_FIELD(adjustedPerformanceArrayNumber) TM_FIELD(
                                packageObjects) TM_FIELD(selectedPerformanceLevel) TM_FIELD(currentMetalPrice)
                                TM_FIELD(currentRimSizeLevel) TM_FIELD(tuningOpened)
                                    TM_FIELD(backToMain) TM_FIELD(mcurrentWideBodyWidth) TM_FIELD(fromMain)
                                        TM_FIELD(carLedsEditing) TM_FIELD(carLedParent) TM_FIELD(
                                            carShadowParent) TM_FIELD(windowsParent) TM_FIELD(leagueIcon)
                                            TM_FIELD(tireIDs) TM_FIELD(currentTextureSelectingType)
                                                TM_FIELD(backBumpers) TM_FIELD(frontBumpers) TM_FIELD(hoods)
                                                    TM_FIELD(sidePanels) TM_FIELD(wideBodies)
                                                        TM_FIELD(roofScoops) TM_FIELD(spoilers)
                                                            TM_FIELD(showingRimsFL)
                                                                TM_FIELD(showingRimsFR)
                                                                    TM_FIELD(showingRimsRL)
                                                                        TM_FIELD(showingRimsRR)
                                                                            TM_FIELD(tiresFL)
                                                                                TM_FIELD(mileMultiplier)
        // Operations bound to controls.
        TM_METHOD(OpenMarket) TM_METHOD(OpenMarketFromMain) TM_METHOD(CloseMarket) TM_METHOD(UpdateMainLabels)
            TM_METHOD(DisableFader) TM_METHOD(LookCar) TM_METHOD(UpdateButtonPosition) TM_METHOD(
                StepCarousel) TM_METHOD(DisableArrowsMain) TM_METHOD(DisableUpperArrows)
                TM_METHOD(ClickedCenterButton) TM_METHOD(OpenBodyParts) TM_METHOD(OpenVisual) TM_METHOD(
                    OpenPerformance) TM_METHOD(OpenMain) TM_METHOD(SelectButton) TM_METHOD(GoBack)
                    TM_METHOD(GoBackAlt) TM_METHOD(GoBackApply) TM_METHOD(DisableSwipeAdvisor) TM_METHOD(
                        DisableMainButtonsParent) TM_METHOD(StepList) TM_METHOD(SelectCenteredButton)
                        TM_METHOD(SelectorArrow) TM_METHOD(SelectorUp) TM_METHOD(SelectorDown) TM_METHOD(
                            AskConfirmation) TM_METHOD(ApplyChanges) TM_METHOD(DisableConfirmation)
                            TM_METHOD(DisableNotEnoughCash)
                                TM_METHOD(NotEnoughCashNo) TM_METHOD(PackageSelectorName) TM_METHOD(
                                    SetPerformancePackageNames) TM_METHOD(requiredDiamondToUnlockPerformance)
                                    TM_METHOD(SetPerformanceDashboard) TM_METHOD(
                                        SetMenuPerformance) TM_METHOD(UnlockPerformancePackage)
                                        TM_METHOD(UnlockPerformancePackageYes) TM_METHOD(
                                            UnlockPerformancePackageNo) TM_METHOD(CloseUnlocked)
                                            TM_METHOD(ShowRewardedVideo) TM_METHOD(ShowRewardedVideoTuning)
                                                TM_METHOD(ShowRewardedVideoNotEnoughCash) TM_METHOD(
                                                    RewardVideo) TM_METHOD(RewardVideoTuning)
                                                    TM_METHOD(RewardVideoNotEnoughCash) TM_METHOD(SetRimSize)
                                                        TM_METHOD(UpdateTireSizeButton) TM_METHOD(
                                                            getRimSizeLevel) TM_METHOD(getTireSizeID)
                                                            TM_METHOD(LargerRimButton)
                                                                TM_METHOD(SmallerRimButton) t.Method(
                                                                    "PlayLoop", &TuningManager::PlayLoop);
    t.Method("KeepUnlockDisabled", &TuningManager::KeepUnlockDisabled);
    t.Method("UpdateButtonLabel", &TuningManager::UpdateButtonLabel);
}

KESTREL_REGISTER(TuningMainArrowsButton) {
    t.Field("right", &TuningMainArrowsButton::right)
        .Field("tm", &TuningMainArrowsButton::tm)
        .Method("OnClick", &TuningMainArrowsButton::OnClick);
}

KESTREL_REGISTER(BodyPartsButton) {
    t.Field("partName", &BodyPartsButton::partName).Field("buttonNumber", &BodyPartsButton::buttonNumber);
}

KESTREL_REGISTER(PerformancePackageProperties) {
    t.Field("packageNumberLabel", &PerformancePackageProperties::packageNumberLabel)
        .Field("packageNameLabel", &PerformancePackageProperties::packageNameLabel)
        .Field("lockedParent", &PerformancePackageProperties::lockedParent)
        .Field("installedParent", &PerformancePackageProperties::installedParent);
}

namespace {
void Show(const engine::Ref<SceneObject>& o, bool active) {
    if (SceneObject* s = o.Get()) s->SetActive(active);
}
void SetText(const engine::Ref<widgets::WidgetLabel>& label, const std::string& text) {
    if (widgets::WidgetLabel* l = label.Get()) l->SetText(text);
}
int CareerInt(const char* name) {
    return Prefs::GetInt(CareerKey(TheManager::currentPlayerName, name));
}

// Every variant of one body-part kind, instantiated under the anchor; only the installed one shows.
std::vector<engine::Ref<SceneObject>> InstantiateVariants(const std::string& folder,
                                                          engine::Transform* anchor,
                                                          const std::string& installedId, bool roofScoop) {
    std::vector<engine::Ref<SceneObject>> out;
    for (const auto& prefab : engine::AssetStore::LoadAll<engine::Prefab>(folder)) {
        SceneObject* part =
            roofScoop
                ? engine::Instantiate(*prefab, anchor->GetPosition(), anchor->GetRotation(), anchor)
                : engine::Instantiate(*prefab, anchor->GetPosition(), engine::QuatOps::Identity(), anchor);
        if (!part) continue;
        if (roofScoop) part->transform().SetLocalScale(Vec3(1.0f));
        const PartProperties* props = part->GetComponent<PartProperties>();
        part->SetActive(props && props->partNo == installedId);
        out.emplace_back(part);
    }
    if (out.empty()) engine::Log::Warning("TuningManager: no part variants in " + folder);
    return out;
}

SceneObject* InstantiateAt(const std::string& path, engine::Transform* at, engine::Transform* parent) {
    const auto prefab = engine::AssetStore::LoadPrefab(path);
    if (!prefab) return nullptr;  // the store names the missing path
    return engine::Instantiate(*prefab, at->GetPosition(), engine::QuatOps::Identity(), parent);
}
}  // namespace

void TuningMainArrowsButton::OnClick() {
    if (TuningManager* m = tm.Get()) m->StepCarousel(right);
}

void TuningManager::Awake() {
    TheManager::currentScene = "TuningShop";
    if (mainCamera) blurEffect = mainCamera->GetComponent<effects::BlurEffect>();
    Show(startFader, true);
    if (mainCamera && mainCamera->Aspect() <= 1.5f && screenRatioPivot) {
        engine::Transform& t = screenRatioPivot->transform();
        t.SetLocalPosition(t.GetLocalPosition() + Vec3(0.0f, 0.0f, -0.4f));
    }
    if (todSky) todSky->SetHour(TheManager::theGameHour);
    TheManager::GetCurrentCarValues(1);
    TheManager::GetStockPerformanceValues();

    tuningOpened = CareerInt(Keys::kTuningShopOpenedCount);
    Prefs::SetInt(CareerKey(TheManager::currentPlayerName, Keys::kTuningShopOpenedCount), tuningOpened + 1);
    if (tuningOpened == 0) {
        for (const ObjectRef& hint : {mainAdvisorArrow, selectAdvisorArrow, selectedAdvisorArrow,
                                      installAdvisorArrow, swipeAdvisorParent}) {
            Show(hint, true);
        }
    }
    mileMultiplier = Prefs::GetString(CareerKey(TheManager::currentPlayerName, Keys::kDistanceUnit)) == "Mile"
                         ? 0.621371f
                         : 1.0f;

    BuildDisplayCar();
    DisableUpperArrows();
    DisableArrowsMain();
    currentButtonName = "BODY PARTS";
    TheManager::SetPartColors();
    UpdateMainLabels();
    installPartClips = engine::AssetStore::LoadAll<engine::AudioClip>("Audios/TuningShop/InstallPart");

    if (directionalLight) {
        const int graphics = TheManager::currentGraphicsLevel();
        if (graphics == 0 || graphics == 1) directionalLight->shadows = engine::LightShadows::None;
        if (graphics == 2) directionalLight->shadows = engine::LightShadows::Soft;
    }
    const int eventLevel = TheManager::CareerEventLevel();
    if (leagueIconPosition) {
        if (SceneObject* icon = InstantiateAt("Misc/LeagueIcons/" + std::to_string(eventLevel),
                                              leagueIconPosition.Get(), leagueIconPosition.Get())) {
            icon->transform().SetLocalScale(Vec3(1.0f));
            if (icon->transform().ChildCount() > 0) icon->transform().GetChild(0)->SetLocalScale(Vec3(0.8f));
            leagueIcon = icon;
        }
    }
    SetText(cupLabel, engine::Format::N0(CareerInt(Keys::kCup)));
    SetText(playerNameLabel, TheManager::currentPlayerName);
    TheManager::GetNormalizedPerformanceValues(1);
    SetMenuPerformance();
}

void TuningManager::BuildDisplayCar() {
    const std::string id = TheManager::currentCarID;
    const auto carPrefab = engine::AssetStore::LoadPrefab("CarPartsSimple/" + id + "_PartsSimple");
    const Vec3 at = partsPosition ? partsPosition->transform().GetPosition() : engine::kVecZero;
    SceneObject* car = carPrefab ? engine::Instantiate(*carPrefab, at, engine::QuatOps::Identity()) : nullptr;
    PartKeeperSimple* keeper = car ? car->GetComponent<PartKeeperSimple>() : nullptr;
    if (!keeper || !keeper->partsParentPosition) {
        engine::Log::Error("TuningManager: the display car of model '" + id +
                           "' is missing or has no part keeper; the shop shows no car");
        return;
    }
    currentPartKeeperObject = car;
    currentPartKeeper = keeper;
    partsPivot = keeper->partsParentPosition;
    roofScoopPosition = keeper->roofScoopPosition;
    engine::Transform* pivot = &partsPivot->transform();

    const std::string parts = "CarParts/" + id;
    backBumpers = InstantiateVariants(parts + "/BackBumpers/", pivot, TheManager::currentBackBumperID, false);
    frontBumpers =
        InstantiateVariants(parts + "/FrontBumpers/", pivot, TheManager::currentFrontBumperID, false);
    hoods = InstantiateVariants(parts + "/Hoods/", pivot, TheManager::currentHoodID, false);
    InstantiateAt(parts + "/Misc/Misc", pivot, pivot);
    sidePanels = InstantiateVariants(parts + "/SidePanels/", pivot, TheManager::currentSidePanelID, false);
    wideBodies = InstantiateVariants(parts + "/WideBodies/", pivot, TheManager::currentWideBodyID, false);
    mcurrentWideBodyWidth = 0.0f;
    for (const ObjectRef& w : wideBodies) {
        if (w && w->ActiveSelf()) {
            if (const auto* props = w->GetComponent<WideBodyProperties>())
                mcurrentWideBodyWidth = props->width;
        }
    }
    engine::Transform* scoopAnchor = roofScoopPosition ? roofScoopPosition.Get() : pivot;
    roofScoops =
        InstantiateVariants("CarParts/RoofScoops/", scoopAnchor, TheManager::currentRoofScoopID, true);
    spoilers = InstantiateVariants(parts + "/Spoilers/", pivot, TheManager::currentSpoilerID, false);

    if (SceneObject* windows = InstantiateAt(parts + "/Windows/WindowsParent", pivot, pivot)) {
        windows->SetActive(true);
        windowsParent = windows;
    }
    carShadowParent = InstantiateAt("CarShadows/" + id, &car->transform(), &car->transform());
    carLedParent = InstantiateAt("CarLeds/" + id, pivot, pivot);
    if (carLedParent) {
        carLedProjector = carLedParent->GetComponentInChildren<engine::Projector>(true);
        if (carLedProjector) carLedProjector->orthographicSize *= 1.2f;
    }
    const bool ledOn = Prefs::GetInt(CarKey(TheManager::currentCar, Keys::kCarLedEnabled)) == 1;
    Show(carShadowParent, !ledOn);
    Show(carLedParent, ledOn);

    InstantiateRims();
    InstantiateTires();
    SetRimSize(TheManager::currentTireSizeID);

    const float d = mcurrentWideBodyWidth * TheManager::widthFactorForWideBodies;
    MoveWheelsAlongX(d);

    auto* layers = partsPivot->AddComponent<LayerEditor>();
    layers->callManually = true;
    layers->layerNo = 9;
    layers->EditLayers();
}

void TuningManager::MoveWheelsAlongX(float d) {
    PartKeeperSimple* keeper = currentPartKeeper.Get();
    if (!keeper) return;
    for (size_t w = 0; w < keeper->wheelPositions.size() && w < 4; ++w) {
        if (SceneObject* p = keeper->wheelPositions[w].Get()) {
            const Vec3 pos = p->transform().GetLocalPosition();
            p->transform().SetLocalPosition(pos + Vec3(w % 2 == 0 ? -d : d, 0.0f, 0.0f));
        }
    }
}

void TuningManager::Start() {
    TheManager::SetBrakeMaterial(0.5f);
    StartCoroutine(PlayLoop());
    Show(renderedTextureObject, false);
}

void TuningManager::Update() {
    if (!todSky) return;
    TheManager::theGameHour = todSky->GetHour();
    Show(secondaryLight, TheManager::theGameHour < 5.7f || TheManager::theGameHour > 15.0f);
}

engine::Routine TuningManager::PlayLoop() {
    co_await engine::WaitSeconds{0.1f};
    engine::AudioSource* music = backgroundMusicSource.Get();
    if (!music || !intro) co_return;
    music->clip = intro;
    music->Play();
    co_await engine::WaitSeconds{intro->Length() - 0.02f};
    if (!backgroundMusicSource || !loop) co_return;
    music->clip = loop;
    music->Play();
    music->loop = true;
}

void TuningManager::OpenMarket() {
    fromMain = false;
    MarketParent::Open(uiRootObject ? &uiRootObject->transform() : nullptr);
    if (openMarketButton) openMarketButton->SetButtonEnabled(false);
    for (const ObjectRef& o : {mainButtonsParent, mainParent, notEnoughCashParent, tuningParent})
        Show(o, false);
    if (blurEffect) StartCoroutine(TheManager::IncreaseBlur(6.0f, 0.3f, blurEffect));
    freezeCo = StartCoroutine(FreezeFrame(0.31f));
}

void TuningManager::OpenMarketFromMain() {
    OpenMarket();
    fromMain = true;
}

engine::Routine TuningManager::FreezeFrame(float time) {
    co_await engine::WaitRealSeconds{time};
    if (!mainCamera) co_return;
    renderTexture =
        std::make_shared<engine::RenderTexture>(engine::Screen::Width(), engine::Screen::Height(), 24);
    mainCamera->targetTexture = renderTexture;
    if (renderedTextureObject) {
        if (auto* tex = renderedTextureObject->GetComponent<widgets::WidgetTexture>())
            tex->mainTexture = renderTexture;
        renderedTextureObject->SetActive(true);
    }
    co_await engine::NextFrame{};
    if (mainCamera) mainCamera->SetEnabled(false);
}

void TuningManager::CloseMarket() {
    if (mainCamera) {
        mainCamera->targetTexture = nullptr;
        mainCamera->SetEnabled(true);
    }
    Show(renderedTextureObject, false);
    StopCoroutine(freezeCo);
    UpdateMainLabels();
    if (openMarketButton) openMarketButton->SetButtonEnabled(true);
    if (fromMain) {
        Show(mainButtonsParent, true);
        Show(mainParent, true);
    } else {
        Show(tuningParent, true);
    }
    MarketParent::Close();
    if (blurEffect) blurEffect->SetEnabled(false);
}

void TuningManager::UpdateMainLabels() {
    SetText(cashLabel, engine::Format::N0(CareerInt(Keys::kCash)));
    SetText(diamondLabel, engine::Format::N0(CareerInt(Keys::kDiamond)));
}

void TuningManager::DisableFader() {
    if (startFader) SceneObject::Destroy(startFader.Get());
}
