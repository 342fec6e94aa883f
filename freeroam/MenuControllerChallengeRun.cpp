// A running challenge: the start routines with their countdown, the checkpoint marker and its course,
// laps, the parkour return, DRIFT-X scoring with the wrong-way watch, and SMASH-X points.
#include <cmath>

#include "core/CarPartUtilities.h"
#include "core/Keys.h"
#include "core/TheManager.h"
#include "freeroam/ChallengeHelpers.h"
#include "freeroam/CheckpointRotator.h"
#include "freeroam/EventProperties.h"
#include "freeroam/GamePlayManager.h"
#include "freeroam/MenuController.h"
#include "freeroam/PedalButtons.h"
#include "freeroam/SceneHelpers.h"
#include "freeroam/TimerObject.h"
#include "platform/engine/AssetStore.h"
#include "platform/engine/Format.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/vehicle/CarCamera.h"
#include "platform/vehicle/CarController.h"
#include "platform/widgets/WidgetLabel.h"
#include "platform/widgets/WidgetProgressBar.h"

using challenge_helpers::Replay;
using engine::Color;
using engine::Format;
using engine::Mathf;
using engine::SceneObject;
using scene_helpers::SetActive;
using scene_helpers::SetText;

namespace {

const Color kTimeTrialMarker{0.0f, 1.0f, 1.0f, 0.2f};
const Color kParkourMarker{0.3f, 0.0f, 1.0f, 0.2f};
const Color kDriftMarker{0.0f, 1.0f, 0.1f, 0.2f};
// Takes over from the type's own colour when the marker is about to move to the final checkpoint;
// a lap race switches back to kTimeTrialMarker for the next lap.
const Color kLastMarker{1.0f, 0.0f, 0.0f, 0.1f};
constexpr float kWrongWayDistance = 12.0f;  // m driven away from the marker before the warning

void SetSlider(const engine::Ref<widgets::WidgetSlider>& slider, float value) {
    if (widgets::WidgetSlider* s = slider.Get()) s->SetValue(value);
}

void SetLabelColor(const engine::Ref<widgets::WidgetLabel>& label, Color color) {
    if (widgets::WidgetLabel* l = label.Get()) l->color = color;
}

// points / required on a 0..1 bar; a goal of 0 reads as reached.
float Progress(float points, int required) {
    // For a goal of 600, 150 points give 0.25, 900 are cut to 1 and a negative score is cut to 0.
    // The test for a goal above 0 also avoids the division by zero.
    return required > 0 ? Mathf::Clamp(points / static_cast<float>(required), 0.0f, 1.0f) : 1.0f;
}

// Puts the player car at a pose, at rest.
void PlaceCar(engine::Vec3 at, engine::Quat rotation) {
    SceneObject* car = TheManager::carObject.Get();
    if (!car) return;
    car->transform().SetPosition(at);
    car->transform().SetRotation(rotation);
    // Without clearing both velocities the car would carry its old motion on from the new pose.
    // The pose is set even when there is no controller or body.
    if (vehicle::CarController* controller = TheManager::vpk_controller.Get()) {
        if (engine::Rigidbody* body = controller->Rigid()) {
            body->SetVelocity(engine::kVecZero);
            body->SetAngularVelocity(engine::kVecZero);
        }
    }
}

void TurnChaseCamera(engine::Quat rotation) {
    if (vehicle::CarCamera* rig = TheManager::vpk_camera.Get()) rig->transform()->SetRotation(rotation);
}

// Both shadow settings: casts none, receives them.
void ApplyLayoutShadows(SceneObject* layout) {
    if (!layout) return;
    auto* editor = layout->AddComponent<MeshShadowEditor>();
    editor->editCastingShadows = editor->editReceivingShadows = true;
    editor->castShadows = false;
    editor->receiveShadows = true;
    editor->EditRenderers();
}

std::shared_ptr<engine::AudioClip>& LoadClip(std::shared_ptr<engine::AudioClip>& clip, const char* path) {
    // The clip stays in the caller's member, so later countdowns skip the load. After a failed
    // load the member is still null and the next countdown tries again.
    if (!clip) clip = engine::AssetStore::Load<engine::AudioClip>(path);
    return clip;
}

}  // namespace

// ---- Start routines -----------------------------------------------------------------------------------

