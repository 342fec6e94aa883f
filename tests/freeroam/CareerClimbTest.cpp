// The whole career from a new one to LEGEND: the test car wins its league's first two challenges, the
// first car is bought in the car shop, and every league's challenges are then won one after the other
// through the prompt, the bet screen and the results, until the league's cups promote the career.
// The car is put at each checkpoint in turn (and at each SMASH-X box); drifts are booked as the
// scoring books a finished one.
#include <algorithm>
#include <string>
#include <vector>

#include "garage/CarShopManager.h"
#include "garage/MainGarageManager.h"
#include "platform/engine/Format.h"
#include "platform/engine/input/Input.h"
#include "platform/widgets/Widget.h"
#include "tests/freeroam/ChallengeFixture.h"

using engine::SceneObject;
using engine::Vec3;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr const char* kLeagues[] = {"UNRANKED", "NOVICE", "ROOKIE", "COMPETITOR", "CHALLENGER", "RACER",
                                    "PRO", "SUPERIOR", "MASTER", "CHAMPION", "LEGEND"};

// A frame of the game with the input of a window run: touches and keys land at its start.
void Step(int frames = 1) {
    for (int n = 0; n < frames; ++n) {
        engine::Input::BeginFrame(kFrame);
        engine::Engine::Get().Frame(kFrame);
    }
}

// Frames until the condition holds; false when it did not within the seconds (of frames).
template <class Condition>
bool Until(Condition done, float seconds) {
    for (int n = 0; n < static_cast<int>(seconds * 60.0f); ++n) {
        if (done()) return true;
        Step();
    }
    return done();
}

bool ShownAt(const std::string& path) {
    SceneObject* o = SceneObject::FindIncludingInactive(path);
    return o && o->ActiveInHierarchy();
}

// A tap at the centre of the widget at the path, as a finger gives it.
::testing::AssertionResult Tap(const std::string& path) {
    SceneObject* o = SceneObject::Find(path);
    if (!o) return ::testing::AssertionFailure() << "nothing active at " << path;
    auto* w = o->GetComponent<widgets::Widget>();
    if (!w) return ::testing::AssertionFailure() << "no widget at " << path;
    const engine::Rect r = w->ScreenRect();
    const engine::Vec2 centre{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    engine::Input::TouchDown(0, centre);
    engine::Input::TouchUp(0, centre);
    Step(2);
    return ::testing::AssertionSuccess();
}

std::string Title(const std::string& type) {
    return type == "TimeTrial" ? "TIME TRIAL" : type == "Parkour" ? "PARKOUR" : type == "StreetShow" ? "STREET-X" : "DRIFT-X";
}

}  // namespace

class CareerClimb : public ChallengeTest {
protected:
    void TearDown() override {
        CarShopManager::cars.clear();
        ChallengeTest::TearDown();
    }

    // The challenges of the current set, the kinds taken in turn.
    static std::vector<engine::Ref<EventProperties>> InTurn() {
        const EventKeeper* keeper = TheManager::currentEventParent->GetComponent<EventKeeper>();
        const std::vector<engine::Ref<SceneObject>>* lists[] = {&keeper->timeTrials, &keeper->parkours,
                                                                 &keeper->streetShows, &keeper->driftExtremes};
        std::vector<engine::Ref<EventProperties>> out;
        for (size_t n = 0;; ++n) {
            bool any = false;
            for (const auto* list : lists) {
                if (n >= list->size()) continue;
                any = true;
                if (SceneObject* o = (*list)[n].Get()) out.emplace_back(o->GetComponent<EventProperties>());
            }
            if (!any) return out;
        }
    }

    static void PutCar(Vec3 at, engine::Quat rotation) {
        TheManager::carObject->transform().SetPosition(at);
        TheManager::carObject->transform().SetRotation(rotation);
        Body()->SetVelocity(Vec3(0.0f));
        Body()->SetAngularVelocity(Vec3(0.0f));
    }

    // A drift of this many points ends and is booked.
    static void Drifted(float points) {
        MenuController* menu = Menu();
        menu->scoreType = "drift";
        menu->scoreToShow = points / 10.0f;
        menu->FinishedScore();
    }

