// Track triggers and contacts: the pit-lane entrance and exit, the player's pit box, sub-track
// entrances, checkpoints and speed traps, and taking the capture-the-flag flag, by pick-up or by ramming
// its holder.
#include <cctype>

#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Collision.h"
#include "platform/engine/physics/Rigidbody.h"
#include "racing/ai/driver/ZUVOCarControllerAI.h"
#include "racing/ai/driver/ZUVOObstacleSensor.h"
#include "racing/ai/track/ZUVOCheckPoints.h"
#include "racing/ai/track/ZUVOManager.h"
#include "racing/ai/track/ZUVONavigateTWaypoints.h"
#include "racing/ai/track/ZUVOWPManager.h"
#include "racing/vehicle/ZUVOCarControllInput.h"
#include "racing/vehicle/ZUVORaceState.h"

using engine::Transform;
using engine::Vec3;
using W = ZUVOWPManager;
using Modes = ZUVOManager::RaceModes;

namespace {
bool Contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

// The sub-track number of an entrance: the decimal number after the first 9 characters of its parent's
// name; -1 when there is none.
int EntranceTrackNumber(const engine::SceneObject& entrance) {
    const Transform* parent = entrance.transform().Parent();
    if (!parent) return -1;
    const std::string& name = parent->gameObject()->GetName();
    // The number starts at the tenth character, so a name with "12" after the first nine gives 12,
    // while "12a" there gives -1.
    if (name.size() <= 9) return -1;
    int k = 0;
    for (size_t i = 9; i < name.size(); ++i) {
        // The cast matters because isdigit is undefined for negative char values.
        if (!std::isdigit(static_cast<unsigned char>(name[i]))) return -1;
        k = k * 10 + (name[i] - '0');
        // Stops long digit strings before the multiplication can overflow an int.
        if (k > 1000000) return -1;
    }
    return k;
}
}  // namespace