namespace {

// The values double as indexes into the dashboards table in RunChallengeStart, so a new or moved
// entry has to be matched there.
enum class Kind { TimeTrial, Parkour, StreetShow, DriftExtreme };

const char* Folder(Kind kind) {
    switch (kind) {
        case Kind::TimeTrial:
            return "TimeTrials";
        case Kind::Parkour:
            return "Parkours";
        case Kind::StreetShow:
            return "StreetShows";
        case Kind::DriftExtreme:
            return "DriftExtremes";
    }
    return "";
}
const char* Suffix(Kind kind) {
    switch (kind) {
        case Kind::TimeTrial:
            return "_TimeTrial";
        case Kind::Parkour:
            return "_Parkour";
        case Kind::StreetShow:
            return "_StreetShow";
        case Kind::DriftExtreme:
            return "_DriftExtreme";
    }
    return "";
}

}  // namespace

// The routine every challenge type starts with, its steps told apart by the type.
static engine::Routine RunChallengeStart(MenuController* self, Kind kind);

// An ordinary function that hands back the shared coroutine. The routine keeps the raw pointer
// across its waits, so this controller must outlive it.
engine::Routine MenuController::StartTimeTrial() {
    return RunChallengeStart(this, Kind::TimeTrial);
}
engine::Routine MenuController::StartParkour() {
    return RunChallengeStart(this, Kind::Parkour);
}
engine::Routine MenuController::StartStreetShow() {
    return RunChallengeStart(this, Kind::StreetShow);
}
engine::Routine MenuController::StartDriftExtreme() {
    return RunChallengeStart(this, Kind::DriftExtreme);
}

namespace {

// The layout asset of the running challenge, placed; none (logged by the store) when it is missing.
SceneObject* LoadLayout(const MenuController::RunningChallenge& event, Kind kind) {
    // For example, setLevel 3 with eventNo "2" and a time trial gives
    // "Events/3/TimeTrials/2_TimeTrial". Renaming a folder or suffix therefore means moving the
    // assets too.
    const std::string path =
        "Events/" + std::to_string(event.setLevel) + "/" + Folder(kind) + "/" + event.eventNo + Suffix(kind);
    const auto prefab = engine::AssetStore::LoadPrefab(path);
    // The start goes on without a layout: CourseOf turns null into an empty course, and the steps
    // that need a first checkpoint are skipped.
    if (!prefab) return nullptr;
    // A parkour layout is put explicitly at the world origin without rotation; the other types use
    // the overload that takes no pose.
    if (kind == Kind::Parkour)
        return engine::Instantiate(*prefab, engine::kVecZero, engine::QuatOps::Identity());
    return engine::Instantiate(*prefab);
}

std::vector<engine::Ref<SceneObject>> CourseOf(SceneObject* layout) {
    const CheckPointKeeper* keeper =
        layout ? layout->GetComponentInChildren<CheckPointKeeper>(true) : nullptr;
    if (!keeper) {
        // Logged just for a layout that exists but has no keeper, since a failed load has been
        // reported already. Either way the caller gets an empty course, not an error.
        if (layout)
            engine::Log::Error("MenuController: the layout \"" + layout->GetName() + "\" has no course");
        return {};
    }
    // Returned by value, so the caller's list is separate from the keeper's and can be replaced
    // without touching the layout.
    return keeper->checkpoints;
}

}  // namespace

