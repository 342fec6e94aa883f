/*
 * Builds and runs the tuning shop scene: the display car with its part variants, the camera
 * framing, the music, and the trip to the market and back. Awake fetches the car values, has
 * BuildDisplayCar assemble the car from them, then fills the labels and bars. Update frames the
 * camera and passes the sky's hour to TheManager. Opening the market hides the shop's panels and
 * swaps the live camera view for a still picture; CloseMarket undoes this and uses `fromMain` to
 * choose which panels return.
 */
#include "tuning/TuningManager.h"

#include <algorithm>
#include <cmath>

#include "core/CarPartUtilities.h"
#include "core/Keys.h"
#include "core/MarketParent.h"
#include "core/PartKeeperSimple.h"
#include "core/PartProperties.h"
#include "core/TheManager.h"
#include "platform/effects/BlurEffect.h"
#include "platform/engine/AssetStore.h"
#include "platform/engine/Format.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Trig.h"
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
#include "tuning/ColorControls.h"
#include "tuning/TuningColorSetter.h"

using engine::Prefs;
using engine::SceneObject;
using engine::Vec3;

KESTREL_REGISTER(TuningManager) {
    // Scene data.
    KESTREL_FIELDS(
        TuningManager, cameraObject, cameraCenter, mainCamera, screenRatioPivot, partsPosition,
        bodyPartButtonsParent, rimButtonsParent, visualMainButtonsParent, bodyPaintingButtonsParent,
        vinylButtonsParent, windowsButtonsParent, metalPlatingButtonsParent, performanceButtonsParent,
        bodyPartButtons, rimButtons, visualMainButtons, bodyPaintingButtons, vinylButtons, windowsButtons,
        metalPlatingButtons, performanceButtons, bodyPartsLeftArrow, bodyPartsRightArrow, partNameLabel,
        selectorDot, dotDistance, PartButtonSpriteOne, PartButtonSpriteTwo, PartButtonSpriteDark, mainParent,
        tuningParent, tuningStructureParent, selectorDotsParent, confirmParent, partSelectorDots,
        selectButton, installButton, installButtonLabel, installedSprite, installedSpriteLabel,
        selectorUpArrow, selectorDownArrow, upperBackground, notEnoughCashParent, allButtonsScrollObject,
        cashLabel, costLabel, costParent, buttonSprites, buttonNames, buttonSpriteParent, buttonNameLabel,
        rightArrow, leftArrow, mainButtonsParent, mainButtonsPivot, clickedSprite, tuningColorSetter,
        colorSetterParent, performanceInfoParent, performanceLockedInfoParent, performanceUnlockedInfoParent,
        performancePackNameLabel, performanceRequiredLevelLabel, performanceSelectorParent,
        performanceSelectorBoxesParent, selectorPackagesParent, packageDistance, packageCount,
        windowTintSlider, softnessSlider, softnessPercentage, windowTintPercentage, startFader,
        metallicParent, bankAskPivot, rewardedAdAskPivot, rewardedSuccessParent, rimSizeBar,
        rimSizeSetterParent, largerRimButton, smallerRimButton, mainAdvisorArrow, selectAdvisorArrow,
        selectedAdvisorArrow, installAdvisorArrow, cameraRotateButtonObject, cameraRotatePivot,
        swipeAdvisorParent, installPartAudioSource, clickAudioSource, backgroundMusicSource,
        bodyPartsSelectorClip, visualSelectorClip, visualPaintClip, generalClickClip, intro, loop, todSky,
        secondaryLight, openMarketButton, uiRootObject, directionalLight, confirmPivot,
        confirmationPriceLabel, confirmationBankLabel, confirmationTitleLabel, diamondLabel, cupLabel,
        playerNameLabel, leagueIconPosition, rewardedVideoButton, accelerationBarMenu, topspeedBarMenu,
        handlingBarMenu, nitroBarMenu, offroadBarMenu, carTypeLabelMenu, drivelineLabelMenu,
        fuelTypeLabelMenu, weightLabelMenu, accelerationBarPerformance, topspeedBarPerformance,
        handlingBarPerformance, nitroBarPerformance, offroadBarPerformance, accelerationBarPerformanceNew,
        topspeedBarPerformanceNew, handlingBarPerformanceNew, nitroBarPerformanceNew,
        offroadBarPerformanceNew, carTypeLabelPerformance, drivelineLabelPerformance,
        fuelTypeLabelPerformance, weightLabelPerformance, unlockPerformanceDiamondLabel,
        unlockPerformanceConfirmation, unlockPerformanceConfirmationPivot, backButton, unlockedParent,
        unlockedPivot, unlockButton, unlockedVortex, performanceLeagueIconPosition, performanceStage,
        installRotateButton, rewardedVideoButtonTuning, rewardedVideoTuningParent, renderedTextureObject,
        youNeedLabel, performanceSelectorUpButton, performanceSelectorDownButton,
        unlockConfirmDiamondBankLabel, unlockConfirmDiamondRequiredLabel, currentTireSizeArrayNumber);
    // State, for tests and scripts.
    KESTREL_FIELDS(
        TuningManager, partsPivot, currentArrayNumber, currentDirection, currentPartsName,
        currentBodyButtonNumber, currentShowingArray, currentShowingButtonsParent, currentShowingButtons,
        currentArrayNumberToRemember, currentTuningType, currentCash, currentPrice, currentOperationType,
        previousShowingParent, previousButtonNumber, currentButtonNumber, currentButtonName, selectedRimType,
        selectedTireSizeID, rimEditing, currentRimArrayNumber, installedWheelWidthX, currentWideBodyWidth,
        adjustedPerformanceArrayNumber, packageObjects, selectedPerformanceLevel, currentMetalPrice,
        currentRimSizeLevel, tuningOpened, backToMain, mcurrentWideBodyWidth, fromMain, carLedsEditing,
        carLedParent, carShadowParent, windowsParent, leagueIcon, tireIDs, currentTextureSelectingType,
        backBumpers, frontBumpers, hoods, sidePanels, wideBodies, roofScoops, spoilers, showingRimsFL,
        showingRimsFR, showingRimsRL, showingRimsRR, tiresFL, mileMultiplier);
    // Operations bound to controls.
    KESTREL_METHODS(
        TuningManager, OpenMarket, OpenMarketFromMain, CloseMarket, UpdateMainLabels, DisableFader, LookCar,
        UpdateButtonPosition, StepCarousel, DisableArrowsMain, DisableUpperArrows, ClickedCenterButton,
        OpenBodyParts, OpenVisual, OpenPerformance, OpenMain, SelectButton, GoBack, GoBackAlt, GoBackApply,
        DisableSwipeAdvisor, DisableMainButtonsParent, StepList, FollowCentredButton, SelectCenteredButton,
        TweenCamera, SetActiveButtons, PartButtonSprite, DisableSelectorArrow, SelectorArrow, SelectorUp,
        SelectorDown, AskConfirmation, ApplyChanges, DisableConfirmation, DisableNotEnoughCash,
        NotEnoughCashNo, PackageSelectorName, SetPerformancePackageNames, requiredDiamondToUnlockPerformance,
        SetPerformanceDashboard, SetMenuPerformance, UnlockPerformancePackage, UnlockPerformancePackageYes,
        UnlockPerformancePackageNo, CloseUnlocked, ShowRewardedVideo, ShowRewardedVideoTuning,
        ShowRewardedVideoNotEnoughCash, RewardVideo, RewardVideoTuning, RewardVideoNotEnoughCash, SetRimSize,
        UpdateTireSizeButton, getRimSizeLevel, getTireSizeID, LargerRimButton, SmallerRimButton, PlayLoop,
        KeepUnlockDisabled, UpdateButtonLabel);
}

