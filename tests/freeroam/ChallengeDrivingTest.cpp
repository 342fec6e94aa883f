// The courses are drivable: the first car a career buys, as the car shop sells it, wins every time
// trial inside its LEGEND clock and clears every parkour, driven by the arrow keys alone along its
// checkpoints (steering at a point a little ahead on the line to the next one, braking before turns).
#include <cmath>
#include <string>

#include "platform/engine/input/Input.h"
#include "platform/traffic/TrafficSpawner.h"
#include "tests/freeroam/ChallengeFixture.h"

using engine::KeyCode;
using engine::Vec3;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The arrow keys as a window delivers them, each sent when it changes.
class Keyboard {
public:
    void Hold(KeyCode key, bool down) {
        bool& held = held_[Index(key)];
        if (held == down) return;
        held = down;
        engine::Input::KeyEvent(key, down);
    }
    void ReleaseAll() {
        for (KeyCode key : {KeyCode::UpArrow, KeyCode::DownArrow, KeyCode::LeftArrow, KeyCode::RightArrow})
            Hold(key, false);
    }

private:
    static int Index(KeyCode key) {
        return key == KeyCode::UpArrow ? 0 : key == KeyCode::DownArrow ? 1 : key == KeyCode::LeftArrow ? 2 : 3;
    }
    bool held_[4] = {false, false, false, false};
};

void Step() {
    engine::Input::BeginFrame(kFrame);
    engine::Engine::Get().Frame(kFrame);
}

Vec3 At(const engine::Ref<engine::SceneObject>& o) {
    return o->transform().GetPosition();
}

float Heading(Vec3 v) {
    return std::atan2(v.x, v.z);
}

float Wrapped(float angle) {
    while (angle > static_cast<float>(M_PI)) angle -= 2.0f * static_cast<float>(M_PI);
    while (angle < -static_cast<float>(M_PI)) angle += 2.0f * static_cast<float>(M_PI);
    return angle;
}

}  // namespace

class ChallengeDriving : public ChallengeTest {
protected:
    // Drives the running challenge's course; the seconds it took, or -1 when it was not won.
    float Drive(EventProperties* e, Keyboard& keys) {
        MenuController* m = Menu();
        const int cups = CareerInt(Keys::kCup);
        const bool trial = e->eventType == "TimeTrial";
        for (int frame = 0; frame < 200 * 60; ++frame) {
            if (CareerInt(Keys::kCup) != cups) return frame * kFrame;
            if (m->eventFailed) return -1.0f;
            const int count = static_cast<int>(m->checkpoints.size());
            const int current = m->currentCheckpointNumber;
            const Vec3 car = CarPosition();
            const Vec3 target = At(m->checkpointCollider);
            const Vec3 next = At(m->checkpoints[static_cast<size_t>((current + 1) % count)]);
            const Vec3 previous = current > 0       ? At(m->checkpoints[static_cast<size_t>(current - 1)])
                                  : m->currentLap > 0 ? At(m->checkpoints[static_cast<size_t>(count - 1)])
                                                      : e->transform()->GetPosition();
            // A point 12 m ahead on the line from the checkpoint before to this one.
            Vec3 line = target - previous, aim = target;
            line.y = 0.0f;
            const float length = glm::length(line);
            if (length > 1.0f) {
                const Vec3 along = line / length;
                const float ahead = glm::dot(car - previous, along) + 12.0f;
                if (ahead < length) aim = previous + along * ahead;
            }
            const Vec3 forward = TheManager::carObject->transform().Forward();
            const float steer = Wrapped(Heading(aim - car) - Heading(forward));
            const Vec3 toTarget = target - car;
            const float distance = std::hypot(toTarget.x, toTarget.z);
            const float turn = std::fabs(Wrapped(Heading(next - target) - Heading(toTarget)));
            const bool last = current == count - 1 && (e->lap <= 0 || m->currentLap + 1 == e->lap);
            float wanted = 250.0f;  // km/h
            if (trial && !last && turn > 0.3f) wanted = 35.0f + 1.8f * std::max(0.0f, distance - 10.0f);
            if (std::fabs(steer) > 0.5f) wanted = std::min(wanted, 30.0f);
            const float speed = Car()->speed;
            keys.Hold(KeyCode::UpArrow, speed < wanted);
            keys.Hold(KeyCode::DownArrow, speed > wanted + 8.0f);
            keys.Hold(KeyCode::RightArrow, steer > 0.02f);
            keys.Hold(KeyCode::LeftArrow, steer < -0.02f);
            Step();
        }
        return -1.0f;
    }