// Works in three stages: a wait in real time, the set-up with the car locked, and the go after the
// countdown. The common steps surround two switches on kind, the first for layout, labels and
// start pose, the second for boost button and clock.
static engine::Routine RunChallengeStart(MenuController* self, Kind kind) {
    MenuController& m = *self;
    // A reference, not a copy: the routine reads runningEvent again after its waits, so the event
    // has to stay filled in until the clock is set up.
    const MenuController::RunningChallenge& event = m.runningEvent;
    co_await engine::WaitRealSeconds{1.0f};  // the bet screen left the time scale at 0

    // Set-up shared by every type.
    if (kind == Kind::TimeTrial || kind == Kind::Parkour) engine::AssetStore::UnloadUnused();
    SetActive(m.topBarParent, false);
    scene_helpers::SetAlpha(m.gamePlayParent.Get(), 1.0f);
    m.DisableBlur();
    m.KeepCarSamePlace();
    m.SetTrafficCarsActive(false);
    // Has to be back at 1 before the countdown, because that one and the wait beside it use
    // WaitSeconds, which would not advance at a time scale of 0.
    engine::Time::SetTimeScale(1.0f);
    m.EnableCarSounds(true);
    SetActive(TheManager::currentEventParent, false);
    const MenuController::ObjectRef* dashboards[] = {&m.timeTrialDashboardParent, &m.parkourDashboardParent,
                                                     &m.streetShowDashboardParent,
                                                     &m.driftExtremeDashboardParent};
    SetActive(*dashboards[static_cast<int>(kind)], true);
    SetActive(m.freeroamParent, false);
    TheManager::RefillNOSTank();
    SetActive(m.pauseChallangeParent, true);
    SetActive(m.pauseFreeroamParent, false);
    SetActive(m.eventTriggerParent, false);
    // Puts the car where it already is, which leaves its pose alone and just takes away its speed.
    // The fallback values are never applied, as PlaceCar returns at once without a car.
    PlaceCar(TheManager::carObject ? TheManager::carObject->transform().GetPosition() : engine::kVecZero,
             TheManager::carObject ? TheManager::carObject->transform().GetRotation()
                                   : engine::QuatOps::Identity());
    SetActive(m.gamePlayParent, true);
    TurnChaseCamera(event.rotation);
    if (kind != Kind::Parkour) SetActive(m.timeisupParent, false);
    SetActive(m.starterWaitParent, true);
    m.ResetCarInputs();
    vehicle::CarController* car = m.vpkController.Get();
    // Locks the car through set-up and countdown; the end of this routine gives control back.
    if (car) car->canControl = false;

    // Reuses a marker that still exists and just switches it on and recolours it. If the prefab
    // can't be loaded, both the marker and cr stay empty, which startCourse and
    // MoveCheckpointCollider check for.
    const auto createMarker = [&m](const char* path, Color color) {
        if (!m.checkpointCollider) {
            if (const auto prefab = engine::AssetStore::LoadPrefab(path))
                m.checkpointCollider = engine::Instantiate(*prefab);
        }
        SceneObject* marker = m.checkpointCollider.Get();
        SetActive(marker, true);
        m.cr = marker ? marker->GetComponent<CheckpointRotator>() : nullptr;
        if (CheckpointRotator* rotator = m.cr.Get()) rotator->SetColor(color);
    };
    // Makes the layout's course the current one, puts the marker on its first checkpoint and
    // returns the number of checkpoints for the labels. An empty course returns 0 and leaves the
    // marker where it is.
    const auto startCourse = [&m](SceneObject* layout) {
        m.checkpoints = CourseOf(layout);
        m.currentCheckpointNumber = 0;
        SceneObject* first = m.checkpoints.empty() ? nullptr : m.checkpoints[0].Get();
        if (SceneObject* marker = m.checkpointCollider.Get(); marker && first) {
            marker->transform().SetPosition(first->transform().GetPosition());
        }
        return static_cast<int>(m.checkpoints.size());
    };
    // Five seconds for each level: an eventLevelNoZero of 3 reads "+15 secs".
    const std::string extraSeconds = "+" + Format::Number(m.eventLevelNoZero * 5, "f0") + " secs";

    switch (kind) {
        case Kind::TimeTrial: {
            SetText(m.extraTimeTimeLabel, extraSeconds);
            // A lap count above 0 makes it a lap race; 0 or less means a single pass through the
            // course, and MoveCheckpointCollider decides the win by the same test.
            SetActive(m.timeTrialLapParent, event.lap > 0);
            SetActive(m.timeTrialNoLapParent, event.lap <= 0);
            if (event.lap > 0) {
                SetText(m.totalLapLabel, std::to_string(event.lap));
                m.currentLap = 0;
                SetText(m.currentLapLabel, "0");
            }
            m.currentTimerLabel = m.timeTrialTimerLabel;
            challenge_helpers::Destroy(m.timeTrialParent);
            m.timeTrialParent = LoadLayout(event, kind);
            // The marker must exist before startCourse runs, since that moves it to the first
            // checkpoint.
            createMarker("Events/CheckpointCollider", kTimeTrialMarker);
            PlaceCar(event.position, event.rotation);
            const int count = startCourse(m.timeTrialParent.Get());
            SetText(m.totalCheckpointLabel, std::to_string(count));
            SetText(m.completedCheckpointLabel, "0");
            // Shows the full time during the countdown; the clock object gets its time at the go,
            // so none of it is used up while the car is locked.
            SetText(m.currentTimerLabel, TimerObject::ClockText(event.time));
            break;
        }
        case Kind::Parkour: {
            SetText(m.parkourCompleted, "0");
            // Until a checkpoint has been reached, ReturnParkour finds null here and falls back to
            // the start pose of the event.
            m.lastCheckpointPosition = nullptr;
            SetActive(m.restartCarButton, false);
            SetActive(m.returnParkourButton, true);
            // Unlike the other types, parkour keeps a layout that is still there instead of
            // destroying and reloading it, so the shadow settings are applied once per instance.
            if (!m.parkourParent) {
                m.parkourParent = LoadLayout(event, kind);
                ApplyLayoutShadows(m.parkourParent.Get());
            }
            createMarker("Events/CheckpointColliderParkour", kParkourMarker);
            PlaceCar(event.position, event.rotation);
            const int count = startCourse(m.parkourParent.Get());
            SetText(m.totalCheckpointLabel, std::to_string(count));
            SetText(m.completedCheckpointLabel, "0");
            SetText(m.parkourTotal, std::to_string(count));
            TheManager::dontApplyDownforce = true;
            break;
        }
        case Kind::StreetShow: {
            if (GamePlayManager* manager = m.gpm.Get()) SetActive(manager->detailAreasParent, false);
            SetText(m.extraTimeSmashLabel, extraSeconds);
            SetActive(m.streetShowFinishParent, false);
            m.currentTimerLabel = m.streetShowTimerLabel;
            m.smashPoints = m.tempSmashPoints = 0;
            SetText(m.streetShowCurrentPointsLabel, "0");
            SetText(m.streetShowRequiredPointsLabel, Format::N0(event.requiredPointsToComplete));
            m.requiredPointsToComplete = event.requiredPointsToComplete;
            SetActive(m.smashPointParent, false);
            SetSlider(m.streetShowSlider, 0.0f);
            challenge_helpers::Destroy(m.streetShowParent);
            // The order is destroy, unload, load: an earlier unload would still find the assets of
            // the old layout in use.
            engine::AssetStore::UnloadUnused();
            m.streetShowParent = LoadLayout(event, kind);
            ApplyLayoutShadows(m.streetShowParent.Get());
            // The course serves here as a start pose alone: its first entry places the car, while
            // m.checkpoints and the marker are not set up. With an empty course the car stays
            // where it was.
            const auto course = CourseOf(m.streetShowParent.Get());
            if (SceneObject* start = course.empty() ? nullptr : course[0].Get()) {
                PlaceCar(start->transform().GetPosition(), start->transform().GetRotation());
            }
            SetText(m.currentTimerLabel, TimerObject::ClockText(event.time));
            break;
        }
        case Kind::DriftExtreme: {
            if (GamePlayManager* manager = m.gpm.Get()) SetActive(manager->detailAreasParent, false);
            m.currentDriftPoints = 0.0f;
            SetActive(m.driftFinishedParent, false);
            m.currentTimerLabel = m.driftExtremeTimerLabel;
            SetText(m.driftExtremeCurrentPointsLabel, "0");
            SetText(m.driftExtremeRequiredPointsLabel, Format::N0(event.requiredPointsToComplete));
            m.requiredPointsToComplete = event.requiredPointsToComplete;
            // Larger than any distance expected on the map, so the first WrongWayCheck records its
            // own measurement as the closest.
            m.closestDistance = 1000000.0f;
            SetSlider(m.driftExtremeSlider, 0.0f);
            m.wrongWay = false;
            challenge_helpers::Destroy(m.driftExtremeParent);
            engine::AssetStore::UnloadUnused();
            m.driftExtremeParent = LoadLayout(event, kind);
            SetActive(m.driftExtremeTimeParent, !event.driftCheckpointMode);
            SetActive(m.driftExtremeCheckpointParent, event.driftCheckpointMode);
            // The two modes differ in how they end. The timed one takes its start pose from the
            // layout and runs against a clock; the checkpoint one starts at the event's pose and
            // follows the marker, without a clock.
            if (!event.driftCheckpointMode) {
                const auto course = CourseOf(m.driftExtremeParent.Get());
                if (SceneObject* start = course.empty() ? nullptr : course[0].Get()) {
                    PlaceCar(start->transform().GetPosition(), start->transform().GetRotation());
                }
                SetText(m.currentTimerLabel, TimerObject::ClockText(event.time));
                ApplyLayoutShadows(m.driftExtremeParent.Get());
            } else {
                PlaceCar(event.position, event.rotation);
                createMarker("Events/DriftCheckpoint", kDriftMarker);
                const int count = startCourse(m.driftExtremeParent.Get());
                SetText(m.driftTotalCheckpointsLabel, std::to_string(count));
                SetText(m.driftCurrentCheckpointLabel, "0");
            }
            break;
        }
    }

    // Runs beside this routine. It shows "3" after 0.5 s, "2" after 1.5 s, "1" after 2.5 s and
    // "GO!" after 3.5 s, which is when the wait below ends. A change to either timing must be made
    // to both.
    m.countdownCo = m.StartCoroutine(m.CountDownChallenge());
    co_await engine::WaitSeconds{3.5f};

    // Go: the boost of the type, the clock, and the car back to the player; "GET READY..." has had its time.
    SetActive(m.eventLoadingParent, false);
    const auto showBoost = [&m](const MenuController::ObjectRef& button,
                                const MenuController::LabelRef& price) {
        SetActive(button, true);
        SetText(price, std::to_string(m.eventLevelNoZero));
    };
    // Fetched again, because the car may have been replaced or destroyed during the wait and the
    // earlier pointer would then dangle.
    car = m.vpkController.Get();
    // Reuses the clock object if there is one and refills it from the event. Left uncreated for
    // parkour and checkpoint drifts, which have no time limit.
    const auto createClock = [&m, &event]() {
        if (!m.timerObject) {
            if (const auto prefab = engine::AssetStore::LoadPrefab("TimerObject"))
                m.timerObject = engine::Instantiate(*prefab);
        }
        SceneObject* clock = m.timerObject.Get();
        m.timerClass = clock ? clock->GetComponent<TimerObject>() : nullptr;
        if (TimerObject* timer = m.timerClass.Get()) {
            clock->SetActive(true);
            timer->time = event.time;
            timer->mc = &m;
        }
    };
    switch (kind) {
        case Kind::TimeTrial:
            showBoost(m.extraTimeTrialButton, m.extraTimeTrialDiamondLabel);
            createClock();
            break;
        case Kind::Parkour:
            showBoost(m.nextCheckpointParkourButton, m.nextCheckpointDiamondLabel);
            break;
        case Kind::StreetShow:
            showBoost(m.extraTimeSmashButton, m.extraTimeSmashDiamondLabel);
            createClock();
            break;
        case Kind::DriftExtreme:
            showBoost(m.doubleDriftButton, m.doubleDriftDiamondLabel);
            // The wrong-way watch measures the distance to the marker, so it is switched on just
            // for the mode that has one.
            if (event.driftCheckpointMode) {
                m.activateWrongWay = true;
            } else {
                createClock();
                m.activateWrongWay = false;
            }
            TheManager::driftExtremeMode = true;
            m.driftMultiplier = 1.0f;
            TheManager::driftMode = true;
            if (car) car->ApplyWheelFriction(true);
            break;
    }
    if (car) {
        car->canControl = true;
        car->handbrakeInput = 0.0f;
    }
    if (GasButton* gas = m.gasButton.Get()) gas->Pressed();
}