    // Into the challenge's trigger, its bet accepted and paid, through its course to the win, and
    // through the results back to free roam. True when the win promoted the career.
    bool Win(EventProperties* e) {
        MenuController* menu = Menu();
        const std::string name = e->eventType + e->eventNo;
        SCOPED_TRACE(name + " of level " + std::to_string(TheManager::CareerEventLevel()));
        // Away from every trigger, then into this one.
        PutCar(Vec3(0.0f, 0.3f, -20.0f), engine::QuatOps::Identity());
        Step(3);
        PutCar(e->transform()->GetPosition() - Vec3(0.0f, 0.7f, 0.0f), e->transform()->GetRotation());
        if (!Until([&] { return Shows("UI Root/EventTrigger/First/TitlePivot/Title", Title(e->eventType)); }, 0.5f)) {
            ADD_FAILURE() << "no prompt at " << CarPosition().x << " " << CarPosition().z;
            return false;
        }
        if (!Tap("UI Root/EventTrigger/First/TitlePivot/Bet")) return false;
        Step(18);
        const int stake = e->loseCash, win = e->winCash, cash = CareerInt(Keys::kCash);
        if (!Enabled(menu->acceptButton)) {
            ADD_FAILURE() << "a stake of " << stake << " with " << cash << " cash";
            return false;
        }
        EXPECT_TRUE(Shows("UI Root/EventTrigger/AcceptBet/Pivot/Lose", engine::Format::N0(stake)));
        EXPECT_TRUE(Shows("UI Root/EventTrigger/AcceptBet/Pivot/Win", engine::Format::N0(win)));
        if (!Tap("UI Root/EventTrigger/AcceptBet/Pivot/Accept")) return false;
        EXPECT_EQ(CareerInt(Keys::kCash), cash - stake);
        // A second of real time, then the countdown; control comes back at "GO!".
        Step(282);
        if (!Car()->canControl || menu->runningEvent.eventType != e->eventType) {
            ADD_FAILURE() << "the challenge did not start";
            return false;
        }

        const int cups = CareerInt(Keys::kCup), reward = e->cupReward, bonus = TheManager::currentBonus();
        const auto won = [&] { return CareerInt(Keys::kCup) != cups; };
        if (e->eventType == "StreetShow") {
            std::vector<Vec3> boxes;
            for (engine::Transform* child : menu->streetShowParent->transform().Children()) {
                if (child->gameObject()->tag == "pointbox") boxes.push_back(child->GetPosition());
            }
            for (size_t n = 0; n < boxes.size() && !won(); ++n) {
                // On the box, facing along the road to the next one.
                const Vec3 box = boxes[n], ahead = n + 1 < boxes.size() ? boxes[n + 1] - box : box - boxes[n - 1];
                const int points = menu->smashPoints;
                PutCar(Vec3(box.x, 0.3f, box.z), engine::QuatOps::LookRotation(Vec3(ahead.x, 0.0f, ahead.z)));
                EXPECT_TRUE(Until([&] { return menu->smashPoints > points; }, 0.5f)) << "box " << n;
            }
        } else if (e->eventType == "DriftExtreme" && !e->driftCheckpointMode) {
            Drifted(e->requiredPointsToComplete + 10.0f);
        } else {
            for (size_t n = 0; n < 40 && !won(); ++n) {
                const int count = static_cast<int>(menu->checkpoints.size());
                const int at = menu->currentCheckpointNumber, lap = menu->currentLap;
                if (e->eventType == "DriftExtreme" && at == count - 1) Drifted(e->requiredPointsToComplete + 10.0f);
                const engine::Transform& marker = menu->checkpointCollider->transform();
                PutCar(marker.GetPosition() - Vec3(0.0f, 0.2f, 0.0f),
                       menu->checkpoints[static_cast<size_t>(at)]->transform().GetRotation());
                EXPECT_TRUE(Until([&] { return won() || menu->currentCheckpointNumber != at || menu->currentLap != lap; },
                                  0.5f))
                    << "checkpoint " << at;
                Step(3);  // the marker moves off the car before the car goes to it
            }
        }
        if (!Until(won, 0.5f)) {
            ADD_FAILURE() << "no win";
            return false;
        }
        EXPECT_EQ(CareerInt(Keys::kCup), cups + reward);
        EXPECT_EQ(CareerInt(Keys::kCash), cash - stake + win + stake + bonus);

        // The results, counted on real time; a promotion ends them on its own panel.
        const std::string promoted = "UI Root/Results/ScalePivot/NextLevel/Continue";
        const std::string done = "UI Root/Results/ScalePivot/Continue";
        if (!Until([&] { return ShownAt(promoted) || ShownAt(done); }, 30.0f)) {
            ADD_FAILURE() << "the results did not end";
            return false;
        }
        Step(30);
        const bool promotion = ShownAt(promoted);
        if (promotion) {
            EXPECT_TRUE(Shows("UI Root/Results/ScalePivot/NextLevel/Title", "PROMOTED!"));
            EXPECT_TRUE(Shows("UI Root/Results/ScalePivot/NextLevel/League",
                              kLeagues[TheManager::currentEventLevel(TheManager::currentLeague(CareerInt(Keys::kCup)))]));
        }
        EXPECT_TRUE(Tap(promotion ? promoted : done));
        EXPECT_TRUE(Until([&] { return !Shown(menu->finishedParent) && engine::Time::TimeScale() == 1.0f &&
                                       !ads::Advertisement::IsShowing(); },
                          5.0f));
        return promotion;
    }
};

