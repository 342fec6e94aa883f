#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/MenuHandles.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/engine/TypeInfo.h"

namespace engine {
class AudioClip;
class AudioSource;
class RenderTexture;
class SceneObject;
class Transform;
}  // namespace engine
namespace ads {
enum class ShowResult;
}
namespace effects {
class BlurEffect;
}
namespace vehicle {
class CarController;
}
namespace ads {
enum class ShowResult;
}
namespace widgets {
class WidgetButton;
class WidgetLabel;
class WidgetSlider;
class WidgetSprite;
}  // namespace widgets

class ArrowsControlButton;
class CheckpointRotator;
class EventKeeper;
class EventProperties;
class GamePlayManager;
class GasButton;
class HandBrakeButton;
class SceneOpenerButton;
class SteeringWheel;
class TimerObject;

// The one controller of the free-roam scene "Freeroam" (it runs the game, not a menu): it finishes the
// built player car for driving, keeps the driving HUD up to date, scores drifts and jumps, counts the
// distances and saves progress, runs the pause menu and its settings, the camera modes, car recovery and
// restart zones, and pays the pickups, speed cameras and boosts that the car's contact handler
// (CarCollision) and the on-screen controls hand it.
//
// Split by duty: set-up, frame loop and shared operations (MenuController.cpp), scoring and saving
// (MenuControllerScoring.cpp), pause and settings (MenuControllerPause.cpp), cameras and recovery
// (MenuControllerCamera.cpp), pickups, speed cameras and boosts (MenuControllerPickups.cpp).
class MenuController : public engine::Component, public MenuHandles {
    KESTREL_COMPONENT(MenuController, engine::Component)

public:
    using SliderRef = Ref<widgets::WidgetSlider>;
    using TransformRef = Ref<engine::Transform>;

    static constexpr float kMileMultiplier = 0.621371f;

    // ---- Links ---------------------------------------------------------------------------------------
    Ref<GamePlayManager> gpm;
    Ref<vehicle::CarController> vpkController;  // the player car's, taken before the first frame
    Ref<GasButton> gasButton;
    Ref<HandBrakeButton> handBrakeButton;
    Ref<ArrowsControlButton> leftButton, rightButton;
    Ref<SteeringWheel> steeringWheelController;

    // ---- Screen roots --------------------------------------------------------------------------------
    ObjectRef gamePlayParent, pauseParent, topBarParent, eventTriggerParent, mapParent, faderpanel,
        faderEvent, flashEventContinue, generalScoreParent, messageParent, messagePivot;
    LabelRef messageLabel;

    // ---- Frozen frame --------------------------------------------------------------------------------
    ObjectRef renderTexturePanel, renderedTextureObject;  // the latter carries a WidgetTexture
    std::shared_ptr<engine::RenderTexture> gameplayRenderTexture;
    Ref<effects::BlurEffect> constantBlurEffect;
    engine::RoutineHandle freezeFrameCo;

    // ---- Controller choice ---------------------------------------------------------------------------
    ObjectRef arrowsControllerParent, steeringControllerParent, tiltControllerParent;
    ButtonRef arrowsActivateButton, steeringactivateButton, tiltActivateButton;
    engine::Color controllerActivatedColor{1.0f, 0.8f, 0.1f, 1.0f};  // default colour of a chosen option
    engine::Color controllerDefaultColor{1.0f, 1.0f, 1.0f, 1.0f};    // and of the others
    ObjectRef nosParent;
    TransformRef nosPivot;

    // ---- Driving HUD ---------------------------------------------------------------------------------
    LabelRef speedLabel, gearLabel;
    TransformRef rpmArrowGui;
    ObjectRef speedometerParent;  // the car's own cockpit speedometer
    LabelRef driveKMLabel;
    std::vector<LabelRef> KMLabels, KMHLabels;  // show the distance and speed unit
    float mileMultiplier = 1.0f;                // 1, or 0.621371 for miles
    Ref<widgets::WidgetSprite> nosTankRate, nosTankRateTwo, nosTankRateThree;
    float nosTankOne = 0.0f, nosTankTwo = 0.0f, nosTankThree = 0.0f;
    LabelRef extraNosLabel;
    float nosDif = 0.0f, extraNos = 0.0f;
    LabelRef bountyLabel;

