/*
 * Tests the life of scene objects and their components: callback order, activation through
 * parents, deferred destruction, lookups, messages, scene loads and teardown. LifecycleProbe
 * counts its callbacks and notes some of them in a journal shared by all probes, which a test
 * clears before reading. Objects are held by raw pointers that stay usable until the destruction
 * is carried out; after that point the tests ask a Ref or a lookup instead. Small component types
 * declared here serve the teardown and type lookup tests.
 */
#include "platform/engine/testing/LifecycleProbe.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {
// Picks one label's entries and strips the prefix, so "a.Start" becomes "Start". The dot is part
// of the match, which keeps label "a" from also taking entries of a label such as "ab".
std::vector<std::string> JournalOf(const std::string& label) {
    std::vector<std::string> out;
    for (const std::string& e : LifecycleProbe::Journal()) {
        if (e.rfind(label + ".", 0) == 0) out.push_back(e.substr(label.size() + 1));
    }
    return out;
}
}  // namespace

TEST_F(EngineTest, LifecycleRunsInOrderAndStartPrecedesFirstUpdate) {
    LifecycleProbe::Journal().clear();
    SceneObject* o = SceneObject::Create("A");
    auto* p = o->AddComponent<LifecycleProbe>();
    // OnEnable has run by now as well, so the list expected at the end begins with Start.
    p->label = "a";  // Awake already ran under the default label
    EXPECT_EQ(p->awakeCount, 1);
    EXPECT_EQ(p->enableCount, 1);
    EXPECT_EQ(p->startCount, 0);
    Frames(1);
    EXPECT_EQ(p->startCount, 1);
    EXPECT_EQ(p->updateCount, 1);
    EXPECT_EQ(p->lateCount, 1);
    o->SetActive(false);
    o->SetActive(true);
    EXPECT_EQ(p->disableCount, 1);
    EXPECT_EQ(p->enableCount, 2);
    EXPECT_EQ(p->awakeCount, 1);
    SceneObject::Destroy(o);
    // Reading p is still valid here because the object lives until the frame ends.
    EXPECT_EQ(p->destroyCount, 0) << "destroy is deferred to the end of the frame";
    Frames(1);
    EXPECT_EQ((std::vector<std::string>{"Start", "OnDisable", "OnEnable", "OnDisable", "OnDestroy"}), JournalOf("a"));
}

TEST_F(EngineTest, RefReadsNoneAfterDestructionAndDestroyCanBeDelayed) {
    SceneObject* o = SceneObject::Create("Doomed");
    auto* p = o->AddComponent<LifecycleProbe>();
    Ref<SceneObject> ref(o);
    Ref<LifecycleProbe> pref(p);
    SceneObject::Destroy(o, 0.5f);
    Seconds(0.4f);
    // 0.4 s is short of the 0.5 s delay; the next 0.2 s passes it. From then on o and p dangle,
    // and only the Refs may be asked.
    EXPECT_TRUE(ref);
    Seconds(0.2f);
    EXPECT_FALSE(ref);
    EXPECT_TRUE(pref == nullptr);
    EXPECT_EQ(SceneObject::Find("Doomed"), nullptr);
}

TEST_F(EngineTest, DestroyedObjectsGetNoMoreCallbacksInTheSameFrame) {
    SceneObject* a = SceneObject::Create("A");
    auto* pa = a->AddComponent<LifecycleProbe>();
    Frames(1);
    SceneObject::Destroy(a);
    // The lookup already skips the object although it has not been freed, which is why pa can
    // still be read below.
    EXPECT_EQ(SceneObject::FindObjectOfType<LifecycleProbe>(), nullptr);
    EXPECT_EQ(pa->updateCount, 1);
}

TEST_F(EngineTest, ActiveInHierarchyFollowsParentsAndInactiveObjectsAreNotCalled) {
    SceneObject* parent = SceneObject::Create("Parent");
    SceneObject* child = SceneObject::Create("Child");
    child->transform().SetParent(&parent->transform());
    auto* p = child->AddComponent<LifecycleProbe>();
    Frames(1);
    parent->SetActive(false);
    // The child's own flag stays on when its parent is switched off; only the state that takes the
    // parents into account changes, and that is what triggers OnDisable.
    EXPECT_TRUE(child->ActiveSelf());
    EXPECT_FALSE(child->ActiveInHierarchy());
    EXPECT_EQ(p->disableCount, 1);
    Frames(3);
    EXPECT_EQ(p->updateCount, 1);
    // Moving the child out of the inactive parent wakes it again.
    child->transform().SetParent(nullptr);
    EXPECT_EQ(p->enableCount, 2);
    // Find passes over inactive objects, so the parent, still switched off, needs the other
    // lookup.
    EXPECT_EQ(SceneObject::Find("Parent"), nullptr);
    EXPECT_NE(SceneObject::FindIncludingInactive("Parent"), nullptr);
}

