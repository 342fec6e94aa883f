/*
 * Runs small world scripts on bare objects, without a game scene, and checks them at chosen
 * moments of engine time. Most tests build an inactive object with Make, fill in its fields,
 * activate it and then step frames, so a script starts with its final values. The audio system
 * runs for the length of each test. Where a script destroys its object, a Ref taken beforehand
 * shows when it is gone.
 */
#include <algorithm>
#include <memory>
#include <vector>

#include "freeroam/WorldScripts.h"
#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/widgets/Widget.h"
#include "tests/support/EngineFixture.h"

using engine::AudioClip;
using engine::AudioSource;
using engine::AudioSystem;
using engine::Ref;
using engine::SceneObject;

namespace {

// The length is exact in samples, so the tests can count on when a clip ends: Clip(0.5f) holds
// 4000 samples at 8000 a second.
std::shared_ptr<AudioClip> Clip(float seconds) {
    auto c = std::make_shared<AudioClip>();
    c->frequency = 8000;
    c->samples.assign(static_cast<size_t>(seconds * 8000.0f), 1000);
    return c;
}

class WorldScriptsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        AudioSystem::Start(true);
    }
    // Audio stops before the engine it was started on is torn down, the reverse of SetUp.
    void TearDown() override {
        AudioSystem::Stop();
        EngineTest::TearDown();
    }
    // An inactive object, so that fields can be set before its components are created.
    template <class T>
    static T* Make(const char* name, SceneObject** out = nullptr) {
        // The caller has to activate the object, and gets it through `out` to do so or to add more
        // components first.
        SceneObject* o = SceneObject::Create(name);
        o->SetActive(false);
        if (out) *out = o;
        return o->AddComponent<T>();
    }
};

}  // namespace

TEST_F(WorldScriptsTest, TheMusicPlayerSwitchesFromItsIntroToItsLoopJustBeforeTheIntroEnds) {
    SceneObject* o = nullptr;
    auto* player = Make<MusicPlayer>("Music", &o);
    auto* source = o->AddComponent<AudioSource>();
    // With this off, only the music player can have started the source when IsPlaying is checked.
    source->playOnAwake = false;
    player->intro = Clip(1.0f);
    player->loop = Clip(2.0f);
    o->SetActive(true);
    Frames(1);
    EXPECT_EQ(source->clip, player->intro);
    EXPECT_TRUE(source->IsPlaying());
    Seconds(0.95f);
    EXPECT_EQ(source->clip, player->intro);
    Seconds(0.05f);  // at 0.98 s
    EXPECT_EQ(source->clip, player->loop);
    EXPECT_TRUE(source->loop);
}

TEST_F(WorldScriptsTest, BackgroundMusicPlaysItsOneClipAgainEachTimeItEnds) {
    SceneObject* o = nullptr;
    auto* music = Make<backgoundMusic>("Background", &o);
    music->bgMusic = {Clip(0.5f)};
    music->volume = 0.4f;
    o->SetActive(true);
    Frames(1);
    // The test adds no AudioSource: the script makes its own on a child object, so it is fetched
    // only after the first frame.
    AudioSource* source = music->backgroundMusicSource.Get();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->gameObject()->GetName(), "audio");
    EXPECT_EQ(source->transform()->Parent(), &o->transform());
    EXPECT_FLOAT_EQ(source->GetVolume(), 0.4f);
    for (int i = 0; i < 3; ++i) {
        // Each step is longer than the 0.5 s clip, so every round passes at least one end, and a
        // source that was not restarted would be found silent.
        Seconds(0.55f);
        EXPECT_TRUE(source->IsPlaying()) << "restarted " << i;
        EXPECT_EQ(source->clip, music->bgMusic[0]);
    }
    // An index left past the list by scene data starts again at the first clip.
    SceneObject* p = nullptr;
    auto* second = Make<backgoundMusic>("Second", &p);
    second->bgMusic = {Clip(0.5f), Clip(0.5f)};
    second->musicIndex = 7;
    p->SetActive(true);
    Frames(1);
    EXPECT_EQ(second->backgroundMusicSource->clip, second->bgMusic[0]);
    // The index already points at the clip to play next: clip 0 has started, so it holds 1.
    EXPECT_EQ(second->musicIndex, 1);
}