    // ---- Top bar -------------------------------------------------------------------------------------
    LabelRef cashLabel, diamondLabel, cupLabel, playerNameLabel;
    TransformRef leagueIconPosition;
    ObjectRef leagueIcon;
    int eventLevelTopBar = -1;  // event level of the icon shown

    // ---- Minimap -------------------------------------------------------------------------------------
    TransformRef miniMapPositionPivot, miniMapRotationPivot;
    std::vector<TransformRef> miniMapCursors, lockedMapMiniMapCursors;
    // The local scale of the minimap's challenge cursors: their icons keep a size of their own while the
    // map is drawn metres to pixels.
    float miniMapCursorScale = 1.0f;

    // ---- Scoring -------------------------------------------------------------------------------------
    ObjectRef scorePopupParent;
    LabelRef scoreLabel, scoreTypeLabel;
    float scoreToShow = 0.0f;  // m of the jump or drift in progress
    std::string scoreType;     // "jump" or "drift"
    bool jumpActivated = false, driftActivated = false;
    engine::Vec3 jumpedPoint{0.0f};  // take-off position, written by CarCollision
    engine::Vec3 prevDriftPoint{0.0f};
    bool resetingCar = false, restartingCar = false;  // cleared by CarCollision on landing
    int currentScore = 0, startedScore = 0;
    float driftMultiplier = 1.0f;
    float currentDriftPoints = 0.0f;

    // ---- Distances and saving ------------------------------------------------------------------------
    engine::Vec3 lastCarPosition{0.0f}, currentCarPosition{0.0f};
    float driveKM = 0.0f, driftKM = 0.0f, jumpKM = 0.0f;  // km since the scene started
    float startedDriveKM = 0.0f;
    int startedCarSP = 0;
    float startedCarDriveKM = 0.0f, startedDriftKM = 0.0f, startedJumpKM = 0.0f;
    int previousScore = 0;
    float previousDriveKM = 0.0f, previousDriftKM = 0.0f, previousJumpKM = 0.0f;

    // ---- Pause and settings --------------------------------------------------------------------------
    bool paused = false;
    int pausedCount = 0;
    ObjectRef pauseGeneralParent, pauseSettingsParent, pauseGeneralActivatedSprite,
        pauseSettingsActivatedSprite;
    LabelRef pauseDriveLabel, pauseDriftLabel, pauseJumpLabel;
    ButtonRef kmButton, mileButton;
    SliderRef audioVolumeSlider, cameraViewDistanceSlider, arrowSensitivitySlider,
        steeringWheelSensitivitySlider, tiltSensitivitySlider, guiSizeSlider;
    std::vector<ObjectRef> guiScalePivots;
    ObjectRef manualGearShiftingParent;
    ButtonRef EnableAutomaticShiftingButton, EnableManualShiftingButton;
    ButtonRef headLightButton;
    bool headLightsOn = false;
    ButtonRef absButton, tcsButton, espButton;

    // ---- World switches ------------------------------------------------------------------------------
    ObjectRef mainTerrain, cityPropsParent, audioReverbZone;

    // ---- Cameras -------------------------------------------------------------------------------------
    std::string currentCameraMode = "TPS";  // "TPS", "Inside", "Hood" or "Cinematic"
    int currentCameraModeNumber = 0;        // 0 third person, 1 inside, 2 hood
    float stockTpsHeight = 0.0f;            // m
    bool usingCinematicCamera = false;
    float timeCinematicCamera = 0.0f;  // s, real time
    int previousCinematicRandom = 0;
    engine::RoutineHandle cinematicCo;
    ObjectRef finishedEventCinematicFade;

    // ---- Sounds --------------------------------------------------------------------------------------
    Ref<engine::AudioSource> clickAudioSource, effectAudioSource;
    std::shared_ptr<engine::AudioClip> generalClick;
    std::vector<std::shared_ptr<engine::AudioClip>> crashHumanClips;
    std::shared_ptr<engine::AudioClip> boxImpactClip;  // a SMASH-X box hit

