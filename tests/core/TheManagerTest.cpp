/*
 * Tests the static tables, reward timer, blur routine, league set loading and by-name calls of
 * TheManager, plus the stored text of PrefsCodec. The scene tests run as career "Bob" and advance
 * the engine by hand, so each test decides how much real time passes and, through the time scale,
 * how much game time. TheManager keeps its state in statics, which outlive a test, so the fixture
 * puts back the ones these tests change.
 */
#include <gtest/gtest.h>

#include "core/Keys.h"
#include "core/PrefsCodec.h"
#include "core/TheManager.h"
#include "platform/engine/AssetStore.h"
#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/TypeInfo.h"
#include "tests/support/EngineFixture.h"

using engine::Engine;
using engine::Json;
using engine::Prefs;
using engine::SceneObject;
using engine::Time;

namespace {

// Stands in for the blur image effect: a component with a blur size.
class CoreTestBlur : public engine::Component {
    KESTREL_COMPONENT(CoreTestBlur, engine::Component)
public:
    // The start value of -1 lies outside the range the blur routine writes here, so a component
    // that still holds it was not touched.
    float blurSize = -1.0f;
};

class TheManagerScene : public EngineTest {
protected:
    // The career name is the prefix of the career's saved keys: with "Bob" as current player, the
    // cups are read from "BobCup".
    void SetUp() override {
        EngineTest::SetUp();
        Prefs::SetString(Keys::kCurrentPlayerName, "Bob");
    }
    // Statics would carry over into the next test. The event parent is dropped and the last watch
    // goes back to -1800, which makes the 1800 s wait already over at game time 0.
    void TearDown() override {
        TheManager::currentEventParent = nullptr;
        TheManager::lastWatchedRewarded = -1800.0f;
        EngineTest::TearDown();
    }
    // Takes real seconds per frame. Game time moves by that amount times the time scale, so at
    // scale 0 frames still run but game time stands still.
    static void Frames(int count, float realSeconds) {
        for (int n = 0; n < count; ++n) Engine::Get().Frame(realSeconds);
    }
};

}  // namespace

KESTREL_REGISTER(CoreTestBlur) {
    t.Field("blurSize", &CoreTestBlur::blurSize);
}

TEST(TheManager, StartsWithItsTables) {
    EXPECT_EQ(TheManager::leagues.front(), "UNRANKED");
    EXPECT_EQ(TheManager::leagues[4], "CHALLENGER");
    EXPECT_EQ(TheManager::leagues.back(), "LEGEND");
    // The cups must rise strictly from league to league; two equal neighbours would leave a league
    // that no cup count could select.
    for (size_t n = 1; n < TheManager::requiredCups.size(); ++n) {
        EXPECT_LT(TheManager::requiredCups[n - 1], TheManager::requiredCups[n]);
    }
    EXPECT_TRUE(TheManager::leagueLabelColors.empty());
    for (const auto& rim : TheManager::rims) EXPECT_TRUE(rim == nullptr);
    EXPECT_TRUE(TheManager::marketParent == nullptr);
    // The values a run starts with, which the performance model and the scenes change, are checked in
    // a fresh run by tests/scripts/core/initial-state.ks.
}

TEST_F(TheManagerScene, RewardedVideoWaitsHalfAnHourOfGameTimeAfterAWatch) {
    Frames(1, 0.02f);
    EXPECT_TRUE(TheManager::shouldRewardedVideoEnabled());

    TheManager::lastWatchedRewarded = Time::Now();
    Time::SetTimeScale(10.0f);
    Frames(600, 0.25f);  // 1500 s of game time
    EXPECT_FALSE(TheManager::shouldRewardedVideoEnabled());
    // At scale 0 these 100 frames are 25 s of real time and no game time, so the wait stays at
    // 1500 s. A timer on real time would not be caught by the first check alone.
    Time::SetTimeScale(0.0f);
    Frames(100, 0.25f);  // paused: real time only
    EXPECT_FALSE(TheManager::shouldRewardedVideoEnabled());
    Time::SetTimeScale(10.0f);
    // 121 frames of 0.25 s at scale 10 add 302.5 s to the 1500 s, just past the 1800 s limit.
    Frames(121, 0.25f);  // 1802.5 s in all
    EXPECT_TRUE(TheManager::shouldRewardedVideoEnabled());
}

TEST_F(TheManagerScene, BlurRisesInRealTimeWhilePaused) {
    auto* blur = SceneObject::Create("Camera")->AddComponent<CoreTestBlur>();
    // Switched off first, so that the enabled check below proves the routine switches the effect
    // on itself.
    blur->SetEnabled(false);
    Time::SetTimeScale(0.0f);
    blur->StartCoroutine(TheManager::IncreaseBlur(8.0f, 0.5f, TheManager::Ref<CoreTestBlur>(blur)));
    // No frame has run yet: the routine runs up to its first wait inside StartCoroutine, and by
    // then it has set the size to 0 and enabled the effect.
    EXPECT_EQ(blur->blurSize, 0.0f);
    EXPECT_TRUE(blur->IsEnabled());

    // 0.125 s frames add a quarter of the target each; the fourth reaches it and the routine ends.
    for (const float expected : {2.0f, 4.0f, 6.0f, 8.0f, 8.0f}) {
        Frames(1, 0.125f);
        EXPECT_FLOAT_EQ(blur->blurSize, expected);
    }
    EXPECT_TRUE(blur->IsEnabled());

    // Uneven frames still end on exactly the target.
    blur->StartCoroutine(TheManager::IncreaseBlur(6.0f, 0.3f, TheManager::Ref<CoreTestBlur>(blur)));
    // Frames of 0.07 s do not divide 0.3 s: the fifth reaches 0.35 s and would overshoot to 7. The
    // exact comparison below holds because the last step is held to the target.
    Frames(10, 0.07f);
    EXPECT_EQ(blur->blurSize, 6.0f);
}