TEST_F(CareerClimb, ANewCareerWinsItsWayUpToLegend) {
    // A new career, as the hub makes one: the test car, nothing won.
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("MainGarage"));
    Step(2);
    MainGarageManager* hub = SceneObject::FindObjectOfType<MainGarageManager>();
    ASSERT_NE(hub, nullptr);
    hub->SetNewCareerValues(kPlayer, false);
    MainGarageManager::AddNewPlayerName(kPlayer);
    engine::Prefs::SetInt(Keys::kGameStatus, 2);
    Load();
    ASSERT_EQ(CareerInt(Keys::kCareerStatus), 1);

    // The test car's league: its time trial and parkour promote it to NOVICE.
    EXPECT_FALSE(Win(Challenge("TimeTrial", "010")));
    EXPECT_TRUE(Win(Challenge("Parkour", "010")));
    EXPECT_EQ(CareerInt(Keys::kCurrentEventLevel), 1);
    EXPECT_EQ(CareerInt(Keys::kCup), 6);
    EXPECT_EQ(CareerInt(Keys::kCash), 10000);

    // The first car, bought in the car shop.
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("CarShop"));
    Step(3);
    ASSERT_TRUE(Tap("UI Root/MainButtonsParent/PurchaseButton"));
    Step(30);
    ASSERT_TRUE(Tap("UI Root/ConfirmationParent/ConfirmationPivot/Yes"));
    ASSERT_EQ(CareerInt(Keys::kCareerStatus), 2);
    ASSERT_EQ(engine::Prefs::GetString(CareerKey(kPlayer, Keys::kCurrentCarID)), "010");
    // Its first drive points at the tuning shop, with the challenges put away until the next visit.
    Load();
    EXPECT_FALSE(TheManager::currentEventParent->ActiveInHierarchy());
    Load();
    ASSERT_TRUE(TheManager::currentEventParent->ActiveInHierarchy());

    for (int level = 1; level <= 10 && !HasFailure(); ++level) {
        SCOPED_TRACE("league " + std::string(kLeagues[level]));
        const int entered = CareerInt(Keys::kCup);
        ASSERT_EQ(TheManager::currentEventParent->GetName(), "EventsParent" + std::to_string(level) + "(Clone)");
        int wins = 0;
        bool promoted = false;
        for (const engine::Ref<EventProperties>& e : InTurn()) {
            ASSERT_TRUE(e) << "a challenge of the set went before it was won";
            promoted = Win(e.Get());
            ++wins;
            if (promoted || HasFailure() || (level == 10 && wins == 3)) break;
        }
        if (level == 10) {
            // LEGEND is the last league: more wins, more cups, no promotion.
            EXPECT_FALSE(promoted);
            EXPECT_EQ(CareerInt(Keys::kCurrentEventLevel), 10);
            EXPECT_EQ(CareerInt(Keys::kCup), entered + 3 * TheManager::CupRewardForEventLevel(10));
            break;
        }
        ASSERT_TRUE(promoted) << wins << " wins and " << CareerInt(Keys::kCup) << " cups";
        EXPECT_EQ(CareerInt(Keys::kCurrentEventLevel), level + 1);
        const std::string message = Menu()->PromotionMessage(level + 1);
        EXPECT_TRUE(Until([&] { return Text(Menu()->messageLabel) == message; }, 2.0f)) << message;
        EXPECT_GE(CareerInt(Keys::kCup), TheManager::requiredCups[static_cast<size_t>(level + 1)]);
        // The next league's set with its first bets; none of the old set is left.
        EXPECT_EQ(TheManager::currentEventParent->GetName(), "EventsParent" + std::to_string(level + 1) + "(Clone)");
        EXPECT_EQ(engine::Prefs::GetInt(LeagueKey(kPlayer, level + 1, Keys::kSetBets)), 1);
        EXPECT_EQ(SceneObject::Find("EventsParent" + std::to_string(level) + "(Clone)"), nullptr);
    }
    EXPECT_GE(CareerInt(Keys::kCup), TheManager::requiredCups[10]);
}