    // ---- Overlay state -------------------------------------------------------------------------------
    bool eventMenu = false;  // a challenge's bet screen is open
    bool map = false;        // the full map is open
    ButtonRef rewardedVideoButton;
    ObjectRef rewardedVideoGameplayButtonObject, rewardAdSuccessParent;

    // ---- League --------------------------------------------------------------------------------------
    int eventLevel = 0;        // event level at the scene start, raised by a promotion
    int eventLevelNoZero = 1;  // eventLevel clamped to 1..10

    // ---- Challenge flow (the parts the driving loop reads) ---------------------------------------------
    bool activateWrongWay = false, wrongWay = false;
    ObjectRef checkpointCollider;
    float resetCheckpointTime = 0.0f;      // s since the last checkpoint return
    Ref<EventProperties> eventProperties;  // the challenge or speed camera the car entered last
    Ref<EventKeeper> eventKeeper;
    ObjectRef tuningShopTriggerParent, carShopTriggerParent, clickMapAdvisorParent;

    // ---- Map, pickups, speed cameras, boosts ---------------------------------------------------------
    ObjectRef tuningShopMapCursor, tuningShopMiniMapCursor, carShopMiniMapCursor, mapEventCursorParent,
        miniMapEventCursorParent;
    ObjectRef mapPanel;  // the full map's scroll view, with a centre-on-child component on its content
    ObjectRef mapTextureObject, playerMapCursor, carShopMapCursor;
    ObjectRef lockedMapParent;
    LabelRef lockedMapTitle, lockedMapInfo;
    bool recreateMapObjects = false;  // the full map's challenge cursors are rebuilt on its next opening
    engine::RoutineHandle disableCameraCo;
    std::vector<ObjectRef> miniMapLockedParents, mapLockedParents;  // parallel: the same locked areas
    ObjectRef mapCollectedParent, mapCollectedBackground;
    // A map piece taken while a challenge's results were up: its panel follows them.
    bool mapPieceWaiting = false;
    ObjectRef navArrow;
    ObjectRef shopEnterParent, shopEnterPivot;
    LabelRef shopEnterTitle, shopEnterDescriptionLabel;
    Ref<SceneOpenerButton> shopEnterButtonOpener;
    ObjectRef faderstart;
    ObjectRef generalCashParent, generalCashPivot;
    LabelRef generalCashLabel;
    ObjectRef diamondCollectParent, diamondCollectPivot, diamondVortex;
    ObjectRef fastEventInfoParent;
    LabelRef fastEventNameLabel, fastEventPurposeLabel, fastEventCashLabel;
    float requiredSpeed = 0.0f;  // km/h of the speed camera entered last
    float currentSpeed = 0.0f;   // km/h the car passed it at
    int currentReward = 0;
    engine::Quat speedCameraRot{1.0f, 0.0f, 0.0f, 0.0f};
    ObjectRef flash, speedCapturedParent;
    LabelRef speedCapturedSpeedLabel, speedCamCapturedCashLabel;
    std::shared_ptr<engine::AudioClip> speedCapturedClip;
    LabelRef lowerSpeedDiamondLabel;
    ObjectRef tooSlowParent;
    LabelRef tooSlowCapturedSpeedLabel, tooSlowRequiredSpeedLabel;
    ObjectRef tooSlowBackground, tooSlowBackEffect, tooSlowCapturedPivot, tooSlowRequiredPivot, tooSlowText;
    ObjectRef extraTimeParent, extraTimePivot;
    LabelRef extraTimeLabel;
    ObjectRef doubleDriftButton, doubleDriftParent;
    SliderRef doubleDriftSlider;
    ObjectRef doubleDriftSliderDecrease;
    ObjectRef gravityEffect, gravitySoundObject;
    engine::RoutineHandle doubleDriftCo;
    std::shared_ptr<engine::AudioClip> gravityDownClip, gravityLoopUp;
    engine::RoutineHandle gravityCo;

    // The chase camera's third-person field of view when the scene started (degrees).
    static inline float defMinFOV = 0.0f, defMaxFOV = 0.0f;