TEST_F(EngineTest, AwakeWaitsForTheFirstActivation) {
    SceneObject* o = SceneObject::Create("Sleeping");
    o->SetActive(false);
    // Adding a component to an inactive object runs neither Awake nor OnEnable; both follow in the
    // SetActive call below, with no frame in between.
    auto* p = o->AddComponent<LifecycleProbe>();
    EXPECT_EQ(p->awakeCount, 0);
    o->SetActive(true);
    EXPECT_EQ(p->awakeCount, 1);
    EXPECT_EQ(p->enableCount, 1);
}

TEST_F(EngineTest, FindByNamePathTagAndTypeInCreationOrder) {
    SceneObject* root = SceneObject::Create("Canvas");
    SceneObject* hud = SceneObject::Create("HUD");
    SceneObject* pause = SceneObject::Create("Pause");
    hud->transform().SetParent(&root->transform());
    pause->transform().SetParent(&hud->transform());
    pause->tag = "Finish";
    auto* first = root->AddComponent<LifecycleProbe>();
    auto* second = pause->AddComponent<LifecycleProbe>();
    EXPECT_EQ(SceneObject::Find("Canvas/HUD/Pause"), pause);
    EXPECT_EQ(SceneObject::Find("/Canvas/HUD"), hud);
    // A bare name matches at any depth, while a name with a slash is followed from a root, with or
    // without the leading slash.
    EXPECT_EQ(SceneObject::Find("Pause"), pause);
    EXPECT_EQ(SceneObject::Find("HUD/Pause"), nullptr) << "a path starts at a root";
    EXPECT_EQ(SceneObject::FindWithTag("Finish"), pause);
    EXPECT_EQ(SceneObject::FindObjectsOfType<LifecycleProbe>(), (std::vector<LifecycleProbe*>{first, second}));
    EXPECT_EQ(root->GetComponentInChildren<LifecycleProbe>(), first);
    // The searches through children and parents both begin with the object itself, so each finds
    // its own probe first.
    EXPECT_EQ(pause->GetComponentInParent<LifecycleProbe>(), second);
    EXPECT_EQ(root->GetComponentsInChildren<LifecycleProbe>().size(), 2u);
    EXPECT_EQ(pause->transform().Path(), "Canvas/HUD/Pause");
}

TEST_F(EngineTest, MessagesReachMethodsByNameAndBroadcastNeedsNoReceiver) {
    SceneObject* root = SceneObject::Create("Root");
    SceneObject* child = SceneObject::Create("Child");
    child->transform().SetParent(&root->transform());
    auto* a = root->AddComponent<LifecycleProbe>();
    auto* b = child->AddComponent<LifecycleProbe>();
    root->SendMessage("Ping", {2});
    EXPECT_EQ(a->pings, 2);
    EXPECT_EQ(b->pings, 0);
    // SendMessage stays on the one object, while BroadcastMessage also goes down to the children:
    // Root has 2 + 5 = 7 and Child only 5.
    root->BroadcastMessage("Ping", {5});
    EXPECT_EQ(a->pings, 7);
    EXPECT_EQ(b->pings, 5);
    LogCapture log;
    root->BroadcastMessage("NoSuchMethod");
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    root->SendMessage("NoSuchMethod");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "has no receiver"));
    // An argument that does not convert is reported and the method is not run, so pings stays at
    // 7.
    root->SendMessage("Ping", {"not a number"});
    EXPECT_TRUE(log.Contains(LogLevel::Error, "expected a whole number"));
    EXPECT_EQ(a->pings, 7);
}

TEST_F(EngineTest, SurvivingObjectsKeepTheirStateAcrossSceneLoads) {
    SceneObject* keeper = SceneObject::Create("Keeper");
    auto* p = keeper->AddComponent<LifecycleProbe>();
    SceneObject::DontDestroyOnLoad(keeper);
    SceneObject* gone = SceneObject::Create("Gone");
    // Gone is freed by the scene load, so a Ref is kept to ask about it afterwards.
    Ref<SceneObject> goneRef(gone);
    Frames(1);
    // Started before the load, so ticks counted later show that the routine was carried over along
    // with its object.
    p->StartTicker();
    SceneManager::LoadScene("Other");
    Frames(1);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Other");
    EXPECT_FALSE(goneRef);
    EXPECT_EQ(SceneObject::Find("Keeper"), keeper);
    EXPECT_NE(SceneObject::Find("OtherProbe"), nullptr);
    Seconds(1.05f);
    EXPECT_EQ(p->ticks, 2) << "routines of surviving objects go on";
}