namespace {
// Scene references may be unbound, so a missing object is skipped and callers need no check of
// their own.
void Show(const engine::Ref<SceneObject>& o, bool active) {
    if (SceneObject* s = o.Get()) s->SetActive(active);
}
void SetText(const engine::Ref<widgets::WidgetLabel>& label, const std::string& text) {
    if (widgets::WidgetLabel* l = label.Get()) l->SetText(text);
}
// The key is built from the current player's name, so the same `name` gives a separate value for
// each career.
int CareerInt(const char* name) {
    return Prefs::GetInt(CareerKey(TheManager::currentPlayerName, name));
}

// Every variant of one body-part kind, instantiated under the anchor; only the installed one shows.
std::vector<engine::Ref<SceneObject>> InstantiateVariants(const std::string& folder,
                                                          engine::Transform* anchor,
                                                          const std::string& installedId, bool roofScoop) {
    std::vector<engine::Ref<SceneObject>> out;
    for (const auto& prefab : engine::AssetStore::LoadAll<engine::Prefab>(folder)) {
        // A roof scoop takes over its anchor's rotation; the other kinds are placed at the
        // anchor's position with the identity rotation.
        SceneObject* part =
            roofScoop
                ? engine::Instantiate(*prefab, anchor->GetPosition(), anchor->GetRotation(), anchor)
                : engine::Instantiate(*prefab, anchor->GetPosition(), engine::QuatOps::Identity(), anchor);
        if (!part) continue;
        if (roofScoop) part->transform().SetLocalScale(Vec3(1.0f));
        const PartProperties* props = part->GetComponent<PartProperties>();
        // A part without PartProperties, or with another id, stays hidden. If no variant matches
        // the installed id, this kind shows nothing on the car.
        part->SetActive(props && props->partNo == installedId);
        out.emplace_back(part);
    }
    // An empty folder is not fatal: the caller gets an empty list and the car is built without
    // this kind of part.
    if (out.empty()) engine::Log::Warning("TuningManager: no part variants in " + folder);
    return out;
}

// `at` supplies only the position, while `parent` decides what the new object hangs from. The
// result can be null, so callers test it before use.
SceneObject* InstantiateAt(const std::string& path, engine::Transform* at, engine::Transform* parent) {
    const auto prefab = engine::AssetStore::LoadPrefab(path);
    if (!prefab) return nullptr;  // the store names the missing path
    return engine::Instantiate(*prefab, at->GetPosition(), engine::QuatOps::Identity(), parent);
}
}  // namespace