    // ---- Set-up, frame loop and shared operations (MenuController.cpp) -------------------------------
    void Awake() override;   // first set-up phase: the car is built by then
    void Start() override;   // second set-up phase, before the first frame
    void Update() override;  // the frame loop

    void UpdateTopBar();
    void OpenMessage(std::string messageText);
    // Waits waitTime seconds of real time, then OpenMessage.
    engine::Routine OpenMessageYield(float waitTime, std::string messageTextYield);
    void DisableMessage();
    // One frame later the car body stands still.
    void KeepCarSamePlace();
    // Releases every driving input, the on-screen controls included.
    void ResetCarInputs();
    void EnableCarSounds(bool enabledSources);
    void SetActiveAudio(bool enabled);
    void PlayCrashHuman();
    // Scene hooks, bound in scene data or named by interactive triggers.
    void AudioReverbZoneEnter();
    void AudioReverbZoneExit();
    void ActivateTerrain();
    void DisableTerrain();
    void ActivateCityProps();
    void DisableCityProps();
    void EnableLightingPoints();
    void DisableLightingPoints();
    void DisableRenderTexture();
    void DisableFaderPanel();
    void DisableGeneralScore();
    void DisableScorePopup();
    void DisableExtraNosLabel();
    void DisableCinematicFade();

    // ---- Drift and jump scoring, distances, saving (MenuControllerScoring.cpp) -----------------------
    void JumpedScore();
    void DriftingScore();
    void StartedScore();
    // Books the running jump or drift and ends it.
    void FinishedScore();
    // Ends the drift 1 s later unless the car drifts again.
    void FinalizeDrifting();
    void ExtraNos();
    void UpdateDriveKM();
    // Writes the career's and the car's totals and pays level points for what was gained since the
    // last save.
    void SaveCurrentValues();

    // ---- Pause and settings (MenuControllerPause.cpp) ------------------------------------------------
    void PauseGame();
    void PlayGame();
    void OpenPauseGeneral();
    void OpenPauseSettings();
    void UseKM();
    void UseMile();
    void ActivateArrowsController();
    void ActivateSteeringController();
    void ActivateTiltController();
    void SetArrowSensitivity();
    void SetSteeringWheelSensitivity();
    void SetTiltSensitivity();
    void SetGuiSizeValue();
    void SetGuiSizes();
    void ManualShiftingButton();
    void AutomaticShiftingButton();
    void EnableManualShifting();
    void EnableAutomaticShifting();
    void GearUp();
    void GearDown();
    void AbsButton();
    void TcsButton();
    void EspButton();
    void SetAudioVolume();
    void SetCameraViewDistance();
    void HeadLightsButton();
    void EnableHeadLights();
    void DisableHeadLights();
    void ShortTrafficOffset();
    void LongTrafficOffset();
    // Shows or hides the traffic cars' parent: challenges run on empty roads.
    void SetTrafficCarsActive(bool active);
    // The chase camera's third-person distance and height from the career's camera-distance setting.
    void ApplyCameraViewDistance();

    // ---- Cameras, recovery and restart zones (MenuControllerCamera.cpp) ------------------------------
    void UseTPSCamera();
    void UseInsideCamera();
    void UseHoodCamera();
    void ChangeCamera();
    void UseCinematicCamera();
    engine::Routine ChangeCinematicCameraPosition();
    // The last frame held still behind a menu, its colour multiplied by `tint`.
    engine::Routine FreezeFrame(engine::Color tint = engine::Color(1.0f));
    void DisableBlur();
    void ResetCar();
    void RestartZone(engine::Transform* restartTransform);
    engine::Routine RestartZoneCar(Ref<engine::Transform> restartTransform);