// One trigger passes through the pit-lane, sub-track and checkpoint, and flag sections in turn;
// what each does depends on the object's tag or name and on who drives. Pit entry and exit switch
// the navigator's cursors between pit-line and racing-line indices, so those fields have to change
// together.
void ZUVOCarControllerAI::OnTriggerEnter(engine::Collider* other) {
    if (!other || !carInputs) return;
    ZUVOCarControllInput& hub = *carInputs;
    ZUVONavigateTWaypoints* nav = navigateToWaypoints.Get();
    engine::SceneObject& object = *other->gameObject();
    const std::string& name = object.GetName();
    const ZUVOWPManager* track = waypointscharged.Get();
    const ZUVOManager* race = GetManager();

    // Pit lane.
    if (track && track->pitsActive && nav) {
        if (hub.GetDrivetrain()) {
            if (hub.GetCarPilot() && Lap != ZUVORaceState::totalLaps) {
                // The entrance counts only if the two cursors are less than 10 waypoints apart:
                // with currentWaypointS at 50, the lap cursor must be 41 to 59. autoSteering skips
                // this check.
                const bool nearLapCursor = nav->currentWaypointS - 10 < nav->currentWaypointLaps &&
                                           nav->currentWaypointLaps < nav->currentWaypointS + 10;
                if (object.CompareTag("PitEntrance") && !wrongWay && (nearLapCursor || autoSteering)) {
                    // With the pilot flag off, the exit trigger takes the other branch further
                    // down, which gives the car back to the player.
                    if (pitsAutopilot) hub.SetCarPilot(false);
                    overrideMaxSpeed = true;
                    nav->currentWaypoint = W::pitEntrance;
                    const int nearest = getNearestWayppoint(W::waypointsPits);
                    nav->currentWaypointS = nearest;
                    nav->onPits = true;
                    // Aims two points past the nearest one unless that would leave the line: with
                    // 30 points, 27 leads to 29 but 28 stays at 28.
                    nav->currentWaypointPit =
                        nearest + 2 < track::Count(W::waypointsPits) ? nearest + 2 : nearest;
                    hub.SetGoPits(true);
                    if (pitBox)
                        pitBox->center = Vec3(track->pitoffset1, carHeight, 0.0f);
                    else
                        engine::Log::Warning(gameObject()->GetName() +
                                             " entered the pit lane without a pit box");
                } else if (hub.GetGoPits() && object.CompareTag("PitExit") && nav->onPits) {
                    overrideMaxSpeed = false;
                    // Only a fully manual car leaves the pit line here. With automatic steering or
                    // throttle, this branch just lifts the speed limit and clears alreadyPit.
                    if (!autoSteering && !autoThrottle) {
                        hub.SetGoPits(false);
                        nav->currentWaypoint = W::pitExit;
                        nav->onPits = false;
                        nav->currentWaypointS = nav->currentWaypointLaps = W::pitExit;
                        // The side markers are looked up from the cursors, so they must follow the
                        // jump to pitExit.
                        nav->currentWaypointLeftOnCar =
                            track::At(nav->managerCurrentWaypointLeft, nav->currentWaypointS);
                        nav->currentWaypointRightOnCar =
                            track::At(nav->managerCurrentWaypointRight, nav->currentWaypointS);
                        nav->currentWaypointLeft =
                            track::At(nav->managerCurrentWaypointLeft, nav->currentWaypoint);
                        nav->currentWaypointRight =
                            track::At(nav->managerCurrentWaypointRight, nav->currentWaypoint);
                        // An exit index below the entrance index means the pit lane spans the
                        // start of the lap: entrance 190 and exit 12 add a lap, entrance 50 and
                        // exit 80 do not. countedLapOnPits prevents counting the same lap twice.
                        // Lap has to be final before the standings and listeners are notified.
                        if (W::pitExit < W::pitEntrance && !nav->countedLapOnPits) ++Lap;
                        nav->countedLapOnPits = false;
                        ZUVORaceState::StandingsChanged();
                        onLapCompleted.Invoke();
                        onLapCompletedValue.Invoke(Lap);
                    }
                    // While this is set, SteeringCalculation treats the car as leaving its box, so
                    // it must be cleared before the next visit can include a stop.
                    alreadyPit = false;
                }
            } else if (object.CompareTag("PitEntrance")) {
                overrideMaxSpeed = true;
            } else if (object.CompareTag("PitExit")) {
                // The player gets the car back after a visit the autopilot drove; AI cars stay AI cars.
                if (pitsAutopilot && isPlayer && !endRace) hub.SetCarPilot(true);
                overrideMaxSpeed = false;
            }
        }
        // The box is recognised by object name, so the pit stop point needs a name that no other
        // trigger shares. A manual car starts its stop here; isPitting keeps a second touch from
        // starting it again.
        const Transform* box = PitStopPoint();
        if (hub.GetCarPilot() && !autoSteering && !autoThrottle && box &&
            name == box->gameObject()->GetName() && !isPitting)
            StartPitting();
    }

    // Sub-track entrances, checkpoints and speed traps.
    const bool speedTrap = race && race->raceModes == Modes::SpeedTrap;
    if ((hub.GetCarPilot() || speedTrap) && !autoSteering && nav) {
        if (hub.GetCarPilot() && Contains(name, "myEntrance")) {
            const int k = EntranceTrackNumber(object);
            const int count = race ? static_cast<int>(race->mainManager.size()) : 0;
            // Sub-track numbers start at 1, hence the k - 1 index below. Touching the entrance of
            // the current sub-track changes nothing.
            if (k < 1 || k > count) {
                engine::Log::Warning("Sub-track entrance \"" + name + "\" names no sub-track of the " +
                                     std::to_string(count) + " on this track; ignored");
            } else if (k != nav->currentTrack) {
                nav->SwitchTrack(k, false, race->mainManager[static_cast<size_t>(k - 1)].myEntranceWP);
            }
        }
        const bool checkpoints = race && race->raceModes == Modes::CheckPoints;
        if ((checkpoints || speedTrap) && Contains(name, "CheckPoint") && !endRace) {
            const ZUVOCheckPoints* cp = object.GetComponent<ZUVOCheckPoints>();
            if (!cp) {
                engine::Log::Warning("Checkpoint \"" + name + "\" has no ZUVOCheckPoints; ignored");
            } else if (checkpoints || speedTrap) {
                // Checkpoints count in order: reaching number 3 while 2 is expected earns nothing.
                // A match adds time in checkpoint mode, or the current speed as points in
                // speed-trap mode.
                if (currentCheckPoint == cp->myCheckPointNumber) {
                    if (checkpoints)
                        checkPointTimer += cp->checkPointExtraTime;
                    else
                        speedTrapPoints += GetCarSpeed();
                    ++currentCheckPoint;
                }
                const int total = track ? static_cast<int>(track->checkPoints.size()) : 0;
                // The sequence starts again only while the car is on track 0; on a sub-track the
                // counter keeps its value.
                if (nav->currentTrack == 0 && currentCheckPoint >= total) currentCheckPoint = 0;
            }
        }
    }

    // The flag.
    if (object.CompareTag("flag")) {
        // Touching the trigger is not enough: the centres must be closer than carWidth. Comparing
        // squares avoids a root: with a width of 2, a gap of 1.5 gives 2.25 < 4.
        const Vec3 gap = object.transform().GetPosition() - transform()->GetPosition();
        if (glm::dot(gap, gap) < carWidth * carWidth) TakeFlag(object);
    }
}

