/*
 * Moves the race camera in one of three ways: a fly-over along the waypoints, trackside road
 * points, or the views carried by each car. SetUp collects the candidate cars and builds a table
 * with one row of views per car, so targetIndex selects both car and row, and viewIndex the
 * column. FixedUpdate runs the fly-over and hands over to a car once it ends; LateUpdateCall then
 * places the camera from target and the copied view values. The change methods only move the
 * indices, target and values, leaving the movement to LateUpdateCall.
 */
#include "racing/race/camera/ZUVOCarCamera.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/render/Camera.h"
#include "racing/ai/driver/ZUVOCarControllerAI.h"
#include "racing/ai/track/ZUVONavigateTWaypoints.h"
#include "racing/ai/track/ZUVOWPManager.h"
#include "racing/race/camera/ZUVOCameraPosition.h"
#include "racing/race/setup/ZUVOLevelLoadVariables.h"
#include "racing/race/setup/ZUVOObjectDepthPointFinder.h"
#include "racing/race/standings/ZUVOStatistics.h"
#include "racing/vehicle/ZUVOCarControllInput.h"

using engine::Mathf;
using engine::SceneObject;
using engine::Time;
using engine::Transform;
using engine::Vec3;
using C = ZUVOCarCamera;

KESTREL_REGISTER(ZUVOCarCamera) {
    KESTREL_FIELDS(C, target, target1, targetRigidbody, height, heightDamping, rotationDamping, distance,
                   distanceSides);
    KESTREL_FIELDS(C, sidesDamping, potentialTarget, targetIndex, viewIndex, roadCamera, roadpointsList,
                   currentRoadpoint, previousRoadpoint);
    KESTREL_FIELDS(C, wasOnRoadMode, zoomFactorMin, zoomFactorMax, zoomingDistance, initialViewSpeed,
                   cameraToFollow, justOnce, freeCamera);
    KESTREL_FIELDS(C, forceFreeCamera, delayStartTime, lastDelayTime, overrideRotation, overrideLookAt,
                   overridePosition, overrideFieldOfView, overrideCollisionCorrection);
    KESTREL_FIELDS(C, activateDampingSpeed, dampingSpeedMultiplierMin, dampingSpeedMultiplierMax,
                   dampingMinSpeed, dampingMaxSpeed, currentDampingSpeedMultiplier, externalRotation, count);
    KESTREL_FIELDS(C, useTargetUpVector, runCameraInFixedUpdate, ignoreTimeScale, initalCounter);
    KESTREL_METHODS(C, GetInitialView, SetInitialView, ActivateRoadCamera, DeactivateRoadCamera,
                    ChangeToPlayerCar, changeTargetbyPosition, changeTargetbyPositionBackwards, Initialize);
    t.Method("changeTarget", static_cast<void (C::*)()>(&C::changeTarget));
    t.Method("changeView", static_cast<Transform* (C::*)()>(&C::changeView));
    t.Method("changeViewByName", static_cast<Transform* (C::*)(const std::string&)>(&C::changeView));
}