    // ---- Pickups, speed cameras, boosts and zones (MenuControllerPickups.cpp) ------------------------
    void GeneralCash();
    void GeneralItem(std::string itemType, std::string itemID);
    void MapCollected();
    // Shows the "MAP PIECE FOUND!" panel of a piece that waited for the results to close.
    void ShowWaitingMapPiece();
    // A map piece's panel still open gives way to another panel and waits to be shown again.
    void HoldMapPieceBack();
    void UnlockMapLocked();
    void DiamondCollect(std::string diamondID);
    void DisableGeneralCash();
    void DisableDiamond();
    void DisableMapCollected();
    void ShopTrigger(std::string shopName, bool stayingInside);
    void DestroyFader();
    void CheckFirstChallangesCompleted();
    void InstantiateNavArrow(engine::Transform* lookTarget, engine::Transform* carPosition);
    void SpeedCamera();
    void DisableCapturedSpeed();
    void DisableTooSlow();
    void DisableFlash();
    void EventInfo(engine::SceneObject* eventPropertiesObject);
    int eventBoostDiamond() const;
    void ExtraTime();
    void ExtraTimeSmash();
    void NextParkourCheckpoint();
    void DoubleDrift();
    engine::Routine DoubleDriftPoints();
    void DisableExtraTimeParent();
    void EnterNoGravityZone();
    void ExitNoGravityZone();
    engine::Routine GravityEffect();
    void DisableGravityEffect();

    // ---- Challenges (MenuControllerChallenge*.cpp) ----------------------------------------------------
    // What the flow keeps of the challenge it runs: results, continue and cancel read this copy, since
    // a win removes the challenge object itself.
    struct RunningChallenge {
        std::string eventType, eventNo;
        int setLevel = 0;
        int winCash = 0, loseCash = 0, cupReward = 0, cashReward = 0;
        int lap = 0, requiredPointsToComplete = 0;
        float time = 0.0f;  // s on the clock at the start
        bool freeMode = false, driftCheckpointMode = false;
        engine::Vec3 position{0.0f};  // of the challenge object
        engine::Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    };
    RunningChallenge runningEvent;
    int paidBonus = 0;   // league bonus paid by the last win
    int paidReward = 0;  // win + stake + bonus of the last win