engine::Routine MenuController::CountDownChallenge() {
    LoadClip(threeClip, "Audios/Three");
    LoadClip(twoClip, "Audios/Two");
    LoadClip(oneClip, "Audios/One");
    LoadClip(goClip, "Audios/Go");
    co_await engine::WaitSeconds{0.5f};
    // Holds pointers to the clip members, in step with their labels. A clip that failed to load
    // costs its sound, but the label and the one-second pause still come.
    const std::pair<std::shared_ptr<engine::AudioClip>*, const char*> steps[] = {
        {&threeClip, "3"}, {&twoClip, "2"}, {&oneClip, "1"}, {&goClip, "GO!"}};
    for (size_t n = 0; n < 4; ++n) {
        if (engine::AudioSource* source = effectAudioSource.Get(); source && *steps[n].first) {
            source->PlayOneShot(*steps[n].first);
        }
        SetText(starterWaitLabel, steps[n].second);
        Replay(starterWaitParent, true, false, true);
        Replay(scene_helpers::ObjectOf(starterWaitLabel), true, false, true);
        co_await engine::WaitSeconds{1.0f};
    }
    if (runningEvent.freeMode && freeModeStart) {
        freeModeStart->SetActive(true);
        Replay(freeModeStart, true, false, true);
    }
    // Reached a second after "GO!" appeared, so the word stays on screen while the player is
    // already driving.
    SetActive(starterWaitParent, false);
}