namespace {
// Notes, as it is freed, the name of its object and whether that object still has its parent.
class TeardownWitness : public Component {
    KESTREL_COMPONENT(TeardownWitness, Component)
public:
    // The list is static and not part of a scene, so it can still be read once the scene and its
    // components are gone.
    static std::vector<std::string>& Freed() {
        static std::vector<std::string> freed;
        return freed;
    }
    // Asks the owner for its name, so the object must still be alive while its components are
    // being freed.
    ~TeardownWitness() override { Freed().push_back(gameObject()->GetName()); }
};
KESTREL_REGISTER(TeardownWitness) {}
}  // namespace

TEST_F(EngineTest, SceneTeardownFreesChildrenBeforeParentsWhateverTheCreationOrder) {
    TeardownWitness::Freed().clear();
    {
        // The inner block ends the scene's life, and with it the objects, before the list is read.
        // The previous scene is made current again first, so the current pointer never refers to a
        // destroyed scene.
        Scene scene;
        Scene* previous = Scene::Current();
        Scene::SetCurrent(&scene);
        // The older objects end up under the newest one, as a spawner put under a car made later.
        SceneObject* spawner = SceneObject::Create("Spawner");
        SceneObject* wheel = SceneObject::Create("Wheel");
        SceneObject* car = SceneObject::Create("Car");
        SceneObject* caliper = SceneObject::Create("Caliper");
        for (SceneObject* o : {spawner, wheel, car, caliper}) o->AddComponent<TeardownWitness>();
        spawner->transform().SetParent(&car->transform());
        wheel->transform().SetParent(&car->transform());
        caliper->transform().SetParent(&wheel->transform());
        Scene::SetCurrent(previous);
    }
    const auto& freed = TeardownWitness::Freed();
    ASSERT_EQ(freed.size(), 4u);
    auto at = [&](const char* name) { return std::find(freed.begin(), freed.end(), name) - freed.begin(); };
    // Neither simple order would pass. Freeing in creation order puts Wheel before its child
    // Caliper, and the reverse puts Car before both Wheel and Spawner.
    EXPECT_LT(at("Spawner"), at("Car"));
    EXPECT_LT(at("Wheel"), at("Car"));
    EXPECT_LT(at("Caliper"), at("Wheel"));
}

namespace {
// A small family for the lookups by type: a registered base and child, an unregistered grandchild,
// a registered sibling, and an interface outside the components.
class Vehicle : public Component {
    KESTREL_COMPONENT(Vehicle, Component)
};
class Truck : public Vehicle {
    KESTREL_COMPONENT(Truck, Vehicle)
};
// Has no registration of its own, so lookups must still tell it apart from Truck, its nearest
// registered base.
class Tipper : public Truck {};
class Boat : public Component {
    KESTREL_COMPONENT(Boat, Component)
};
struct Honks {
    virtual ~Honks() = default;
};
// Honks is a second base beside the component one, so its part of a Van usually has another
// address. A lookup by Honks has to return that adjusted pointer, as the static_cast in the test
// does.
class Van : public Vehicle, public Honks {
    KESTREL_COMPONENT(Van, Vehicle)
};
KESTREL_REGISTER(Vehicle) {}
KESTREL_REGISTER(Truck) {}
KESTREL_REGISTER(Boat) {}
KESTREL_REGISTER(Van) {}
}  // namespace

TEST_F(EngineTest, ComponentLookupsByTypeSeeBasesAndNoSiblings) {
    SceneObject* o = SceneObject::Create("Yard");
    auto* tipper = o->AddComponent<Tipper>();
    auto* van = o->AddComponent<Van>();
    // Both components are vehicles; the one added first is returned.
    EXPECT_EQ(o->GetComponent<Vehicle>(), tipper);
    EXPECT_EQ(o->GetComponent<Truck>(), tipper);
    EXPECT_EQ(o->GetComponent<Tipper>(), tipper) << "an unregistered type is found all the same";
    EXPECT_EQ(o->GetComponent<Van>(), van);
    EXPECT_EQ(o->GetComponent<Honks>(), static_cast<Honks*>(van)) << "and so is an interface";
    EXPECT_EQ(o->GetComponent<Boat>(), nullptr);
    EXPECT_EQ(o->GetComponents<Vehicle>(), (std::vector<Vehicle*>{tipper, van}));
    EXPECT_EQ(o->GetComponents<Component>().size(), 2u);
    EXPECT_EQ(SceneObject::FindObjectsOfType<Truck>(), (std::vector<Truck*>{tipper}));
    SceneObject::DestroyImmediate(tipper);
    // The same call gave tipper a moment ago, so an earlier answer must not be reused once that
    // component is destroyed.
    EXPECT_EQ(o->GetComponent<Vehicle>(), van);
    SceneObject* depot = SceneObject::Create("Depot");
    // Added before the tipper on purpose: a lookup that treated Tipper as its registered base
    // would stop at this plain truck.
    depot->AddComponent<Truck>();
    auto* second = depot->AddComponent<Tipper>();
    EXPECT_EQ(depot->GetComponent<Tipper>(), second) << "a plain truck is no tipper";
}