    bool eventFinished = false, eventFailed = false, nextLeague = false, fromRetry = false, zeroLose = false;
    engine::RoutineHandle eventCo, countdownCo, smashCo, resultsCo, leaveCo, continueCo;
    ObjectRef timerObject;
    Ref<TimerObject> timerClass;
    std::vector<ObjectRef> checkpoints;
    int currentCheckpointNumber = 0, currentLap = 0, requiredPointsToComplete = 0;
    TransformRef lastCheckpointPosition;
    int smashPoints = 0, tempSmashPoints = 0;
    int finishedEventCount = 0;
    Ref<CheckpointRotator> cr;
    ObjectRef freeroamParent, pauseChallangeParent, pauseFreeroamParent, leaveEventButton, restartCarButton,
        returnParkourButton, returnParkourAdvisorParent, mapCollectibleParent;
    std::vector<ButtonRef> allGamePlayButtons;
    ButtonRef openMarketButton;
    // Countdown.
    ObjectRef starterWaitParent, freeModeStart;
    LabelRef starterWaitLabel;
    std::shared_ptr<engine::AudioClip> oneClip, twoClip, threeClip, goClip;
    // Layouts of the running challenge and its dashboards.
    ObjectRef timeTrialParent, parkourParent, streetShowParent, driftExtremeParent;
    ObjectRef timeTrialDashboardParent, streetShowDashboardParent, bountyDashboardParent,
        parkourDashboardParent, driftExtremeDashboardParent;
    LabelRef currentDashboardTitleLabel, completedCheckpointLabel, totalCheckpointLabel, parkourTotal,
        parkourCompleted, currentTimerLabel, timeTrialTimerLabel, streetShowTimerLabel,
        driftExtremeTimerLabel;
    ObjectRef timeTrialLapParent, timeTrialNoLapParent;
    LabelRef totalLapLabel, currentLapLabel;
    ObjectRef smashPointParent;
    LabelRef smashPointLabel, streetShowCurrentPointsLabel, streetShowRequiredPointsLabel;
    SliderRef streetShowSlider;
    ObjectRef streetShowFinishParent;
    LabelRef driftExtremeRequiredPointsLabel, driftExtremeCurrentPointsLabel, driftTotalCheckpointsLabel,
        driftCurrentCheckpointLabel;
    SliderRef driftExtremeSlider;
    ObjectRef driftExtremeTimeParent, driftExtremeCheckpointParent, driftFinishedParent, driftCompletedParent,
        driftNotCompletedParent, timeisupParent, eventLoadingParent;
    // Wrong-way watch of checkpoint DRIFT-X.
    float distanceFromCheckpoint = 0.0f;  // m
    float closestDistance = 1000000.0f;   // m since the marker last moved
    bool wrongWayStarted = false;
    engine::Vec3 wrongWayStartedPosition{0.0f};
    float wrongWayDistance = 0.0f;  // m
    ObjectRef wrongWayParent;
    // Prompt and bet screen.
    ObjectRef acceptBetParent, acceptBetPivot, firstTitlePivot, firstParent, betRewardedVideoAdvisorParent,
        rewardedVideoButtonBet, loseBackground;
    LabelRef eventTitleLabel, acceptWinCashLabel, acceptLoseCashLabel, acceptBetTipLabel,
        rewardedVideoBetLabel;
    ButtonRef acceptButton, cancelBetButton;
    engine::Color loseBackgroundColor{0.55f, 0.1f, 0.1f, 0.9f};
    // Boost controls.
    ObjectRef extraTimeTrialButton, nextCheckpointParkourButton, extraTimeSmashButton;
    LabelRef extraTimeTrialDiamondLabel, doubleDriftDiamondLabel, extraTimeSmashDiamondLabel,
        nextCheckpointDiamondLabel, extraTimeTimeLabel, extraTimeSmashLabel;
    // Results, promotion and failure.
    ObjectRef finishedParent, flashEvent, eventFinishedScalePivot, eventFinishedCompletedParent,
        eventFinishedCashParent, eventFinishedCupParent, eventFinishedTotalBetRow, eventFinishedYourBetRow,
        eventFinishedBonusRow, eventFinishedYouWinRow, eventFinishedCupRow;
    LabelRef eventFinishedTotalBetLabel, eventFinishedYourBetLabel, eventFinishedBonusLabel,
        eventFinishedYouWinLabel, eventFinishedCupLabel;
    ButtonRef eventFinishedContinueButton, nextLeagueContinueButton;
    ObjectRef nextLevelParent, nextLeaguePivot, nextLeagueIcon, eventFailedParent, eventFailedButtonsParent;
    LabelRef nextLevelLabel;
    TransformRef nextLeagueIconPosition;
    // Said after a win: any of the first; the second after a promotion, by the league reached (1..8, 10).
    std::vector<std::string> compliments = DefaultCompliments();
    std::vector<std::string> nextLeagueCompliments = DefaultNextLeagueCompliments();
    static std::vector<std::string> DefaultCompliments();
    static std::vector<std::string> DefaultNextLeagueCompliments();
    // The promotion message of an event level reached (1..10); empty for any other.
    std::string PromotionMessage(int level) const;