// ---- Checkpoints --------------------------------------------------------------------------------------

void MenuController::MoveCheckpointCollider() {
    // Treats the checkpoint at currentCheckpointNumber as just reached, then either ends the run
    // or moves the single marker on to the next one. StreetShow passes the guard but has no branch
    // of its own below.
    SceneObject* marker = checkpointCollider.Get();
    const int count = static_cast<int>(checkpoints.size());
    if (!marker || count == 0 || eventFinished || eventFailed || runningEvent.eventType.empty()) return;
    // An index that does not fit the course starts again at 0, which keeps the lookups below in
    // range.
    if (currentCheckpointNumber < 0 || currentCheckpointNumber >= count) currentCheckpointNumber = 0;
    CheckpointRotator* rotator = cr.Get();
    // The index advances even when the target object is gone; the marker then stays at its old
    // place.
    const auto moveTo = [&](int index) {
        currentCheckpointNumber = index;
        if (SceneObject* target = checkpoints[static_cast<size_t>(index)].Get()) {
            marker->transform().SetPosition(target->transform().GetPosition());
        }
    };
    // Worked out before moveTo changes the index, so it speaks of the checkpoint just reached, not
    // of the next one.
    const bool last = currentCheckpointNumber == count - 1;
    const auto win = [&]() {
        FinishedEvent();
        marker->SetActive(false);
    };

    if (SceneObject* reached = checkpoints[static_cast<size_t>(currentCheckpointNumber)].Get()) {
        // Remembers the checkpoint's own transform rather than the marker's, because the marker is
        // about to move on and ReturnParkour needs the place already reached.
        lastCheckpointPosition = &reached->transform();
    }
    if (rotator) rotator->Pulse();
    // With 5 checkpoints this holds on reaching index 3, as 3 + 2 = 5: the marker is about to move
    // to index 4, the last. A course of one checkpoint never gets this colour.
    if (rotator && count == currentCheckpointNumber + 2) rotator->SetColor(kLastMarker);

    const std::string& type = runningEvent.eventType;
    if (type == "TimeTrial") {
        const TimerObject* clock = timerClass.Get();
        if (last) {
            if (!clock || clock->time <= 0.0f) return;  // out of time (or not started): nothing happens
            if (runningEvent.lap <= 0) return win();
            if (rotator) rotator->SetColor(kTimeTrialMarker);
            // With lap set to 2, the first pass of the last checkpoint makes currentLap 1 and
            // sends the marker back to index 0; the second makes it 2 and wins.
            ++currentLap;
            SetText(currentLapLabel, std::to_string(currentLap));
            if (currentLap == runningEvent.lap) return win();
            moveTo(0);
        } else {
            moveTo(currentCheckpointNumber + 1);
        }
        // The new index equals the number of checkpoints passed in this lap: after index 0 the
        // marker stands at 1 and the label reads "1". A new lap sets it back to "0".
        SetText(completedCheckpointLabel, std::to_string(currentCheckpointNumber));
    } else if (type == "Parkour") {
        if (last) return win();
        moveTo(currentCheckpointNumber + 1);
        SetText(parkourCompleted, std::to_string(currentCheckpointNumber));
    } else if (type == "DriftExtreme") {
        // The next checkpoint lies farther off than the one just reached, so the old closest
        // distance would make the car seem to be driving away. With this value the next
        // WrongWayCheck starts afresh and clears wrongWayStarted as well.
        closestDistance = 1000000.0f;
        wrongWay = false;
        SetActive(wrongWayParent, false);
        if (last) {
            // Runs ahead of the comparison, so that any points it adds count towards the goal.
            FinishedScore();
            if (currentDriftPoints >= static_cast<float>(requiredPointsToComplete)) return win();
            // Too few points at the last checkpoint: the panel reports it, but index and marker
            // stay, so another call repeats the check with the points held by then.
            SetActive(driftFinishedParent, true);
            SetActive(driftNotCompletedParent, true);
            SetActive(driftCompletedParent, false);
            Replay(driftFinishedParent, true, false, true);
            return;
        }
        moveTo(currentCheckpointNumber + 1);
        SetText(driftCurrentCheckpointLabel, std::to_string(currentCheckpointNumber));
    }
}