TEST_F(TheManagerScene, BlurWithoutDurationIsFullOneFrameLater) {
    auto* blur = SceneObject::Create("Camera")->AddComponent<CoreTestBlur>();
    // With a duration of 0 there is no share of time to add per frame, yet the size must still
    // start at 0 and reach the target on the next frame.
    blur->StartCoroutine(TheManager::IncreaseBlur(6.0f, 0.0f, TheManager::Ref<CoreTestBlur>(blur)));
    EXPECT_EQ(blur->blurSize, 0.0f);
    Frames(1, 0.02f);
    EXPECT_EQ(blur->blurSize, 6.0f);
}

TEST_F(TheManagerScene, BlurEndsQuietlyWhenItsEffectIsDestroyed) {
    // The routine runs on a second object. If it ran on the blur itself, destroying the blur could
    // end the routine too, and the handle check would not be exercised.
    auto* runner = SceneObject::Create("Menu")->AddComponent<CoreTestBlur>();
    auto* blur = SceneObject::Create("Camera")->AddComponent<CoreTestBlur>();
    runner->StartCoroutine(TheManager::IncreaseBlur(6.0f, 1.0f, TheManager::Ref<CoreTestBlur>(blur)));
    // 0.2 s of a 1 s rise, so the routine is still under way when its effect is destroyed.
    Frames(2, 0.1f);
    SceneObject::Destroy(blur->gameObject());
    Frames(20, 0.1f);  // would write through a dangling pointer if the handle were not checked
    EXPECT_EQ(runner->blurSize, -1.0f);
}

TEST_F(TheManagerScene, EventParentOfTheCareersLeagueAtTheOrigin) {
    engine::AssetStore::SetRoot(KESTREL_FIXTURES "/core");
    Prefs::SetInt("BobCup", 9000);  // LEGEND
    TheManager::EventParentInstantiate();
    ASSERT_TRUE(TheManager::currentEventParent);
    EXPECT_EQ(TheManager::currentEventParent->GetName(), "EventsParent10(Clone)");
    EXPECT_EQ(TheManager::currentEventParent->transform().GetPosition(), engine::kVecZero);

    // A league without a challenge set is reported; the set in use stays.
    engine::LogCapture log;
    // 600 cups select level 4, and the error names that level's asset path. The failed load must
    // not clear or replace the parent that is already in use.
    Prefs::SetInt("BobCup", 600);
    TheManager::EventParentInstantiate();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Events/4_EventsParent"));
    EXPECT_EQ(TheManager::currentEventParent->GetName(), "EventsParent10(Clone)");
}

TEST_F(TheManagerScene, OperationsAreCallableByName) {
    const engine::TypeInfo* codec = engine::TypeRegistry::Find("PrefsCodec");
    ASSERT_NE(codec, nullptr);
    Json result;
    // The operation is static, so the call passes no instance. The last argument receives the
    // return value and may be left out, as the SetStringArray call below does.
    ASSERT_TRUE(codec->Call(nullptr, "SetColor", {"Paint", Json::array({1, 0, 0, 1})}, &result));
    EXPECT_EQ(result, true);
    // Compares the stored text itself and not just a round trip, because saved colours must stay
    // readable in exactly this form.
    EXPECT_EQ(Prefs::GetString("Paint"), "AAAAgD8AAAAAAAAAAAAAgD8=");
    // The empty name in the middle must survive as an element of its own; dropping it would shift
    // the later entries.
    ASSERT_TRUE(codec->Call(nullptr, "SetStringArray", {"Names", Json::array({"abc", "", "de"})}));
    ASSERT_TRUE(codec->Call(nullptr, "GetStringArray", {"Names"}, &result));
    EXPECT_EQ(result, Json::array({"abc", "", "de"}));

    const engine::TypeInfo* manager = engine::TypeRegistry::Find("TheManager");
    ASSERT_NE(manager, nullptr);
    Prefs::SetInt("BobCup", 50);
    // Takes no argument and works from the saved cups: 50 give a bet of 400. currentLeague below
    // is handed its cups, so the stored 50 plays no part there.
    ASSERT_TRUE(manager->Call(nullptr, "desiredCashBet", {}, &result));
    EXPECT_EQ(result, 400);
    ASSERT_TRUE(manager->Call(nullptr, "currentLeague", {7900}, &result));
    EXPECT_EQ(result, "LEGEND");
    EXPECT_NE(manager->FindField("currentCarID"), nullptr);

    const engine::TypeInfo* fixup = engine::TypeRegistry::Find("UpdateGame");
    ASSERT_NE(fixup, nullptr);
    EXPECT_NE(fixup->FindMethod("UpdateCareerCurrentCarBug"), nullptr);
}