    // Entry, prompt and bet screen (MenuControllerChallenge.cpp).
    void ActivateEventTriggerParent();
    void CancelEventTrigger();
    void ActivateAcceptBetParent();
    // The bet screen's cash test: accepting needs the stake, or a watched video.
    void CheckBetCash();
    void ShowRewardedVideoBet();
    void HandleShowResultBet(ads::ShowResult showResult);
    engine::Routine ReduceLoseText();
    void DisableAcceptBetParent();
    void StartEvent();
    void SetActiveAllButtons(bool enabled);
    // Running (MenuControllerChallengeRun.cpp).
    engine::Routine StartTimeTrial();
    engine::Routine StartParkour();
    engine::Routine StartStreetShow();
    engine::Routine StartDriftExtreme();
    engine::Routine CountDownChallenge();
    void MoveCheckpointCollider();  // a challenge checkpoint was passed
    void ReturnParkour();
    void FalledFromParkour();
    void ActivateReturnParkourAdvisor();
    void DisableReturnParkourAdvisor();
    void DisableFreeModeParent();
    void StopCarForVisual();
    void SetDriftExtremeDashboard();
    void WrongWayCheck();
    void StreetShowPointUp(int points);
    void StreetShowPointDown(int points);
    void SetStreetShowSliderValue();
    engine::Routine SmashPointsCoroutine();
    // A challenge's results or failure screen is up (from the win or the failure until the player
    // continues or leaves).
    bool ResultsShowing() const;
    // A challenge's prompt or bet screen is up before the challenge has started.
    bool ChallengeOfferShowing() const;
    // A challenge clock counts down now: not during the countdown, after a win or once it ran out.
    bool ChallengeClockRuns() const;
    // Seconds added to the running challenge's clock; false when no challenge clock runs.
    bool AddChallengeTime(float seconds);
    // Results and the ways out (MenuControllerChallengeEnd.cpp).
    void FinishedEvent();
    void SaveEvent();
    void DestroyFinishedEventCursor();
    void CheckForNextLeague();
    void NextLeague();
    engine::Routine FinishedEventCoroutine(bool finished);
    void FinishedContinue();
    engine::Routine FinishedContinueCo();
    void NextLeagueInstantiate();
    void CloseNextLevelParent();
    void DisableNextLeagueParent();
    void FailedEvent();
    void RetryButton();
    void LeaveButton();
    engine::Routine LeaveChallenge();
    void CancelEvent();
    // The map's and the minimap's challenge cursors after the bets changed.
    void RefreshChallengeCursors();
    // The challenge members by name, for scene data, scripts and tests.
    static void DescribeChallengeFlow(engine::TypeBuilder<MenuController>& t);

    // ---- Minimap and full map (MenuControllerMap.cpp) ------------------------------------------------
    // Rebuilds the minimap's challenge cursors from the current challenge set.
    void RecreateMiniMapObjects();
    void UpdateMiniMapCursors();  // heat of the minimap's cursors
    void OpenMap();
    void UpdateMapCursors();  // heat of the full map's cursors
    void CloseMap();
    engine::Routine UiCenterMap();
    // Waits `time` seconds of real time, then switches the main gameplay camera off.
    engine::Routine DisableMainCamera(float time);
    // Destroys a finished challenge's full-map cursor and hides its minimap cursor.
    void RemoveEventCursors(EventProperties* event);
    void LockedMapInfo(std::string mapName);
    void DisableLockedMapInfo();

    // ---- Market overlay and rewarded videos (MenuControllerMarket.cpp) --------------------------------
    void OpenMarket();
    void CloseMarket();
    void CloseMarketAsk();
    void ShowRewardedAd();
    void ShowRewardedAdGameplay();
    void ShowRewardedVideoEngineAds();
    void RewardVideo(bool isSuccess);
    void RewardVideoGameplay(bool isSuccess);
    void HandleShowResult(ads::ShowResult result);

private:
    engine::Routine KeepCarSamePlaceRoutine();
    engine::Routine FinalizeDriftingRoutine();
    void JumpTracking();
    void DriftTracking();
    void ShowController(int type);
    void ApplyUnits(bool miles);
    void ShowPauseDistances();
    // The three steering sensitivities from the store, onto the controls and their sliders.
    void ApplyStoredSensitivities();
    void ShowBoostMessage(const std::string& text);
    // Pays a boost when the career has the diamonds; otherwise opens the market. True when paid.
    bool ChargeBoost();
    void SetCameraAnchorsActive(bool hood, bool inside);
    void SetWheelsActive(bool active);
    void SetHeadLensFlaresActive(bool active);
    void AttachCameraTo(engine::Transform* anchor);
    // Instantiates the cursor of each open challenge of the set under a parent, at its map position,
    // and links challenge and cursor.
    void MakeEventCursors(EventKeeper& keeper, engine::SceneObject* parent, bool miniMap);
    // Shows each open betting challenge's heat on its minimap or full-map cursor.
    void ShowCursorHeat(bool miniMap);
    // The count-up of the top bar's cash to the career's, in real time.
    engine::Routine CountCashUp(int from, int to);
    // The screen-sized texture the main camera draws a frozen frame into, made again only when the
    // screen's size has changed.
    const std::shared_ptr<engine::RenderTexture>& ScreenTexture();
    // The career's name (TheManager::currentPlayerName) and a career key of it.
    static std::string Career(const char* name);
};