// ---- Parkour ------------------------------------------------------------------------------------------

void MenuController::ReturnParkour() {
    if (resetCheckpointTime <= 1.0f) return;  // once a second at most
    const engine::Transform* point = lastCheckpointPosition.Get();
    // Starts the one-second lock anew; a request refused above leaves the time running.
    resetCheckpointTime = 0.0f;
    if (SceneObject* button = returnParkourButton.Get()) {
        if (auto* pulse = button->GetComponent<widgets::TweenScale>()) pulse->SetEnabled(false);
    }
    resetingCar = true;
    if (point) {
        // Three units above the checkpoint and at rest, so the car drops onto the course instead
        // of starting inside it. The camera is turned to the same heading.
        PlaceCar(point->GetPosition() + engine::Vec3(0.0f, 3.0f, 0.0f), point->GetRotation());
        TurnChaseCamera(point->GetRotation());
    } else {
        PlaceCar(runningEvent.position + engine::Vec3(0.0f, 3.0f, 0.0f), runningEvent.rotation);
        TurnChaseCamera(runningEvent.rotation);
    }
    DisableReturnParkourAdvisor();
}

void MenuController::FalledFromParkour() {
    Replay(returnParkourButton, false, false, true);
}
void MenuController::ActivateReturnParkourAdvisor() {
    SetActive(returnParkourAdvisorParent, true);
}
void MenuController::DisableReturnParkourAdvisor() {
    SetActive(returnParkourAdvisorParent, false);
}
void MenuController::DisableFreeModeParent() {
    SetActive(freeModeStart, false);
}