// Attaches the flag to this car and ends its cop mode. If the flag object is itself a car, that
// car is first removed from the opponents' lists and then from this one, which the loop is still
// walking until then.
void ZUVOCarControllerAI::TakeFlag(engine::SceneObject& flagObject) {
    if (ZUVOCarControllerAI* carrier = flagObject.GetComponent<ZUVOCarControllerAI>()) {
        const auto drop = [&](std::vector<engine::Ref<ZUVOCarControllerAI>>& list) {
            std::erase_if(list,
                          [&](const engine::Ref<ZUVOCarControllerAI>& o) { return o.Get() == carrier; });
        };
        for (auto& ref : OpponentsVar)
            if (ref) drop(ref->OpponentsVar);
        drop(OpponentsVar);
    }
    // With its collider off, the carried flag can no longer set off triggers or contacts.
    if (auto* col = flagObject.GetComponent<engine::Collider>()) col->SetEnabled(false);
    // The parent has to be set before the local position, which is measured from it: half the
    // car's height up and half its depth back.
    flagObject.transform().SetParent(transform(), true);
    flag = engine::Ref<engine::SceneObject>(&flagObject);
    flagObject.transform().SetLocalPosition(Vec3(0.0f, carHeight * 0.5f, -halfCarDepth));
    flagObject.transform().SetRotation(engine::QuatOps::Identity());
    haveTheFlag = true;
    copMode = false;
    UpdateOppVarsQty();
}

void ZUVOCarControllerAI::OnTriggerExit(engine::Collider* other) {
    if (!other) return;
    engine::SceneObject& object = *other->gameObject();
    // Objects with the flag tag are handled like obstacles here, so one that was registered as an
    // obstacle is also forgotten when the car moves away.
    if (object.CompareTag("obstacle") || object.CompareTag("flag")) {
        if (const ZUVOObstacle* o = ZUVOObstacleSensor::ObstacleOf(*other)) RemoveObstacle(o);
    }
    const ZUVOWPManager* track = waypointscharged.Get();
    const Transform* box = PitStopPoint();
    // A manual car that leaves its box loses the tyre-change time gathered so far.
    if (track && track->pitsActive && carInputs && carInputs->GetCarPilot() && !autoSteering &&
        !autoThrottle && box && object.GetName() == box->gameObject()->GetName())
        timerTyreChange = 0.0f;
}

// Runs on the car holding the flag and passes it to a player-tagged car that rams it hard enough.
// The roles swap: this car turns cop and the rammer stops being one.
void ZUVOCarControllerAI::OnCollisionEnter(const engine::Collision& collision) {
    const ZUVOManager* race = GetManager();
    if (!race || race->raceModes != Modes::CaptureTheFlag || !haveTheFlag || endRace) return;
    ZUVOCarControllerAI* rammer = nullptr;
    for (const engine::ContactPoint& p : collision.contacts) {
        if (!p.otherCollider) continue;
        // The collider hit may sit on a child object, so the tag and the controller are looked up
        // on the root. The first player-tagged contact ends the search, even if it has no
        // controller.
        Transform* root = p.otherCollider->transform()->Root();
        if (root->gameObject()->CompareTag("Player")) {
            rammer = root->gameObject()->GetComponent<ZUVOCarControllerAI>();
            break;
        }
    }
    if (!rammer || rammer == this) return;
    const engine::Rigidbody* theirs = rammer->myBody.Get();
    if (!theirs || !myBody) return;
    const Vec3 vt = theirs->GetVelocity(), vm = myBody->GetVelocity();
    // Both speeds are squared, so the strength applies to squares: a strength of 4 requires more
    // than twice this car's speed.
    if (glm::dot(vt, vt) <= glm::dot(vm, vm) * captureTheFlagHitStrength) return;
    // A car that lost the flag within the last second cannot win it back, which stops the flag
    // from bouncing between two cars in contact. The time is stamped on the loser below.
    if (engine::Time::Now() - rammer->lastTimeWithFlag <= 1.0f) return;
    engine::SceneObject* flagObject = flag.Get();
    haveTheFlag = false;
    copMode = true;
    rammer->haveTheFlag = true;
    rammer->copMode = false;
    // The reference is copied to the rammer before the reset clears it here; flagObject was taken
    // earlier for the same reason.
    rammer->flag = flag;
    flag.Reset();
    lastTimeWithFlag = engine::Time::Now();
    if (flagObject) {
        flagObject->transform().SetParent(rammer->transform(), true);
        flagObject->transform().SetLocalPosition(
            Vec3(0.0f, rammer->carHeight * 0.5f, -rammer->carDepth * 0.5f));
        flagObject->transform().SetLocalRotation(engine::QuatOps::Identity());
    }
}