    // Through the results (or the failure screen) back to free roam.
    void BackToFreeRoam() {
        Seconds(16.0f);
        Menu()->FinishedContinue();
        Seconds(1.0f);
        if (Menu()->eventFailed) {
            Menu()->LeaveButton();
            Seconds(1.0f);
        }
    }
};

TEST_F(ChallengeDriving, TheFirstCarWinsEveryTimeTrialAndParkourOfLegendOnTheKeys) {
    stored_cars::StoreCar(kPlayer, "010", "1", "000", "Stock", "010", "040");
    engine::Prefs::SetFloat(CarKey(kPlayer, "010", "1", Keys::kCurrentCarPointMultiplier), 1.0f);
    LoadCareer(TheManager::requiredCups[10], 1000000);
    Keyboard keys;
    for (const char* type : {"TimeTrial", "Parkour"}) {
        for (const char* number : {"010", "020", "030", "040", "050"}) {
            EventProperties* e = Challenge(type, number);
            if (!e) continue;
            SCOPED_TRACE(std::string(type) + number);
            // A won challenge is taken off the map: keep what the checks need before driving it.
            const bool trial = e->eventType == "TimeTrial";
            const float clock = e->time;  // s
            Teleport(Vec3(0.0f, 0.3f, -20.0f));
            StartChallenge(e, 1000, 100);
            const float seconds = Drive(e, keys);
            keys.ReleaseAll();
            EXPECT_GT(seconds, 0.0f) << "stopped at checkpoint " << Menu()->currentCheckpointNumber << " at "
                                     << CarPosition().x << " " << CarPosition().y << " " << CarPosition().z;
            if (seconds > 0.0f && trial) {
                EXPECT_LT(seconds, clock * 0.9f);
            }
            BackToFreeRoam();
        }
    }
}

TEST_F(ChallengeDriving, TheFirstCarWinsEveryTimedDriftOfLegendCirclingOnTheKeys) {
    stored_cars::StoreCar(kPlayer, "010", "1", "000", "Stock", "010", "040");
    engine::Prefs::SetFloat(CarKey(kPlayer, "010", "1", Keys::kCurrentCarPointMultiplier), 1.0f);
    LoadCareer(TheManager::requiredCups[10], 1000000);
    Keyboard keys;
    int timed = 0;
    for (const char* number : {"010", "020", "030", "040", "050"}) {
        EventProperties* e = Challenge("DriftExtreme", number);
        if (!e || e->driftCheckpointMode) continue;
        SCOPED_TRACE(std::string("DriftExtreme") + number);
        ++timed;
        const float clock = e->time;  // s; the challenge is gone once won
        const int required = e->requiredPointsToComplete;
        Teleport(Vec3(0.0f, 0.3f, -20.0f));
        StartChallenge(e, 1000, 100);
        // Full throttle and full right from the start: the car slides round in a circle.
        const int cups = CareerInt(Keys::kCup);
        keys.Hold(KeyCode::UpArrow, true);
        keys.Hold(KeyCode::RightArrow, true);
        int frame = 0;
        for (; frame < static_cast<int>(clock * 0.95f * 60.0f) && CareerInt(Keys::kCup) == cups; ++frame) Step();
        keys.ReleaseAll();
        EXPECT_NE(CareerInt(Keys::kCup), cups) << Menu()->currentDriftPoints << " of " << required << " points in "
                                               << clock * 0.95f << " s";
        BackToFreeRoam();
    }
    EXPECT_EQ(timed, 3);
}