void MenuController::StopCarForVisual() {
    // The reset goes first so that the values written below are the ones that stand. Just inputs
    // are set here, so the car brakes to a halt on its handbrake rather than stopping dead.
    ResetCarInputs();
    if (vehicle::CarController* car = vpkController.Get()) {
        car->handbrakeInput = 1.0f;
        car->throttleInput = 0.0f;
        car->steerInput = 0.0f;
        car->boostInput = 1.0f;
        car->brakeInput = 0.0f;
    }
}

// ---- DRIFT-X ------------------------------------------------------------------------------------------

void MenuController::SetDriftExtremeDashboard() {
    SetSlider(driftExtremeSlider, Progress(currentDriftPoints, requiredPointsToComplete));
    SetText(driftExtremeCurrentPointsLabel, Format::N0(currentDriftPoints));
    // The bar cannot show a negative score, as Progress stops at 0, so the label's sign and red
    // colour have to.
    SetLabelColor(driftExtremeCurrentPointsLabel,
                  currentDriftPoints >= 0.0f ? challenge_helpers::kGreen : challenge_helpers::kRed);
    // In checkpoint mode this method just draws, and the win is decided at the last checkpoint. In
    // timed mode the run is won as soon as the points reach the goal.
    if (runningEvent.driftCheckpointMode || eventFinished || eventFailed) return;
    if (currentDriftPoints >= static_cast<float>(requiredPointsToComplete)) {
        FinishedEvent();
        // Keeps the next refresh, which would still find enough points, from finishing the event a
        // second time.
        eventFinished = true;
    }
}

