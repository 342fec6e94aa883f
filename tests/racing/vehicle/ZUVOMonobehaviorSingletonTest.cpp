/*
 * Follows what the static Instance() lookup returns while components are created and destroyed and
 * the application quits. One test class replaces the base Awake with an empty body, so Instance()
 * has to search the scene for it; the other inherits the base behaviour.
 */
#include "racing/ai/track/ZUVOManager.h"
#include "racing/vehicle/ZUVOMonobehaviorSingleton.h"
#include "tests/support/EngineFixture.h"

using engine::SceneObject;

namespace {

// A singleton that does not register itself: the lookup finds it.
class QuietSingleton : public ZUVOMonobehaviorSingleton<QuietSingleton> {
public:
    void Awake() override {}
};

// One that keeps the base's creation hook.
class KeptSingleton : public ZUVOMonobehaviorSingleton<KeptSingleton> {};

using SingletonTest = EngineTest;

}  // namespace

TEST_F(SingletonTest, InstanceIsFoundCachedAndFoundAgainAfterItIsDestroyed) {
    EXPECT_EQ(QuietSingleton::Instance(), nullptr);
    SceneObject* first = SceneObject::Create("First");
    auto* a = first->AddComponent<QuietSingleton>();
    EXPECT_EQ(QuietSingleton::Instance(), a);

    SceneObject* second = SceneObject::Create("Second");
    second->AddComponent<QuietSingleton>();
    EXPECT_EQ(QuietSingleton::Instance(), a);  // cached

    SceneObject::Destroy(first);
    // The destruction takes effect over this frame; after it the cached pointer must give way to
    // the second object's component.
    Frames(1);
    EXPECT_EQ(QuietSingleton::Instance(), second->GetComponent<QuietSingleton>());
    SceneObject::Destroy(second);
    Frames(1);
    EXPECT_EQ(QuietSingleton::Instance(), nullptr);
}

TEST_F(SingletonTest, LastCreatedRaceManagerIsTheRegisteredOne) {
    auto* a = SceneObject::Create("A")->AddComponent<ZUVOManager>();
    EXPECT_EQ(ZUVOManager::Instance(), a);
    // The newer manager takes over the registration although the first one is still alive.
    auto* b = SceneObject::Create("B")->AddComponent<ZUVOManager>();
    EXPECT_EQ(ZUVOManager::Instance(), b);
}

TEST_F(SingletonTest, BaseHookKeepsTheObjectAcrossLoadsAndQuittingHidesTheInstance) {
    SceneObject* o = SceneObject::Create("Kept");
    auto* kept = o->AddComponent<KeptSingleton>();
    EXPECT_TRUE(o->SurvivesLoads());
    EXPECT_EQ(KeptSingleton::Instance(), kept);

    engine::Engine::Get().RequestQuit();
    EXPECT_EQ(KeptSingleton::Instance(), nullptr);
    // Without this reset the quit request would still hide the instance made below.
    engine::Engine::Get().Reset();

    o = SceneObject::Create("Kept again");
    kept = o->AddComponent<KeptSingleton>();
    EXPECT_EQ(KeptSingleton::Instance(), kept);
    // Calling the hook by hand sets the class's static AplicationQuit flag, with no quit requested
    // from the engine.
    kept->OnApplicationQuit();
    EXPECT_EQ(KeptSingleton::Instance(), nullptr);  // for the rest of the run, though the object lives
    EXPECT_TRUE(KeptSingleton::AplicationQuit);
}