void TuningManager::Awake() {
    TheManager::currentScene = "TuningShop";
    if (mainCamera) blurEffect = mainCamera->GetComponent<effects::BlurEffect>();
    Show(startFader, true);
    // The limit takes in 3:2 (1.5) and 4:3 (1.33) screens but not 16:10 (1.6). The pivot moves 0.4
    // back along its local z axis.
    if (mainCamera && mainCamera->Aspect() <= 1.5f && screenRatioPivot) {
        engine::Transform& t = screenRatioPivot->transform();
        t.SetLocalPosition(t.GetLocalPosition() + Vec3(0.0f, 0.0f, -0.4f));
    }
    // Resumes from the hour kept in TheManager, the same value that Update writes back while the
    // shop is open.
    if (todSky) todSky->SetHour(TheManager::theGameHour);
    TheManager::GetCurrentCarValues(1);
    TheManager::GetStockPerformanceValues();

    // Read before the stored count is raised, so `tuningOpened` is the number of earlier visits: 0
    // on the first, which brings up the hints below, and 1 on the second.
    tuningOpened = CareerInt(Keys::kTuningShopOpenedCount);
    Prefs::SetInt(CareerKey(TheManager::currentPlayerName, Keys::kTuningShopOpenedCount), tuningOpened + 1);
    if (tuningOpened == 0) {
        for (const ObjectRef& hint : {mainAdvisorArrow, selectAdvisorArrow, selectedAdvisorArrow,
                                      installAdvisorArrow, swipeAdvisorParent}) {
            Show(hint, true);
        }
    }
    // Converts kilometres to miles: 100 becomes 62.1. A stored unit other than "Mile" leaves the
    // figures in kilometres.
    mileMultiplier = Prefs::GetString(CareerKey(TheManager::currentPlayerName, Keys::kDistanceUnit)) == "Mile"
                         ? 0.621371f
                         : 1.0f;

    // Reads the car and part ids from TheManager, so it has to follow GetCurrentCarValues.
    BuildDisplayCar();
    DisableUpperArrows();
    DisableArrowsMain();
    currentButtonName = "BODY PARTS";
    TheManager::SetPartColors();
    UpdateMainLabels();
    installPartClips = engine::AssetStore::LoadAll<engine::AudioClip>("Audios/TuningShop/InstallPart");

    if (directionalLight) {
        const int graphics = TheManager::currentGraphicsLevel();
        // Levels 0 and 1 draw no shadows and level 2 draws soft ones; with another level the light
        // keeps the setting it has in the scene.
        if (graphics == 0 || graphics == 1) directionalLight->shadows = engine::LightShadows::None;
        if (graphics == 2) directionalLight->shadows = engine::LightShadows::Soft;
    }
    const int eventLevel = TheManager::CareerEventLevel();
    if (leagueIconPosition) {
        // The event level names the prefab: level 3 loads "Misc/LeagueIcons/3". If there is no
        // such prefab, the slot stays empty and `leagueIcon` is not set.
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

// Works from the outside in: the car prefab supplies the part keeper, the keeper supplies the
// pivot, and the body parts are then hung from that pivot. The wide body has to be in place before
// the wheels are moved, because its width sets how far they go.
void TuningManager::BuildDisplayCar() {
    const std::string id = TheManager::currentCarID;
    const auto carPrefab = engine::AssetStore::LoadPrefab("CarPartsSimple/" + id + "_PartsSimple");
    // Without a position object the car stands at the world origin.
    const Vec3 at = partsPosition ? partsPosition->transform().GetPosition() : engine::kVecZero;
    SceneObject* car = carPrefab ? engine::Instantiate(*carPrefab, at, engine::QuatOps::Identity()) : nullptr;
    PartKeeperSimple* keeper = car ? car->GetComponent<PartKeeperSimple>() : nullptr;
    // Without a keeper and its pivot there is nothing to attach parts to. Leaving here means
    // `partsPivot`, the keeper reference and the variant lists are not filled, so code that uses
    // them must cope with that.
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

    // Most folders belong to one model, so model "X" takes its hoods from "CarParts/X/Hoods/".
    // Roof scoops come from one folder shared by all models.
    const std::string parts = "CarParts/" + id;
    backBumpers = InstantiateVariants(parts + "/BackBumpers/", pivot, TheManager::currentBackBumperID, false);
    frontBumpers =
        InstantiateVariants(parts + "/FrontBumpers/", pivot, TheManager::currentFrontBumperID, false);
    hoods = InstantiateVariants(parts + "/Hoods/", pivot, TheManager::currentHoodID, false);
    InstantiateAt(parts + "/Misc/Misc", pivot, pivot);
    sidePanels = InstantiateVariants(parts + "/SidePanels/", pivot, TheManager::currentSidePanelID, false);
    wideBodies = InstantiateVariants(parts + "/WideBodies/", pivot, TheManager::currentWideBodyID, false);
    // Starts at zero so that a car with no wide body showing leaves its wheels where they are.
    // InstantiateVariants has already hidden the variants that are not installed, so an active
    // entry here is the installed one.
    mcurrentWideBodyWidth = 0.0f;
    for (const ObjectRef& w : wideBodies) {
        if (w && w->ActiveSelf()) {
            if (const auto* props = w->GetComponent<WideBodyProperties>())
                mcurrentWideBodyWidth = props->width;
        }
    }
    // A model whose keeper has no scoop position gets its scoops at the main pivot.
    engine::Transform* scoopAnchor = roofScoopPosition ? roofScoopPosition.Get() : pivot;
    roofScoops =
        InstantiateVariants("CarParts/RoofScoops/", scoopAnchor, TheManager::currentRoofScoopID, true);
    spoilers = InstantiateVariants(parts + "/Spoilers/", pivot, TheManager::currentSpoilerID, false);

    if (SceneObject* windows = InstantiateAt(parts + "/Windows/WindowsParent", pivot, pivot)) {
        windows->SetActive(true);
        windowsParent = windows;
    }
    // The shadow hangs from the car's root, while the LED object hangs from the parts pivot.
    carShadowParent = InstantiateAt("CarShadows/" + id, &car->transform(), &car->transform());
    carLedParent = InstantiateAt("CarLeds/" + id, pivot, pivot);
    if (carLedParent) {
        carLedProjector = carLedParent->GetComponentInChildren<engine::Projector>(true);
        // Multiplies the current value, so it must run once per projector: a second pass would
        // give 1.44 times the prefab's size, not 1.2.
        if (carLedProjector) carLedProjector->orthographicSize *= 1.2f;
    }
    // The setting is stored per car. Shadow and LED glow exclude each other: with the LEDs on the
    // shadow is hidden, and with them off it shows.
    const bool ledOn = Prefs::GetInt(CarKey(TheManager::currentCar, Keys::kCarLedEnabled)) == 1;
    Show(carShadowParent, !ledOn);
    Show(carLedParent, ledOn);

    InstantiateRims();
    InstantiateTires();
    SetRimSize(TheManager::currentTireSizeID);

    // Turns the body's width into a distance for the wheels: a width of 10 with a factor of 0.01
    // would move each wheel by 0.1.
    const float d = mcurrentWideBodyWidth * TheManager::widthFactorForWideBodies;
    MoveWheelsAlongX(d);

    // Comes last so that the parts instantiated above already hang under the pivot when the layers
    // are edited.
    auto* layers = partsPivot->AddComponent<LayerEditor>();
    layers->callManually = true;
    layers->layerNo = 9;
    layers->EditLayers();
}

// Works from each wheel's present position, so calls add up. To go from one width to another, pass
// the difference rather than the new distance; a negative `d` moves the wheels back.
void TuningManager::MoveWheelsAlongX(float d) {
    PartKeeperSimple* keeper = currentPartKeeper.Get();
    if (!keeper) return;
    // Handles at most four wheels, and copes with a keeper that lists fewer or has unbound
    // entries.
    for (size_t w = 0; w < keeper->wheelPositions.size() && w < 4; ++w) {
        if (SceneObject* p = keeper->wheelPositions[w].Get()) {
            const Vec3 pos = p->transform().GetLocalPosition();
            // Even indexes move towards negative x and odd ones towards positive x. With `d` at
            // 0.05, wheels 0 and 2 shift by -0.05 and wheels 1 and 3 by +0.05.
            p->transform().SetLocalPosition(pos + Vec3(w % 2 == 0 ? -d : d, 0.0f, 0.0f));
        }
    }
}

void TuningManager::Start() {
    TheManager::SetBrakeMaterial(0.5f);
    StartCoroutine(PlayLoop());
    // The still picture belongs to the market, so it stays hidden until FreezeFrame has a texture
    // for it.
    Show(renderedTextureObject, false);
}

void TuningManager::Update() {
    // Runs before the sky check, so a scene without a sky still gets its camera framed.
    FrameCamera();
    if (!todSky) return;
    TheManager::theGameHour = todSky->GetHour();
    // The extra light is on before 5.7 and after 15: at 5.5 it is on, at 12 it is off, and at
    // exactly 15 it is still off.
    Show(secondaryLight, TheManager::theGameHour < 5.7f || TheManager::theGameHour > 15.0f);
}

// The view is set up for a 16:9 screen. A narrower screen shows the interface across its width in a band,
// and the camera keeps the 16:9 width of view with it (the car is not cut at the sides); while the item
// strip covers the bottom of the screen, the picture moves up into the room above it, so the part being
// looked at is not behind the strip.
void TuningManager::FrameCamera() {
    engine::Camera* camera = mainCamera.Get();
    if (!camera) return;
    // Taken from the camera once, because the camera's own value is overwritten below on each
    // call. Reading it back every frame would widen the view again and again on a narrow screen.
    if (sceneFieldOfView_ <= 0.0f) sceneFieldOfView_ = camera->fieldOfView;
    constexpr float kWide = 16.0f / 9.0f;
    constexpr float kStripShift = 0.106f;  // of a 720 high screen: 76 of its lines, half the strip's height
    const float aspect = camera->Aspect();
    // The share of the 16:9 width that this screen has: 4:3 gives 1.333 / 1.778 = 0.75. Wider
    // screens are held at 1 and keep the scene's field of view.
    const float band = std::clamp(aspect / kWide, 0.0f, 1.0f);
    float fov = sceneFieldOfView_;
    if (band < 1.0f && band > 0.0f) {
        // Half the view's width is the tangent of half the vertical angle times the aspect, so
        // dividing by `band` makes up for the narrower screen. With 60 degrees and a band of 0.75,
        // tan 30 = 0.577 becomes 0.770, which gives about 75.2 degrees. The test above also keeps
        // a zero aspect from dividing by zero.
        const float half = engine::Trig::Tan(fov * 0.5f * engine::Mathf::kDeg2Rad) / band;
        fov = 2.0f * engine::Trig::Atan(half) * engine::Mathf::kRad2Deg;
    }
    camera->fieldOfView = fov;
    // The strip shrinks with the interface, so the shift does too: on 4:3 it is 0.106 * 0.75 =
    // 0.0795. With the tuning panel hidden the picture returns to the centre.
    const float target = tuningParent && tuningParent->ActiveInHierarchy() ? kStripShift * band : 0.0f;
    // Closes a share of the remaining gap each frame, about 8 percent at 60 frames per second. The
    // cap at 1 keeps a frame longer than 0.2 seconds from overshooting the target.
    framingShift_ += (target - framingShift_) * std::min(1.0f, engine::Time::DeltaTime() * 5.0f);
    // Easing by shares only creeps towards the target, so the last 0.0001 is closed in one step.
    if (std::fabs(target - framingShift_) < 1e-4f) framingShift_ = target;
    camera->lensShift = engine::Vec2(0.0f, framingShift_);
}

engine::Routine TuningManager::PlayLoop() {
    co_await engine::WaitSeconds{0.1f};
    engine::AudioSource* music = backgroundMusicSource.Get();
    // The intro is required: without it no music starts, even when a loop clip is bound.
    if (!music || !intro) co_return;
    music->clip = intro;
    music->Play();
    // Wakes slightly before the intro ends so that the loop takes over without a gap: a 10 second
    // intro is waited on for 9.98 seconds.
    co_await engine::WaitSeconds{intro->Length() - 0.02f};
    // The audio source may be destroyed during the wait, so the reference is tested again before
    // the plain pointer is used. Without a loop clip the intro simply plays out.
    if (!backgroundMusicSource || !loop) co_return;
    music->clip = loop;
    music->Play();
    // Repeating is turned on only for the second clip, as the intro is meant to be heard once.
    music->loop = true;
}

void TuningManager::OpenMarket() {
    // Returning to the tuning panel is the default; OpenMarketFromMain changes it after this
    // method has run.
    fromMain = false;
    MarketParent::Open(uiRootObject ? &uiRootObject->transform() : nullptr);
    // Stays disabled until CloseMarket, so this button cannot open the market a second time on top
    // of itself.
    if (openMarketButton) openMarketButton->SetButtonEnabled(false);
    for (const ObjectRef& o : {mainButtonsParent, mainParent, notEnoughCashParent, tuningParent})
        Show(o, false);
    if (blurEffect) StartCoroutine(TheManager::IncreaseBlur(6.0f, 0.3f, blurEffect));
    // Waits 0.31 seconds, just past the 0.3 second blur, so the still picture shows the finished
    // blur. The handle is kept so that CloseMarket can cancel the freeze.
    freezeCo = StartCoroutine(FreezeFrame(0.31f));
}

void TuningManager::OpenMarketFromMain() {
    OpenMarket();
    // Must follow the call, because OpenMarket sets the flag to false.
    fromMain = true;
}

engine::Routine TuningManager::FreezeFrame(float time) {
    co_await engine::WaitRealSeconds{time};
    // The camera can disappear during the wait, so it is tested here and again after the next one.
    if (!mainCamera) co_return;
    // Made at screen size so that the still picture has the same resolution as the view it
    // replaces.
    renderTexture =
        std::make_shared<engine::RenderTexture>(engine::Screen::Width(), engine::Screen::Height(), 24);
    mainCamera->targetTexture = renderTexture;
    if (renderedTextureObject) {
        if (auto* tex = renderedTextureObject->GetComponent<widgets::WidgetTexture>())
            tex->mainTexture = renderTexture;
        renderedTextureObject->SetActive(true);
    }
    // The camera needs a frame to draw into its new target; switching it off at once would leave
    // the texture without a picture.
    co_await engine::NextFrame{};
    if (mainCamera) mainCamera->SetEnabled(false);
}

void TuningManager::CloseMarket() {
    if (mainCamera) {
        // Clearing the target sends the camera's picture to the screen again. If the market closes
        // before the freeze took place, this and the next line change nothing.
        mainCamera->targetTexture = nullptr;
        mainCamera->SetEnabled(true);
    }
    Show(renderedTextureObject, false);
    // If the market closes within the 0.31 seconds, a freeze still waiting would otherwise switch
    // the camera off behind the reopened shop.
    StopCoroutine(freezeCo);
    // Cash and diamonds may have changed in the market, so the labels are read afresh before the
    // panels return.
    UpdateMainLabels();
    if (openMarketButton) openMarketButton->SetButtonEnabled(true);
    // Only the panels of the screen the player came from are shown. The not-enough-cash panel,
    // which OpenMarket also hid, stays hidden either way.
    if (fromMain) {
        Show(mainButtonsParent, true);
        Show(mainParent, true);
    } else {
        Show(tuningParent, true);
    }
    MarketParent::Close();
    if (blurEffect) blurEffect->SetEnabled(false);
}

// Reads the stored amounts on each call and keeps no copy, so it has to be called again after cash
// or diamonds change.
void TuningManager::UpdateMainLabels() {
    SetText(cashLabel, engine::Format::N0(CareerInt(Keys::kCash)));
    SetText(diamondLabel, engine::Format::N0(CareerInt(Keys::kDiamond)));
}

void TuningManager::DisableFader() {
    // Destroys the fader that Awake switched on instead of hiding it, so it cannot be shown again
    // during this visit.
    if (startFader) SceneObject::Destroy(startFader.Get());
}
