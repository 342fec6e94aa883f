// The scene's per-callback lists and the modules' served lists: only components with a callback are
// called, in creation order, through enables, disables, destroys and scene loads; object paths follow
// renames and moves.
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/render/Camera.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

std::vector<std::string> gCalls;

// Updates and nothing else; its own Update is private, as a component's often is.
class Ticker : public Component {
    void Update() override { gCalls.push_back(gameObject()->GetName()); }
};

// Disables or enables another ticker from its Update.
class Switcher : public Component {
public:
    Component* target = nullptr;
    bool enable = false;
    void Update() override {
        gCalls.push_back("switch");
        if (target) target->SetEnabled(enable);
    }
};

class Quiet : public Component {};
class LateTicker : public Ticker {
public:
    void LateUpdate() override { gCalls.push_back("late"); }
};

Ticker* MakeTicker(const std::string& name) {
    return SceneObject::Create(name)->AddComponent<Ticker>();
}

}  // namespace

TEST_F(EngineTest, OnlyComponentsWithACallbackAreListedForIt) {
    static_assert(detail::FrameCallbacksOf<Quiet>() == 0);
    static_assert(detail::FrameCallbacksOf<Ticker>() == kUpdateCallback);
    static_assert(detail::FrameCallbacksOf<LateTicker>() == (kUpdateCallback | kLateUpdateCallback));
    EXPECT_EQ(SceneObject::Create("q")->AddComponent<Quiet>()->FrameCallbacks(), 0);
    // Made by type name, a component is listed as its registered type says.
    Component* camera = SceneObject::Create("cam")->AddComponent("Camera");
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->FrameCallbacks(), detail::FrameCallbacksOf<Camera>());
}

TEST_F(EngineTest, ListedComponentsAreCalledInCreationOrderThroughDisableAndEnable) {
    gCalls.clear();
    Ticker* a = MakeTicker("a");
    MakeTicker("b");
    auto* late = SceneObject::Create("c")->AddComponent<LateTicker>();
    Frames(1);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"a", "b", "c", "late"}));

    // Enabled again, a keeps its place ahead of the others.
    a->SetEnabled(false);
    gCalls.clear();
    Frames(1);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"b", "c", "late"}));
    a->SetEnabled(true);
    a->gameObject()->SetActive(false);
    a->gameObject()->SetActive(true);
    gCalls.clear();
    Frames(1);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"a", "b", "c", "late"}));

    SceneObject::Destroy(late->gameObject());
    Frames(1);
    gCalls.clear();
    Frames(1);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"a", "b"}));
}

TEST_F(EngineTest, ComponentsSwitchedDuringAPassAreSkippedOrWaitForTheNextOne) {
    auto* s = SceneObject::Create("s")->AddComponent<Switcher>();
    Ticker* t = MakeTicker("t");
    s->target = t;
    gCalls.clear();
    Frames(1);  // disabled ahead of its turn: not called
    EXPECT_EQ(gCalls, (std::vector<std::string>{"switch"}));
    s->enable = true;
    gCalls.clear();
    Frames(1);  // enabled during the pass: called from the next one
    EXPECT_EQ(gCalls, (std::vector<std::string>{"switch"}));
    gCalls.clear();
    Frames(1);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"switch", "t"}));
}

TEST_F(EngineTest, SurvivorsKeepTheirPlaceAndServedListsFollowLoads) {
    gCalls.clear();
    Ticker* kept = MakeTicker("kept");
    SceneObject::DontDestroyOnLoad(kept->gameObject());
    Camera* cam = SceneObject::Create("cam")->AddComponent<Camera>();
    cam->gameObject()->tag = "MainCamera";
    EXPECT_EQ(Camera::main(), cam);
    SceneManager::LoadSceneNow("Probe");
    EXPECT_EQ(Camera::main(), nullptr) << "the camera went with its scene";
    MakeTicker("new");
    gCalls.clear();
    Frames(1);
    ASSERT_GE(gCalls.size(), 2u);
    EXPECT_EQ(gCalls.front(), "kept");
    EXPECT_EQ(gCalls.back(), "new");
}

TEST_F(EngineTest, PathsFollowRenamesAndMoves) {
    SceneObject* root = SceneObject::Create("Root");
    SceneObject* child = SceneObject::Create("Child");
    child->transform().SetParent(&root->transform(), false);
    EXPECT_EQ(child->transform().Path(), "Root/Child");
    root->SetName("Top");
    EXPECT_EQ(child->transform().Path(), "Top/Child");
    SceneObject* other = SceneObject::Create("Other");
    root->transform().SetParent(&other->transform(), false);
    EXPECT_EQ(child->transform().Path(), "Other/Top/Child");
    child->transform().SetParent(nullptr, false);
    EXPECT_EQ(child->transform().Path(), "Child");
}
