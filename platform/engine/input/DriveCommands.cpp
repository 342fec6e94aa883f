// Drive-script commands that drive a car on the arrow keys towards a goal instead of for a fixed time,
// so that a drive ends in the same place whatever the frame times were:
//   drive-to PATH X Z RADIUS [KMH]  steers left or right at the point (X, Z) and holds the gas (with
//                                   KMH: below that speed, and the brake above it) until the object at
//                                   PATH is within RADIUS m of the point on the ground, then lets go
//                                   (held up on the way, it backs off for a moment and goes on);
//   steer-to PATH left|right HEADING [KMH]
//                                   holds that steering key and the gas (as drive-to does with KMH)
//                                   until the object's heading has turned that way to HEADING;
//   stop PATH                       holds the brake until the object stands, then lets go;
//   print-position PATH             prints the object's position, heading (degrees from +z towards +x)
//                                   and speed (km/h), to find the points of a drive.
// Each gives up (the script fails) when its goal is not reached in a minute of game time.
#include <cmath>

#include "platform/engine/Format.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Trig.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/script/DriveScript.h"

namespace engine {

namespace {

using Status = ScriptCommand::Status;

constexpr double kGiveUpSeconds = 60.0;  // game time a drive may take
constexpr float kDeadBandDegrees = 2.0f; // no steering while the point is this close to straight ahead
constexpr float kStoppedKmh = 1.5f;
constexpr float kOverKmh = 5.0f;         // a drive this much over its speed brakes
constexpr float kStuckKmh = 3.0f;        // a drive on the gas this slow for kStuckSeconds is held up
constexpr double kStuckSeconds = 1.0, kBackSeconds = 1.2;
constexpr float kLeadSeconds = 0.4f;     // the steering ramps: a turn goes on about this long after the key

float SpeedKmh(const SceneObject& o) {
    if (const Rigidbody* body = o.GetComponent<Rigidbody>()) return glm::length(body->GetVelocity()) * 3.6f;
    return 0.0f;
}

float Heading(const Transform& t) {
    const Vec3 f = t.Forward();
    return Trig::Atan2(f.x, f.z) * 57.29578f;
}

std::string Pose(const SceneObject& o) {
    const Vec3 p = o.transform().GetPosition();
    return Format::Number(p.x, "f2") + " " + Format::Number(p.y, "f2") + " " + Format::Number(p.z, "f2") + " heading " +
           Format::Number(Heading(o.transform()), "f1") + " speed " + Format::Number(SpeedKmh(o), "f1") + " km/h";
}

// Holds or lets go of a key, remembering in the command's state which keys it holds.
void Hold(ScriptCommand& cmd, KeyCode key, bool down) {
    const std::string name = std::to_string(static_cast<int>(key));
    const bool held = cmd.state.contains(name) && cmd.state[name].get<bool>();
    if (held == down) return;
    Input::KeyEvent(key, down);
    cmd.state[name] = down;
}

Status LetGo(ScriptCommand& cmd) {
    for (KeyCode key : {KeyCode::UpArrow, KeyCode::DownArrow, KeyCode::LeftArrow, KeyCode::RightArrow})
        Hold(cmd, key, false);
    return Status::Next;
}

// The object a drive drives, or the failure that it is not there.
SceneObject* Driven(ScriptCommand& cmd, Status& failed) {
    SceneObject* o = SceneObject::Find(cmd.args[0]);
    if (!o) {
        LetGo(cmd);
        failed = cmd.Fail("an active object " + cmd.args[0], "no such object");
    }
    return o;
}

// Wraps degrees into (-180, 180].
float Wrapped(float degrees) {
    while (degrees > 180.0f) degrees -= 360.0f;
    while (degrees <= -180.0f) degrees += 360.0f;
    return degrees;
}

// How much further the car's heading will turn once the steering it has now ramps back: its turn rate
// (degrees a second, to the right positive, measured since the last frame) over the lead time.
float TurnStillToCome(ScriptCommand& cmd, const Transform& t) {
    const float heading = Heading(t);
    const double now = Time::NowPrecise();
    float rate = 0.0f;
    if (cmd.state.contains("heading")) {
        const double dt = now - cmd.state["at"].get<double>();
        if (dt > 1e-6) rate = Wrapped(heading - cmd.state["heading"].get<float>()) / static_cast<float>(dt);
        else rate = cmd.state["rate"].get<float>();
    }
    cmd.state["heading"] = heading;
    cmd.state["at"] = now;
    cmd.state["rate"] = rate;
    return rate * kLeadSeconds;
}

bool GaveUp(ScriptCommand& cmd) {
    if (cmd.calls == 0) cmd.state["since"] = Time::NowPrecise();
    return Time::NowPrecise() - cmd.state["since"].get<double>() > kGiveUpSeconds;
}

[[maybe_unused]] const bool kRegistered = [] {
    DriveScript::RegisterCommand("drive-to", [](ScriptCommand& cmd) {
        float v[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        const size_t n = cmd.args.size();
        bool ok = n == 4 || n == 5;
        for (size_t i = 1; ok && i < n; ++i) ok = Format::ParseFloat(cmd.args[i], v[i - 1]) && std::isfinite(v[i - 1]);
        if (!ok || v[2] <= 0.0f) return cmd.Malformed("drive-to PATH X Z RADIUS [KMH]");
        Status failed = Status::Fail;
        SceneObject* car = Driven(cmd, failed);
        if (!car) return failed;
        const Vec3 p = car->transform().GetPosition();
        const float dx = v[0] - p.x, dz = v[1] - p.z;
        if (std::sqrt(dx * dx + dz * dz) <= v[2]) return LetGo(cmd);
        if (GaveUp(cmd)) {
            LetGo(cmd);
            return cmd.Fail("to come within " + cmd.args[3] + " m of " + cmd.args[1] + " " + cmd.args[2],
                            "still away after " + Format::Number(kGiveUpSeconds, "f0") + " s, at " + Pose(*car));
        }
        // The point's bearing from the car's heading, in (-180, 180], positive to the right, less the
        // turn the car makes anyway.
        const float off = Wrapped(Trig::Atan2(dx, dz) * 57.29578f - Heading(car->transform()));
        const float ahead = off - TurnStillToCome(cmd, car->transform());
        const float kmh = SpeedKmh(*car);
        // A car held up (against a wall, another car) backs away for a moment with the wheel turned the
        // other way, as a player would, and drives on.
        const double now = Time::NowPrecise();
        if (cmd.state.contains("backUntil") && now < cmd.state["backUntil"].get<double>()) {
            Hold(cmd, KeyCode::UpArrow, false);
            Hold(cmd, KeyCode::DownArrow, true);
            Hold(cmd, KeyCode::RightArrow, off < -kDeadBandDegrees);
            Hold(cmd, KeyCode::LeftArrow, off > kDeadBandDegrees);
            return Status::Yield;
        }
        const bool gas = n < 5 || kmh < v[3];
        if (!gas || kmh > kStuckKmh || !cmd.state.contains("slowSince")) cmd.state["slowSince"] = now;
        if (now - cmd.state["slowSince"].get<double>() > kStuckSeconds) {
            cmd.state["backUntil"] = now + kBackSeconds;
            cmd.state["slowSince"] = now + kBackSeconds;
        }
        Hold(cmd, KeyCode::RightArrow, ahead > kDeadBandDegrees);
        Hold(cmd, KeyCode::LeftArrow, ahead < -kDeadBandDegrees);
        Hold(cmd, KeyCode::UpArrow, gas);
        Hold(cmd, KeyCode::DownArrow, n == 5 && kmh > v[3] + kOverKmh);
        return Status::Yield;
    });
    DriveScript::RegisterCommand("steer-to", [](ScriptCommand& cmd) {
        float v[2] = {0.0f, 0.0f};
        const size_t n = cmd.args.size();
        const bool right = n >= 3 && cmd.args[1] == "right";
        bool ok = (n == 3 || n == 4) && (right || cmd.args[1] == "left");
        for (size_t i = 2; ok && i < n; ++i) ok = Format::ParseFloat(cmd.args[i], v[i - 2]) && std::isfinite(v[i - 2]);
        if (!ok) return cmd.Malformed("steer-to PATH left|right HEADING [KMH]");
        Status failed = Status::Fail;
        SceneObject* car = Driven(cmd, failed);
        if (!car) return failed;
        // How far the car has still to turn that way, 0 to 360 degrees; it has got there once that is
        // small or has wrapped round past 0.
        const float coming = (right ? 1.0f : -1.0f) * TurnStillToCome(cmd, car->transform());
        float still = (right ? 1.0f : -1.0f) * (v[0] - Heading(car->transform()));
        still = std::fmod(std::fmod(still, 360.0f) + 360.0f, 360.0f);
        const bool passed = cmd.state.contains("still") && still > cmd.state["still"].get<float>() + 180.0f;
        if (still - coming <= kDeadBandDegrees || passed) return LetGo(cmd);
        cmd.state["still"] = still;
        if (GaveUp(cmd)) {
            LetGo(cmd);
            return cmd.Fail("to turn " + cmd.args[1] + " to heading " + cmd.args[2],
                            "still turning after " + Format::Number(kGiveUpSeconds, "f0") + " s, at " + Pose(*car));
        }
        const float kmh = SpeedKmh(*car);
        Hold(cmd, right ? KeyCode::RightArrow : KeyCode::LeftArrow, true);
        Hold(cmd, KeyCode::UpArrow, n < 4 || kmh < v[1]);
        Hold(cmd, KeyCode::DownArrow, n == 4 && kmh > v[1] + kOverKmh);
        return Status::Yield;
    });
    DriveScript::RegisterCommand("stop", [](ScriptCommand& cmd) {
        if (cmd.args.size() != 1) return cmd.Malformed("stop PATH");
        Status failed = Status::Fail;
        SceneObject* car = Driven(cmd, failed);
        if (!car) return failed;
        // Braked for a frame at least: a car that stands already is left standing.
        if (cmd.calls > 0 && SpeedKmh(*car) < kStoppedKmh) return LetGo(cmd);
        if (GaveUp(cmd)) {
            LetGo(cmd);
            return cmd.Fail("to stand", "still moving after " + Format::Number(kGiveUpSeconds, "f0") + " s, at " + Pose(*car));
        }
        Hold(cmd, KeyCode::DownArrow, true);
        return Status::Yield;
    });
    DriveScript::RegisterCommand("print-position", [](ScriptCommand& cmd) {
        if (cmd.args.size() != 1) return cmd.Malformed("print-position PATH");
        const SceneObject* o = SceneObject::FindIncludingInactive(cmd.args[0]);
        if (!o) return cmd.Fail("an object " + cmd.args[0], "no such object");
        DriveScript::Print(cmd.args[0] + " at " + Pose(*o));
        return Status::Next;
    });
    return true;
}();

}  // namespace

}  // namespace engine
