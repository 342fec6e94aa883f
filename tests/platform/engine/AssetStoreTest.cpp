/*
 * Loads prefabs, data assets and scenes from the fixture assets and checks what arrives in the
 * engine. A loaded prefab is a shared template; instantiating it makes separate live objects whose
 * references are redirected into the copy. Failed loads return nothing, log an error and leave the
 * active scene alone. The asset cache and the probe's journal outlive a single call, so tests that
 * depend on their content clear them first.
 */
#include "platform/engine/Prefab.h"
#include "platform/engine/testing/LifecycleProbe.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

TEST_F(EngineTest, PrefabsInstantiateAsClonesWithTheirReferencesInside) {
    auto prefab = AssetStore::LoadPrefab("Prefabs/Probe");
    ASSERT_TRUE(prefab);
    EXPECT_EQ(AssetStore::LoadPrefab("Prefabs/Probe"), prefab) << "loaded assets are shared";
    // This is the component on the template itself, so its awakeCount must still be 0 before the
    // first Instantiate.
    auto* templ = AssetStore::LoadComponent<LifecycleProbe>("Prefabs/Probe");
    ASSERT_NE(templ, nullptr);
    EXPECT_EQ(templ->awakeCount, 0) << "a template is never called";
    SceneObject* a = Instantiate(*prefab, Vec3{1, 2, 3}, QuatOps::Identity());
    SceneObject* b = Instantiate(*prefab);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetName(), "ProbePrefab(Clone)");
    auto* pa = a->GetComponent<LifecycleProbe>();
    EXPECT_EQ(pa->awakeCount, 1) << "creation callbacks run during instantiation";
    EXPECT_EQ(pa->BuddyName(), "Child");
    EXPECT_EQ(pa->buddy->transform().Parent(), &a->transform()) << "references point inside the copy";
    // Two copies of one prefab must not share a buddy, or changing one object would reach into the
    // other.
    EXPECT_NE(pa->buddy.Get(), b->GetComponent<LifecycleProbe>()->buddy.Get());
    // A copy of a live object carries its current field values.
    pa->pings = 9;
    SceneObject* c = Instantiate(a);
    // The suffix is added to the name of the object copied, so a copy of a copy carries it twice.
    EXPECT_EQ(c->GetName(), "ProbePrefab(Clone)(Clone)");
    EXPECT_EQ(c->GetComponent<LifecycleProbe>()->pings, 9);
    EXPECT_EQ(c->GetComponent<LifecycleProbe>()->buddy->transform().Parent(), &c->transform());
}

TEST_F(EngineTest, MissingAndMalformedAssetsAreReportedAndGiveNone) {
    struct Case {
        // A syntax error is reported with its line, while a number too large for the parser
        // carries the parser's own exception text after the file name.
        const char* path;
        const char* message;
    } cases[] = {
        {"Prefabs/Nope", "\"Prefabs/Nope\" not found"},
        {"Broken/Malformed", "Broken/Malformed.json:4: malformed JSON"},
        {"Broken/HugeNumber", "Broken/HugeNumber.json: malformed JSON: [json.exception.out_of_range.406]"},
        {"../secret", "not a valid asset path"},
    };
    for (const Case& c : cases) {
        // A fresh capture for each path keeps an earlier failure's message from satisfying a later
        // check.
        LogCapture log;
        EXPECT_EQ(AssetStore::LoadPrefab(c.path), nullptr) << c.path;
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.message)) << c.path;
    }
    EXPECT_EQ(AssetStore::Load<Prefab>("Data"), nullptr) << "a data asset is not a prefab";
    // The refused request above for the wrong type does not stop the same path from loading as
    // what it is.
    auto data = AssetStore::Load<DataAsset>("Data");
    ASSERT_TRUE(data);
    EXPECT_EQ(data->data["values"].size(), 3u);
}

TEST_F(EngineTest, FoldersListInNameOrderAndUnusedAssetsAreReleased) {
    EXPECT_EQ(AssetStore::List("Scenes"),
              (std::vector<std::string>{"Scenes/BadData", "Scenes/CanvasHud", "Scenes/Other", "Scenes/Probe",
                                        "Scenes/TestTrack", "Scenes/WidgetMenu"}));
    // Start from an empty cache, so that the zero at the end depends only on what is loaded here.
    AssetStore::ClearCache();
    { auto held = AssetStore::LoadPrefab("Prefabs/Probe"); }
    // The handle died with its block, so the prefab is now held by the cache alone: still counted,
    // but free to be released.
    EXPECT_GE(AssetStore::CachedCount(), 1u);
    EXPECT_GE(AssetStore::UnloadUnused(), 1);
    EXPECT_EQ(AssetStore::CachedCount(), 0u);
}

TEST_F(EngineTest, ScenesBuildInFileOrderWithReferencesAndNamedTypesFirst) {
    // The journal is shared by the probes; entries from earlier activity would shift the indices
    // read below.
    LifecycleProbe::Journal().clear();
    ASSERT_TRUE(SceneManager::LoadSceneNow("Probe"));
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Probe");
    const auto& j = LifecycleProbe::Journal();
    // Stops the test before the indexing below could read past the end of a short journal.
    ASSERT_GE(j.size(), 4u);
    EXPECT_EQ(j[0], "main.Awake");
    EXPECT_EQ(j[2], "buddy.Awake");
    SceneObject* probe = SceneObject::Find("World/Probe");
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->tag, "Player");
    EXPECT_EQ(probe->layer, 8);
    EXPECT_NEAR(probe->transform().GetEulerAngles().y, 90.0f, 1e-3);
    EXPECT_EQ(probe->GetComponent<LifecycleProbe>()->BuddyName(), "Buddy");
    SceneObject* spawned = SceneObject::Find("Spawned");
    ASSERT_NE(spawned, nullptr);
    EXPECT_NEAR(spawned->transform().GetPosition().z, 5.0f, 1e-5);
    LogCapture log;
    EXPECT_FALSE(SceneManager::LoadSceneNow("NoSuchScene"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "NoSuchScene"));
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Probe") << "a failed load leaves the scene as it is";
}