namespace {

// Passes null through, so callers can hand over an unset target.
Transform* RootOf(const Transform* t) {
    return t ? const_cast<Transform*>(t)->Root() : nullptr;
}

// The body is looked up on the root, so a child such as a view anchor leads to its car's own body.
engine::Rigidbody* BodyOf(const Transform* t) {
    const Transform* root = RootOf(t);
    return root ? root->gameObject()->GetComponent<engine::Rigidbody>() : nullptr;
}

ZUVOCarControllerAI* DriverOf(const ZUVOCarControllInput* hub) {
    return hub ? hub->GetComponent<ZUVOCarControllerAI>() : nullptr;
}

// Either mark is enough: the pilot flag on the hub or isPlayer on the controller. A null hub gives
// false.
bool HumanOrPlayer(const ZUVOCarControllInput* hub) {
    const ZUVOCarControllerAI* ai = DriverOf(hub);
    return hub && (hub->GetCarPilot() || (ai && ai->isPlayer));
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Set-up

void ZUVOCarCamera::Start() {
    SetUp();
}

// Starts again from an empty candidate list, because SetUp by itself only adds cars. Clearing
// justOnce makes FixedUpdate hand over to a car afresh, while a target that is still set is kept
// and becomes target1.
void ZUVOCarCamera::Initialize() {
    currentRoadpoint = targetIndex = previousRoadpoint = 0;
    potentialTarget.clear();
    roadCamera = wasOnRoadMode = justOnce = false;
    SetUp();
}

void ZUVOCarCamera::SetUp() {
    myCamera = engine::Ref<engine::Camera>(GetComponent<engine::Camera>());
    loadedSettings = engine::Ref<ZUVOLevelLoadVariables>(ZUVOLevelLoadVariables::Instance());
    target1 = target;
    if (loadedSettings) initialViewSpeed = loadedSettings->initialViewSpeed;
    for (ZUVOCarControllInput* hub : SceneObject::FindObjectsOfType<ZUVOCarControllInput>()) {
        const ZUVOCarControllerAI* ai = DriverOf(hub);
        // A candidate needs a controller plus either a drivetrain or external physics; other
        // objects with an input hub are passed over.
        if (!ai || !(hub->GetDrivetrain() || ai->isExternalCarPhysics)) continue;
        // SetUp can meet a list that is already filled, and a car listed twice would get two rows
        // and two turns when cycling.
        if (std::any_of(potentialTarget.begin(), potentialTarget.end(),
                        [hub](const auto& r) { return r.Get() == hub; }))
            continue;
        potentialTarget.emplace_back(hub);
    }
    if (!target1) {
        // Searched from the back, so with several player cars the last one listed wins. The test
        // comes before the decrement, which lets the unsigned index reach 0 and skips an empty
        // list.
        for (size_t i = potentialTarget.size(); i-- > 0;) {
            if (HumanOrPlayer(potentialTarget[i].Get())) {
                target1 = engine::Ref<Transform>(potentialTarget[i]->transform());
                targetIndex = static_cast<int>(i);
                break;
            }
        }
        // With no player's car, as when RaceRunner has given every car to the AI, the first
        // candidate is followed.
        if (!target1 && !potentialTarget.empty())
            target1 = engine::Ref<Transform>(potentialTarget.front()->transform());
    }
    // Comes after the candidate list is filled, since rows are matched to cars by index.
    BuildViews();
    roadpointsList.clear();
    if (SceneObject* road = SceneObject::Find("RoadCamera_Pos")) {
        // Goes depth first, each parent before its children, and lists every descendant but not
        // the root object itself. A std::function is used because the lambda calls itself.
        std::function<void(Transform*)> walk = [&](Transform* t) {
            for (Transform* c : t->Children()) {
                roadpointsList.emplace_back(c);
                walk(c);
            }
        };
        walk(&road->transform());
    }
    if (initialView) {
        if (!cameraToFollow) {
            SceneObject* dummy = SceneObject::Create("DummyCamTarget");
            // The dummy needs a body because PreviewStep moves it by velocity and LateUpdateCall
            // does nothing without targetRigidbody. With gravity off it does not sink between
            // waypoints.
            dummy->AddComponent<engine::Rigidbody>()->useGravity = false;
            cameraToFollow = engine::Ref<SceneObject>(dummy);
        }
        const Transform* w0 = track::Point(ZUVOWPManager::waypoints, 0);
        if (w0) {
            Transform& dummy = cameraToFollow->transform();
            dummy.SetPosition(w0->GetPosition());
            target = engine::Ref<Transform>(&dummy);
            targetRigidbody =
                engine::Ref<engine::Rigidbody>(cameraToFollow->GetComponent<engine::Rigidbody>());
            prevVelocityTarget = Vec3(0.0f);
            if (const Transform* w = track::Point(ZUVOWPManager::waypoints, currentRoadpoint))
                velocity = engine::VecOps::Slerp(Vec3(0.0f), dummy.InverseTransformPoint(w->GetPosition()),
                                                 Time::DeltaTime()) *
                           50.0f;
        }
    }
    if (initalCounter) initalCounter->SetActive(false);
    // The free-camera delay counts from here; with a fly-over it counts from the key press that
    // ends it.
    if (!initialView) lastDelayTime = Time::Now();
    // Set last, because FixedUpdate and LateUpdateCall do nothing until it is true and so do not
    // meet a half-built table.
    setUp_ = true;
}

void ZUVOCarCamera::BuildViews() {
    depthObject.clear();
    cameraViewsTransform.clear();
    size_t columns = 0;
    for (const auto& hub : potentialTarget) {
        // An empty hub still adds its empty row, so row i keeps belonging to potentialTarget[i].
        std::vector<engine::Ref<ZUVOCameraPosition>> row;
        if (hub) {
            for (ZUVOCameraPosition* view :
                 hub->gameObject()->GetComponentsInChildren<ZUVOCameraPosition>(true))
                row.emplace_back(view);
            const auto* depth = hub->gameObject()->GetComponentInChildren<ZUVOObjectDepthPointFinder>(true);
            depthObject.emplace_back(depth ? depth->transform() : nullptr);
        }
        columns = std::max(columns, row.size());
        cameraViewsTransform.push_back(std::move(row));
    }
    // Pads the rows to one length with empty references: rows of 3 and 5 views both become 5 long.
    // Code that walks the columns must therefore expect null cells.
    for (auto& row : cameraViewsTransform) row.resize(columns);
}

// ---------------------------------------------------------------------------------------------------
// Steps

void ZUVOCarCamera::PreviewStep() {
    if (!initialView) return;
    // A key ends the fly-over, yet the rest of this step still runs; FixedUpdate then takes the
    // car target later in the same call.
    if (engine::Input::AnyKey() || engine::Input::AnyKeyDown()) {
        initialView = false;
        lastDelayTime = Time::Now();
        ZUVOStatistics::startTime1 = Time::Now();
    }
    const int n = track::Count(ZUVOWPManager::waypoints);
    if (n == 0 || !cameraToFollow) {
        initialView = false;
        return;
    }
    if (currentRoadpoint >= n) currentRoadpoint = 0;
    const Transform* w = track::Point(ZUVOWPManager::waypoints, currentRoadpoint);
    if (!w) return;
    Transform& dummy = cameraToFollow->transform();
    RelativeWaypointPosition = w->InverseTransformPoint(dummy.GetPosition());
    const float r = glm::length(RelativeWaypointPosition);
    // Farther than 15 from its waypoint the dummy coasts on the velocity it has. Closer, it is
    // steered at the point and the index moves on, so closely spaced points are taken on
    // successive steps.
    if (r > 15.0f) return;
    const Vec3 d = dummy.InverseTransformPoint(w->GetPosition());
    // Nearer points get a larger share: with a 0.02 s step, r = 10 gives 0.2 and r = 2 gives 1.
    // The test avoids dividing by zero when the dummy sits on the point.
    const float t = r > 0.0f ? Time::FixedDeltaTime() * 100.0f / r : 1.0f;
    velocity = engine::VecOps::Slerp(prevVelocityTarget, d, Mathf::Clamp01(t)) * initialViewSpeed;
    // The velocity was worked out in the dummy's own frame, so it is turned into world space
    // before LookAt below rotates that frame. The lift is a fifth of the view speed: 4 at a speed
    // of 20.
    if (auto* body = cameraToFollow->GetComponent<engine::Rigidbody>())
        body->SetVelocity(
            dummy.TransformDirection(Vec3(velocity.x, velocity.y + initialViewSpeed / 5.0f, velocity.z)));
    dummy.LookAt(w->GetPosition(), useTargetUpVector ? w->Up() : engine::kVecUp);
    currentRoadpoint = currentRoadpoint + 1 >= n ? 0 : currentRoadpoint + 1;
}

void ZUVOCarCamera::FixedUpdate() {
    if (!setUp_) return;
    PreviewStep();
    const ZUVOCarControllerAI* current = ZUVOStatistics::GetCurrentCar();
    currentDampingSpeedMultiplier = 1.0f;
    if (activateDampingSpeed && current) {
        const engine::Rigidbody* body = BodyOf(current->transform());
        const Vec3 v = body ? body->GetVelocity() : Vec3(0.0f);
        const float v2 = glm::dot(v, v);
        // The squared speed is compared, so both limits are squared speeds, and dampingMaxSpeed is
        // the width of the range, not its upper end. With limits of 100 and 300, a speed of 20
        // gives (400 - 100) / 300 = 1, the full maximum multiplier.
        currentDampingSpeedMultiplier = Mathf::Lerp(dampingSpeedMultiplierMin, dampingSpeedMultiplierMax,
                                                    (v2 - dampingMinSpeed) / dampingMaxSpeed);
    }
    // Hands over to a car once after the fly-over; justOnce then protects a target chosen later.
    // While there are no candidates the flag stays false, so the step is retried and cars added
    // afterwards are still picked up.
    if (!initialView && !justOnce && !freeCamera) {
        if (potentialTarget.empty()) {
            target = nullptr;
        } else {
            ZUVOStatistics::startTime1 = Time::Now();
            if (!target1 && potentialTarget.front())
                target1 = engine::Ref<Transform>(potentialTarget.front()->transform());
            TakeTarget(target1.Get());
            const Transform* root = RootOf(target1.Get());
            ZUVOStatistics::SetCurrentCar(root ? root->gameObject()->GetComponent<ZUVOCarControllerAI>()
                                               : nullptr);
            justOnce = true;
            // Follows TakeTarget because a view that is found may replace the target with its own
            // anchor and brings its own distances.
            if (loadedSettings) changeView(loadedSettings->firstPlayerSettings.preferredCameraView);
        }
    }
    if (freeCamera && !forceFreeCamera && Time::Now() - lastDelayTime > delayStartTime) freeCamera = false;
    // The flag chooses one of the two callbacks, so the damping below is not applied by both.
    if (runCameraInFixedUpdate) LateUpdateCall();
}

void ZUVOCarCamera::LateUpdate() {
    if (!runCameraInFixedUpdate) LateUpdateCall();
}

// Target and body are changed together, as LateUpdateCall reads the position from one and the
// speed from the other and stops if the body is missing.
void ZUVOCarCamera::TakeTarget(Transform* t) {
    target = engine::Ref<Transform>(t);
    targetRigidbody = engine::Ref<engine::Rigidbody>(BodyOf(t));
}

// Gives null for an index out of range as well as for a padded cell, so callers have to check the
// result.
ZUVOCameraPosition* ZUVOCarCamera::CurrentView() const {
    if (targetIndex < 0 || targetIndex >= static_cast<int>(cameraViewsTransform.size())) return nullptr;
    const auto& row = cameraViewsTransform[static_cast<size_t>(targetIndex)];
    if (viewIndex < 0 || viewIndex >= static_cast<int>(row.size())) return nullptr;
    return row[static_cast<size_t>(viewIndex)].Get();
}

void ZUVOCarCamera::LookAtTarget() {
    if (!target) return;
    transform()->LookAt(target->GetPosition(), useTargetUpVector ? target->Up() : engine::kVecUp);
}

void ZUVOCarCamera::LateUpdateCall() {
    if (!setUp_) return;
    if ((freeCamera && !initialView) || !target) {
        // Once justOnce is set a car has been handed over, so an empty target means it was lost
        // and the next car is taken.
        if (justOnce && !target) changeTarget();
        return;
    }
    if (!targetRigidbody) return;
    if (Time::TimeScale() == 0.0f && !ignoreTimeScale) return;
    const float dt = Time::DeltaTime();
    const float m = currentDampingSpeedMultiplier;
    engine::Camera* camera = myCamera.Get();
    Transform& me = *transform();
    const ZUVOCarControllerAI* current = ZUVOStatistics::GetCurrentCar();
    if (roadCamera) {
        // On the first road step the target may still be a view's anchor. It is swapped for the
        // car itself, and the cleared flag later tells the car views to take their anchor again.
        if (wasOnRoadMode) {
            const ZUVOCameraPosition* view = CurrentView();
            if (view && target.Get() == view->transform() && current) TakeTarget(current->transform());
            wasOnRoadMode = false;
        }
        const float dist = glm::length(target->InverseTransformPoint(me.GetPosition()));
        // The angle is widest close to the car and narrows to zoomFactorMin at zoomingDistance.
        // With factors 20 and 60 and a distance of 100, a car at 75 gives 20 + 40 * 0.25 = 30
        // degrees.
        if (camera)
            camera->fieldOfView =
                Mathf::Lerp(static_cast<float>(zoomFactorMin), static_cast<float>(zoomFactorMax),
                            1.0f - Mathf::Clamp01(dist / static_cast<float>(zoomingDistance)));
        float best = Mathf::kInfinity;
        for (size_t i = 0; i < roadpointsList.size(); ++i) {
            if (!roadpointsList[i]) continue;
            const float d = glm::length(target->InverseTransformPoint(roadpointsList[i]->GetPosition()));
            if (d < best) {
                best = d;
                currentRoadpoint = static_cast<int>(i);
            }
        }
        // The camera jumps only when the nearest point changes and otherwise just turns in place.
        // The range test matters because the fly-over uses currentRoadpoint for the waypoint list,
        // so with no road points it can hold an index from there.
        if (currentRoadpoint != previousRoadpoint &&
            currentRoadpoint < static_cast<int>(roadpointsList.size())) {
            DipAudio();
            me.SetPosition(roadpointsList[static_cast<size_t>(currentRoadpoint)]->GetPosition());
        }
        previousRoadpoint = currentRoadpoint;
        LookAtTarget();
        return;
    }
    ZUVOCameraPosition* view = CurrentView();
    // Runs on the first step with a car view, at the start or after road mode. The two exterior
    // views keep the car as target; the others follow their own anchor.
    if (!initialView && view && !wasOnRoadMode) {
        if (target.Get() != view->transform() && view->gameObject()->GetName() != "ExteriorViewFar" &&
            view->gameObject()->GetName() != "ExteriorViewNear")
            TakeTarget(view->transform());
        wasOnRoadMode = true;
    }
    // No distance and no side offset mean a mounted view: the camera takes the anchor's pose
    // undamped and skips the look-at and collision steps.
    if (distanceSides == Vec3(0.0f) && distance == 0.0f) {
        if (view) {
            if (!overrideFieldOfView && camera) camera->fieldOfView = static_cast<float>(view->fieldOfView);
            if (!overridePosition) me.SetPosition(view->transform()->GetPosition());
            if (!overrideRotation) me.SetRotation(view->transform()->GetRotation());
        }
        return;
    }
    if (!overrideFieldOfView && !initialView && view && camera) {
        const float s = glm::length(targetRigidbody->GetVelocity());
        // The angle widens with speed and is full at 70 divided by the multiplier. With 55 and 72
        // degrees and a multiplier of 1, a speed of 35 asks for 63.5, and each call closes 5
        // percent of the remaining gap.
        const float wanted =
            Mathf::Lerp(static_cast<float>(view->minFieldOfView), static_cast<float>(view->maxFieldOfView),
                        Mathf::Clamp01(s * view->fieldOfViewChangeSpeedMultiplier / 70.0f));
        camera->fieldOfView += (wanted - camera->fieldOfView) * 0.05f;
    }
    float wantedYaw = target->GetEulerAngles().y;
    const Transform* waypoint = nullptr;
    if (current && view && view->getRotationFromWaypoints) {
        if (const ZUVONavigateTWaypoints* nav = current->GetNavigateTWaypoints()) {
            waypoint = track::Point(nav->onPits ? ZUVOWPManager::waypointsPits : nav->waypoints,
                                    nav->currentWaypointS);
            if (waypoint) {
                // Smoothed twice: lastRotation trails the waypoint's heading here, and the
                // camera's yaw trails that value below, so stepping to the next waypoint does not
                // jerk the view.
                wantedYaw =
                    Mathf::LerpAngle(lastRotation, waypoint->GetEulerAngles().y, rotationDamping * dt * m);
                lastRotation = wantedYaw;
            }
        }
    }
    float yaw = me.GetEulerAngles().y;
    if (distanceSides == Vec3(0.0f) && !overrideRotation)
        yaw = Mathf::LerpAngle(yaw, wantedYaw, rotationDamping * dt * m);
    // Only yaw goes into R, so the camera stays level behind a car that pitches or rolls.
    const engine::Quat R = engine::QuatOps::Euler(0.0f, yaw + externalRotation.y, 0.0f);
    if (distanceSides == Vec3(0.0f)) {
        if (!overridePosition) {
            const float h =
                Mathf::Lerp(me.GetPosition().y, target->GetPosition().y + height, heightDamping * dt * m);
            // The distance behind the target is applied at once, while the height is replaced by
            // the damped value.
            Vec3 p = target->GetPosition() - R * engine::kVecForward * distance;
            p.y = h;
            me.SetPosition(p);
        }
    } else {
        const float h =
            Mathf::Lerp(me.GetPosition().y, target->GetPosition().y + distanceSides.y, sidesDamping * dt * m);
        // The target is turned to the waypoint's rotation for a moment, so the side offset is
        // measured along the road instead of the car. Both point conversions must lie between the
        // two SetRotation calls, and the kept rotation must go back or the car itself would turn.
        const engine::Quat kept = target->GetRotation();
        if (waypoint) target->SetRotation(waypoint->GetRotation());
        Vec3 p = target->InverseTransformPoint(me.GetPosition());
        p = engine::VecOps::Lerp(p, distanceSides, sidesDamping * dt * m);
        Vec3 world = target->TransformPoint(p);
        if (waypoint) target->SetRotation(kept);
        // Height is damped in world space on its own, replacing what the tilted frame of the
        // target gave.
        world.y = h;
        me.SetPosition(world);
    }
    if (!overrideLookAt) LookAtTarget();
    // Added after the look-at, which would overwrite it. The yaw part is left out because it
    // already went into R.
    if (externalRotation.x != 0.0f || externalRotation.z != 0.0f) {
        const Vec3 e = me.GetLocalEulerAngles();
        me.SetLocalEulerAngles(Vec3(e.x + externalRotation.x, e.y, e.z + externalRotation.z));
    }
    if (overrideCollisionCorrection) return;
    // The ray runs from a point above the target towards the camera, so a hit means that something
    // stands between them.
    const Vec3 eye = target->GetPosition() + Vec3(0.0f, height, 0.0f);
    const Vec3 toCamera = me.GetPosition() - eye;
    const float length = glm::length(toCamera);
    const Transform* targetRoot = RootOf(target.Get());
    bool blocked = false;
    if (length > 0.0f) {
        for (const engine::RaycastHit& hit : engine::Physics::RaycastAll(
                 eye, toCamera / length, length, engine::Physics::kDefaultRaycastLayers,
                 engine::QueryTriggerInteraction::Ignore)) {
            // Colliders of the followed car itself must not count as obstacles.
            if (RootOf(hit.transform()) == targetRoot) continue;
            blocked = true;
            count += dt;
            // The camera moves in only after more than 0.01 s of blocking: with steps of 0.004 s,
            // on the third. A hit at 5 puts it 4.72 behind the eye point, at that point's height.
            if (count > 0.01f) me.SetPosition(eye - R * engine::kVecForward * (hit.distance - 0.28f));
            break;
        }
    }
    if (!blocked) count = 0.0f;
}

// ---------------------------------------------------------------------------------------------------
// Cars and views

void ZUVOCarCamera::DipAudio() {
    // The running fade is stopped first; otherwise it would go on raising the volume during the
    // new silence. Nested callers therefore just restart the dip.
    if (dip_) StopCoroutine(dip_);
    dip_ = StartCoroutine(AudioTempAtenuation(0.1f));
}

engine::Routine ZUVOCarCamera::AudioTempAtenuation(float time) {
    engine::AudioListener::SetVolume(0.0f);
    co_await engine::WaitSeconds{time};
    // Rises by 0.01 a frame, so full volume takes about 100 frames and the time depends on the
    // frame rate. The min ends it at exactly 1.
    while (engine::AudioListener::GetVolume() < 1.0f) {
        engine::AudioListener::SetVolume(std::min(1.0f, engine::AudioListener::GetVolume() + 0.01f));
        co_await engine::NextFrame{};
    }
}

void ZUVOCarCamera::ActivateRoadCamera() {
    DipAudio();
    roadCamera = true;
    wasOnRoadMode = true;
}

void ZUVOCarCamera::DeactivateRoadCamera() {
    DipAudio();
    roadCamera = false;
}

// With sides false the current side offset and its damping stay; changing the car uses that,
// changing the view copies everything.
void ZUVOCarCamera::CopyView(const ZUVOCameraPosition& view, bool sides) {
    height = view.height;
    heightDamping = view.heightDamping;
    distance = view.distance;
    rotationDamping = view.rotationDamping;
    if (sides) {
        distanceSides = view.distanceSides;
        sidesDamping = view.sidesDamping;
    }
}

void ZUVOCarCamera::changeTarget() {
    ChangeTargetTo([](const ZUVOCarControllInput*) { return true; });
}

void ZUVOCarCamera::changeTarget(uint64_t instanceId) {
    ChangeTargetTo([instanceId](const ZUVOCarControllInput* hub) { return hub->InstanceId() == instanceId; });
}

void ZUVOCarCamera::ChangeToPlayerCar() {
    ChangeTargetTo([](const ZUVOCarControllInput* hub) { return HumanOrPlayer(hub); });
}

// Goes once round the candidates from the one after the current: with 4 cars and index 2 it tries
// 3, 0, 1 and 2. The current car comes last, so it is taken again if it is the only match. Without
// a match the index is restored and the target stays.
template <class Match>
void ZUVOCarCamera::ChangeTargetTo(Match&& match) {
    DipAudio();
    const int n = static_cast<int>(potentialTarget.size());
    if (n == 0) return;
    const int start = targetIndex;
    bool found = false;
    for (int tries = 0; tries < n && !found; ++tries) {
        targetIndex = targetIndex + 1 >= n ? 0 : targetIndex + 1;
        found = potentialTarget[static_cast<size_t>(targetIndex)] &&
                match(potentialTarget[static_cast<size_t>(targetIndex)].Get());
    }
    if (!found) {
        targetIndex = start;
        return;
    }
    // Rows are padded, so the new car may have no view in this column; changeView then moves on to
    // a filled one.
    if (!CurrentView()) changeView();
    ZUVOCameraPosition* view = CurrentView();
    if (view) CopyView(*view, false);
    ZUVOCarControllInput* hub = potentialTarget[static_cast<size_t>(targetIndex)].Get();
    ZUVOStatistics::SetCurrentCar(DriverOf(hub));
    TakeTarget(roadCamera || !view ? hub->transform() : view->transform());
    // Invoked last, so that listeners find the current car and the target already changed.
    onTargetChanged.Invoke();
}

void ZUVOCarCamera::changeTargetbyPosition() {
    DipAudio();
    ZUVOStatistics* stats = ZUVOStatistics::Instance();
    if (potentialTarget.empty() || !stats) {
        changeTarget();
        return;
    }
    const auto drivers = stats->GetAllDrivers();
    if (drivers.empty()) return;
    // The position counts from 1, so used as an index it names the car one place behind: place 2
    // gives index 2, the third car. Last place wraps to the leader.
    const int p = stats->GetCurrentCarPosition();
    const auto& next =
        drivers[static_cast<size_t>(p > static_cast<int>(drivers.size()) - 1 || p < 0 ? 0 : p)];
    // The standings order differs from the candidate order, so the car is passed on by its id.
    if (next && next->GetCarInputs()) changeTarget(next->GetCarInputs()->InstanceId());
}

void ZUVOCarCamera::changeTargetbyPositionBackwards() {
    DipAudio();
    ZUVOStatistics* stats = ZUVOStatistics::Instance();
    if (potentialTarget.empty() || !stats) return;
    const auto drivers = stats->GetAllDrivers();
    if (drivers.empty()) return;
    // One place ahead as an index: place 3 gives 1, the second car. From first place the result is
    // -1, which wraps to the last car.
    int i = stats->GetCurrentCarPosition() - 2;
    if (i < 0 || i >= static_cast<int>(drivers.size())) i = static_cast<int>(drivers.size()) - 1;
    const auto& next = drivers[static_cast<size_t>(i)];
    if (next && next->GetCarInputs()) changeTarget(next->GetCarInputs()->InstanceId());
}

Transform* ZUVOCarCamera::changeView() {
    DipAudio();
    if (potentialTarget.empty() || roadCamera) return target.Get();
    if (targetIndex < 0 || targetIndex >= static_cast<int>(cameraViewsTransform.size())) return target.Get();
    const auto& row = cameraViewsTransform[static_cast<size_t>(targetIndex)];
    const int columns = static_cast<int>(row.size());
    if (columns == 0) return target.Get();
    // One pass over the columns at most: a car without any view keeps its target.
    for (int tries = 0; tries < columns; ++tries) {
        viewIndex = viewIndex + 1 >= columns ? 0 : viewIndex + 1;
        if (row[static_cast<size_t>(viewIndex)]) break;
    }
    ZUVOCameraPosition* view = CurrentView();
    if (!view) return target.Get();
    const std::string& name = view->gameObject()->GetName();
    ZUVOCarControllInput* hub = potentialTarget[static_cast<size_t>(targetIndex)].Get();
    // The two exterior views follow the car itself, the others their own anchor; without a hub the
    // anchor is used in either case.
    TakeTarget((name == "ExteriorViewFar" || name == "ExteriorViewNear") && hub ? hub->transform()
                                                                                : view->transform());
    CopyView(*view, true);
    if (myCamera) myCamera->fieldOfView = static_cast<float>(view->fieldOfView);
    return target.Get();
}

Transform* ZUVOCarCamera::changeView(const std::string& name) {
    DipAudio();
    if (potentialTarget.empty() || roadCamera) return target.Get();
    if (targetIndex < 0 || targetIndex >= static_cast<int>(cameraViewsTransform.size())) return target.Get();
    const auto& row = cameraViewsTransform[static_cast<size_t>(targetIndex)];
    // An unknown name leaves the first column selected, and of several views with the same name
    // the last one wins.
    viewIndex = 0;
    for (size_t j = 0; j < row.size(); ++j) {
        if (row[j] && row[j]->gameObject()->GetName() == name) viewIndex = static_cast<int>(j);
    }
    ZUVOCameraPosition* view = CurrentView();
    if (!view) return target.Get();
    ZUVOCarControllInput* hub = potentialTarget[static_cast<size_t>(targetIndex)].Get();
    const std::string& n = view->gameObject()->GetName();
    TakeTarget((n == "ExteriorViewFar" || n == "ExteriorViewNear") && hub ? hub->transform()
                                                                          : view->transform());
    CopyView(*view, true);
    return target.Get();
}

int ZUVOCarCamera::CandidateIndexOfRoot(const Transform* root) const {
    for (size_t i = 0; i < potentialTarget.size(); ++i) {
        if (potentialTarget[i] && potentialTarget[i]->transform() == root) return static_cast<int>(i);
    }
    // No match also gives 0, so the result alone does not show whether the car was found.
    return 0;
}

void ZUVOCarCamera::AddOpponent(ZUVOCarControllInput* hub) {
    const ZUVOCarControllerAI* ai = DriverOf(hub);
    if (!hub || !(hub->GetDrivetrain() || (ai && ai->isExternalCarPhysics))) return;
    if (std::any_of(potentialTarget.begin(), potentialTarget.end(),
                    [hub](const auto& r) { return r.Get() == hub; }))
        return;
    // Appending leaves the earlier rows and targetIndex valid; the table is rebuilt because the
    // new car may have more views than the present columns.
    potentialTarget.emplace_back(hub);
    BuildViews();
}

bool ZUVOCarCamera::RemoveOpponent(ZUVOCarControllInput* hub) {
    const size_t before = potentialTarget.size();
    // References that have become empty go as well, so the result can be true even if hub was not
    // in the list.
    std::erase_if(potentialTarget, [hub](const auto& r) { return !r || r.Get() == hub; });
    const bool removed = potentialTarget.size() != before;
    // Rebuilt before a target is chosen, because later cars move down: after removing index 1, the
    // car at 3 is at 2, and changeTarget reads the rows by index.
    BuildViews();
    if (!target || (hub && RootOf(target.Get()) == RootOf(hub->transform()))) {
        target = nullptr;
        changeTarget();
    } else {
        // The followed car stays, but its index may have shifted and is looked up again.
        targetIndex = CandidateIndexOfRoot(RootOf(target.Get()));
    }
    return removed;
}