TEST_F(WorldScriptsTest, FadersFadeTheirWidgetAndTheFadeOutRemovesItsObject) {
    SceneObject* o = nullptr;
    auto* widget = Make<widgets::Widget>("Fading", &o);
    auto* fader = o->AddComponent<AlphaFaderOut>();
    fader->duration = 2.0f;
    o->SetActive(true);
    const Ref<SceneObject> ref(o);
    Seconds(1.0f);
    EXPECT_NEAR(widget->color.a, 0.5f, 0.02f);
    // At 1.99 s of 2 s the alpha is about 0.005, but the object must still exist.
    Seconds(0.99f);
    EXPECT_TRUE(ref);
    EXPECT_LT(widget->color.a, 0.02f);
    Seconds(0.05f);
    EXPECT_FALSE(ref) << "gone in the first frame after 2 s";

    SceneObject* in = nullptr;
    auto* shown = Make<widgets::Widget>("Showing", &in);
    // This fader runs the other way, up to full alpha, and keeps its object. The tolerance below
    // is wider because one frame is a larger share of 0.5 s than of 2 s.
    in->AddComponent<AlphaFaderClose>()->duration = 0.5f;
    in->SetActive(true);
    Seconds(0.25f);
    EXPECT_NEAR(shown->color.a, 0.5f, 0.04f);
    Seconds(1.0f);
    // Long after the end the alpha is exactly 1, so it does not run past its target.
    EXPECT_EQ(shown->color.a, 1.0f);
}

// The bomb sphere gets no time here and goes by its own, between 0.45 and 0.55 s. The timed object
// must outlast it and go between 0.55 and 1.05 s.
TEST_F(WorldScriptsTest, TimedDestroyersAndTheBombSphereRemoveTheirObjects) {
    SceneObject* a = nullptr;
    SceneObject* b = nullptr;
    Make<TimedDestroyer>("Timed", &a)->time = 1.0f;
    Make<bomsphere>("Bomb", &b);
    a->SetActive(true);
    b->SetActive(true);
    const Ref<SceneObject> timed(a), bomb(b);
    Seconds(0.45f);
    EXPECT_TRUE(bomb);
    Seconds(0.1f);
    EXPECT_FALSE(bomb);
    EXPECT_TRUE(timed);
    Seconds(0.5f);
    EXPECT_FALSE(timed);
}

TEST_F(WorldScriptsTest, ShuffleKeepsEveryElementAndLeavesShortListsAlone) {
    std::vector<int> empty;
    MyExtensions::Shuffle(empty);
    EXPECT_TRUE(empty.empty());
    std::vector<int> one = {7};
    MyExtensions::Shuffle(one);
    EXPECT_EQ(one, std::vector<int>{7});
    std::vector<int> many = {1, 2, 3, 4, 5, 6, 7, 8};
    MyExtensions::Shuffle(many);
    // Sorting a copy back to the starting list shows that no element was lost or doubled, whatever
    // order the shuffle gave.
    std::vector<int> sorted = many;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_NE(many, sorted) << "eight elements stay in order with a chance of 1 in 40320";
}

TEST_F(WorldScriptsTest, DisableObjectButtonHidesItsObject) {
    SceneObject* target = SceneObject::Create("Target");
    auto* button = SceneObject::Create("Button")->AddComponent<DisableObjectButton>();
    button->objectToDisable = target;
    // The handler is called directly, so no widget or tap is involved.
    button->OnClick();
    EXPECT_FALSE(target->ActiveSelf());
}