// Compares the car with the closest it has come to the current marker. Say that was 40 m: at 41 m
// the position is noted, and once the car is more than 12 m from that spot the warning shows. It
// clears when the car gets nearer than 40 m, not merely by turning round.
void MenuController::WrongWayCheck() {
    const SceneObject* marker = checkpointCollider.Get();
    const SceneObject* car = TheManager::carObject.Get();
    if (!marker || !car) return;
    const engine::Vec3 at = car->transform().GetPosition();
    distanceFromCheckpoint = glm::distance(marker->transform().GetPosition(), at);
    if (distanceFromCheckpoint < closestDistance) {
        closestDistance = distanceFromCheckpoint;
        wrongWay = false;
        SetActive(wrongWayParent, false);
        wrongWayStarted = false;
    }
    // The position is noted once per retreat. Noting it on each call would keep the measured
    // distance near 0 and the warning would not come.
    if (distanceFromCheckpoint > closestDistance && !wrongWayStarted) {
        wrongWayStarted = true;
        wrongWayStartedPosition = at;
    }
    if (!wrongWayStarted) return;
    // A straight line from the noted spot, not the length driven, so circling close to it does not
    // raise the warning.
    wrongWayDistance = glm::distance(wrongWayStartedPosition, at);
    if (wrongWayDistance > kWrongWayDistance) {
        FinishedScore();
        wrongWay = true;
        SetActive(wrongWayParent, true);
        SetActive(scorePopupParent, false);
    }
}

// ---- SMASH-X ------------------------------------------------------------------------------------------

void MenuController::StreetShowPointUp(int points) {
    // Also takes negative points, from StreetShowPointDown. A finished event is not stopped here:
    // points still count, while SetStreetShowSliderValue sees to it that the win comes once.
    if (eventFailed || runningEvent.eventType != "StreetShow") return;
    SetActive(smashPointParent, true);
    smashPoints += points;
    // smashPoints is the total of the run, tempSmashPoints the sum shown in the popup. A hit of 50
    // and a loss of 20 in quick succession show "+30", and the total rises by 30 too.
    tempSmashPoints += points;
    // A sum of exactly 0 counts as no gain: it is shown in red and without a plus sign. Negative
    // sums bring their own minus.
    const bool gain = tempSmashPoints > 0;
    SetText(smashPointLabel, std::string("Smash:  ") + (gain ? "+" : "") + std::to_string(tempSmashPoints));
    SetLabelColor(smashPointLabel, gain ? challenge_helpers::kGreen : challenge_helpers::kRed);
    SetStreetShowSliderValue();
    // Drops the timer of the previous hit, so the popup stays until two seconds after the latest
    // one and hits in between keep adding up.
    StopCoroutine(smashCo);
    smashCo = StartCoroutine(SmashPointsCoroutine());
}

// Expects the loss as a positive number, so 20 takes 20 points away.
void MenuController::StreetShowPointDown(int points) {
    StreetShowPointUp(-points);
}

void MenuController::SetStreetShowSliderValue() {
    SetSlider(streetShowSlider, Progress(static_cast<float>(smashPoints), requiredPointsToComplete));
    SetText(streetShowCurrentPointsLabel, Format::N0(smashPoints));
    SetLabelColor(streetShowCurrentPointsLabel,
                  smashPoints < 0 ? challenge_helpers::kRed : challenge_helpers::kGreen);
    // The total may fall below the goal again later without undoing the win, since eventFinished
    // stays set.
    if (eventFinished || eventFailed || smashPoints < requiredPointsToComplete) return;
    FinishedEvent();
    eventFinished = true;
}

// Ends a series of hits: hides the popup and clears its sum, leaving the total in smashPoints
// alone.
engine::Routine MenuController::SmashPointsCoroutine() {
    co_await engine::WaitSeconds{2.0f};
    SetActive(smashPointParent, false);
    tempSmashPoints = 0;
}

bool MenuController::ResultsShowing() const {
    // An empty eventType means that no challenge is running, so finished or failed flags left from
    // an earlier one do not count.
    return !runningEvent.eventType.empty() && (eventFinished || eventFailed);
}

bool MenuController::ChallengeOfferShowing() const {
    const SceneObject* offer = eventTriggerParent.Get();
    // The same panel does not count as an offer once a challenge has its eventType set, even if it
    // is still active.
    return runningEvent.eventType.empty() && offer && offer->ActiveSelf();
}

bool MenuController::ChallengeClockRuns() const {
    const SceneObject* clock = timerObject.Get();
    // The test of timerClass also protects AddChallengeTime, which uses it without a check of its
    // own.
    return timerClass && clock && clock->ActiveSelf() && !eventFinished && !eventFailed;
}

// Returns false and changes nothing when no clock is running, so the caller can tell whether the
// time was really added. With 12 s left, a call with 15 makes it 27.
bool MenuController::AddChallengeTime(float seconds) {
    if (!ChallengeClockRuns()) return false;
    timerClass->time += seconds;
    return true;
}
