/*
 * Drives whole scene changes: a click on an opener control, the transition between scenes, then
 * the arrival in the target. The fixture puts a recording advert service in place of the
 * platform's, so each test can read which kind of advert a change asked for. Most of what is
 * checked lives in static members that outlast a scene: the advert count, the previous scene name,
 * the reward cooldown and the market overlay. SetUp therefore gives the counters, names and
 * cooldown known values before a test loads its first scene.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/AdvertServices.h"
#include "core/Keys.h"
#include "core/MarketParent.h"
#include "core/RewardedAdTimer.h"
#include "core/SceneLoaderManager.h"
#include "core/SceneOpenerButton.h"
#include "core/TheManager.h"
#include "freeroam/GamePlayManager.h"
#include "platform/ads/Advertisement.h"
#include "platform/widgets/Tweener.h"
#include "platform/widgets/WidgetButton.h"
#include "platform/widgets/WidgetSprite.h"
#include "tests/support/EngineFixture.h"

using engine::LogCapture;
using engine::LogLevel;
using engine::Prefs;
using engine::SceneManager;
using engine::SceneObject;
using engine::Time;

namespace {

// Records which service each transition asked for.
class RecordedAdverts : public AdvertServices {
public:
    void ShowInterstitial() override { ++interstitials; }
    void ShowEngineAdvert() override { ++engineAdverts; }
    int interstitials = 0;
    int engineAdverts = 0;
};

// Four game scenes with scene-opener controls and a reward button, the transition scene and the
// market overlay.
class SceneTransition : public EngineTest {
protected:
    // The base set-up runs first, before the asset root and preferences are changed. Game status 3
    // is the state in which adverts appear; the new-player test lowers it to 2.
    void SetUp() override {
        EngineTest::SetUp();
        engine::AssetStore::SetRoot(std::string(KESTREL_FIXTURES) + "/core/Transition");
        SceneLoaderManager::count = 0;
        SceneLoaderManager::sceneNameToLoad.clear();
        GamePlayManager::previousSceneName.clear();
        RewardedAdTimer::opened = 0;
        RewardedAdTimer::value = 0.0f;
        AdvertServices::Set(&adverts);
        Prefs::SetInt(Keys::kGameStatus, 3);
    }
    // The recorder is a member of this fixture, so the static pointer to it has to be withdrawn
    // before the fixture is destroyed.
    void TearDown() override {
        AdvertServices::Set(nullptr);
        TheManager::marketParent = nullptr;
        EngineTest::TearDown();
    }
    // Clicks the scene's control towards target and runs frames until the target is built.
    static void Open(const std::string& target) {
        // The lookup happens in the scene that is active now, so a test can only go where that
        // scene has a control: "Freeroam" needs an object at "UI/ToFreeroam".
        SceneObject* control = SceneObject::Find("UI/To" + target);
        // A failed ASSERT leaves only this helper; the calling test carries on, so its own checks
        // on the active scene still matter.
        ASSERT_NE(control, nullptr) << target;
        control->GetComponent<SceneOpenerButton>()->OnClick();
        Frames(3);
    }
    RecordedAdverts adverts;
};

}  // namespace

TEST_F(SceneTransition, AdvertsAlternateBetweenTheTwoServices) {
    ASSERT_TRUE(SceneManager::LoadSceneNow("MainGarage"));
    const char* targets[] = {"Freeroam", "CarShop", "Freeroam", "MainGarage"};
    // Running totals after each change, not per-change counts. The engine advert goes first, then
    // the two services take turns: 1/0, 1/1, 2/1, 2/2.
    const int engineAdverts[] = {1, 1, 2, 2};
    const int interstitials[] = {0, 1, 1, 2};
    for (int n = 0; n < 4; ++n) {
        SCOPED_TRACE(n);
        Open(targets[n]);
        EXPECT_EQ(SceneManager::ActiveSceneName(), targets[n]);
        EXPECT_EQ(adverts.engineAdverts, engineAdverts[n]);
        EXPECT_EQ(adverts.interstitials, interstitials[n]);
    }
    EXPECT_EQ(SceneLoaderManager::count, 0);
}

TEST_F(SceneTransition, NewPlayerOnTheWayToTheFirstCarSeesNoAdverts) {
    Prefs::SetInt(Keys::kGameStatus, 2);
    // Starting from 1 lets the last check notice a count that was put back to 0 along the way.
    SceneLoaderManager::count = 1;
    ASSERT_TRUE(SceneManager::LoadSceneNow("MainGarage"));
    Open("Freeroam");
    Open("CarShop");
    EXPECT_EQ(SceneManager::ActiveSceneName(), "CarShop");
    EXPECT_EQ(adverts.engineAdverts + adverts.interstitials, 0);
    EXPECT_EQ(SceneLoaderManager::count, 1);
}

TEST_F(SceneTransition, RecordsTheSceneThatOpenedFreeroamAndRereadsTheCar) {
    ASSERT_TRUE(SceneManager::LoadSceneNow("TuningShop"));
    // Name, car ID and car number are joined into the current car: "Bob", "080" and "2" give
    // "Bob0802".
    Prefs::SetString(Keys::kCurrentPlayerName, "Bob");
    Prefs::SetString(CareerKey("Bob", Keys::kCurrentCarID), "080");
    Prefs::SetString(CareerKey("Bob", Keys::kCurrentCarNo), "2");
    // The change starts with time stopped, so it must finish without scaled time and leave the
    // scale at 1 for the new scene.
    Time::SetTimeScale(0.0f);
    Open("Freeroam");
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Freeroam");
    EXPECT_EQ(GamePlayManager::previousSceneName, "TuningShop");
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1.0f);
    EXPECT_EQ(TheManager::currentCar, "Bob0802");

    Open("CarShop");
    // Leaving Freeroam does not overwrite the name; it still tells where Freeroam was entered
    // from.
    EXPECT_EQ(GamePlayManager::previousSceneName, "TuningShop");
}

TEST_F(SceneTransition, UnknownTargetOpensTheHub) {
    ASSERT_TRUE(SceneManager::LoadSceneNow("Freeroam"));
    LogCapture log;
    SceneObject::Find("UI/ToNowhere")->GetComponent<SceneOpenerButton>()->OnClick();
    Frames(3);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "MainGarage");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "there is no scene \"Nowhere\""));
}

TEST_F(SceneTransition, RewardCooldownIsSharedByEveryScene) {
    ASSERT_TRUE(SceneManager::LoadSceneNow("Freeroam"));
    Frames(1);
    // Both lambdas search again on every call, because a scene load replaces the button and a
    // pointer kept from Freeroam would dangle.
    auto sprite = [] { return SceneObject::Find("UI/RewardButton")->GetComponent<widgets::WidgetSprite>(); };
    auto button = [] { return SceneObject::Find("UI/RewardButton")->GetComponent<widgets::WidgetButton>(); };
    // With no timer opened before, the first one starts with a full cooldown, so the reward is
    // available at once.
    EXPECT_FLOAT_EQ(RewardedAdTimer::value, 1.0f);
    EXPECT_TRUE(button()->isEnabled);
    EXPECT_TRUE(RewardedAdTimer::CooldownFull());

    RewardedAdTimer::RestartCooldown();
    Seconds(100.0f);
    Open("CarShop");
    // A later timer takes the shared state as it is: two thirds of the cooldown are left.
    EXPECT_EQ(RewardedAdTimer::opened, 2);
    EXPECT_FALSE(button()->isEnabled);
    EXPECT_NEAR(sprite()->fillAmount, 1.0f / 3.0f, 0.01f);
    EXPECT_FALSE(RewardedAdTimer::CooldownFull());
    // The full cooldown is 300 seconds: 100 + 190 = 290 keeps the button disabled, and 11 more
    // pass the limit.
    Seconds(190.0f);
    EXPECT_FALSE(button()->isEnabled);
    Seconds(11.0f);
    EXPECT_TRUE(button()->isEnabled);
    EXPECT_FLOAT_EQ(sprite()->fillAmount, 1.0f);
}

TEST_F(SceneTransition, OneMarketOverlaySurvivesSceneLoads) {
    ASSERT_TRUE(SceneManager::LoadSceneNow("Freeroam"));
    SceneObject* first = MarketParent::Open(&SceneObject::Find("UI")->transform());
    ASSERT_NE(first, nullptr);
    // The ID is kept, since comparing it later proves that the same object came back rather than a
    // new one.
    const uint64_t id = first->InstanceId();
    EXPECT_EQ(first->transform().GetPosition(), engine::Vec3(0, 10, 0));
    EXPECT_TRUE(first->GetComponent<widgets::TweenAlpha>()->IsEnabled());
    MarketParent::Close();
    EXPECT_FALSE(first->ActiveSelf());

    Open("MainGarage");
    ASSERT_TRUE(TheManager::marketParent);
    // The overlay was closed during the load, so this also covers an inactive object surviving it.
    // No parent is given when it is reopened.
    SceneObject* again = MarketParent::Open(nullptr);
    EXPECT_EQ(again->InstanceId(), id);
    EXPECT_TRUE(again->ActiveSelf());
    EXPECT_EQ(engine::Scene::Current()->FindObjectsOfType<MarketParent>(true).size(), 1u);
}

TEST_F(SceneTransition, ThePlatformsAdvertsAreUsedByDefault) {
    AdvertServices::Set(nullptr);
    // The platform's advert state is static too. Resetting it here makes the count start from
    // zero, and resetting it at the end keeps a showing advert out of later tests.
    ads::Advertisement::Reset();
    ASSERT_TRUE(SceneManager::LoadSceneNow("MainGarage"));
    Open("Freeroam");
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Freeroam");  // the transition does not wait for the advert
    EXPECT_EQ(ads::Advertisement::ShowCount(), 1);
    EXPECT_TRUE(ads::Advertisement::IsShowing());
    ads::Advertisement::Reset();
}
