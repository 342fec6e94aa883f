/*
 * Checks how a WidgetButton turns pointer input into onClick calls, touch messages and colour
 * changes. Touches enter through WidgetSystem or Tap, and their effects are read from two
 * recorders: the probe adds up the numbers passed to Ping, and the journal on the button's object
 * lists messages in order. One full click is worth 3 pings, and the total runs on within a test.
 */
#include <gtest/gtest.h>

#include "platform/engine/testing/LifecycleProbe.h"
#include "platform/widgets/WidgetButton.h"
#include "platform/widgets/WidgetSprite.h"
#include "tests/platform/widgets/WidgetTestScene.h"

using namespace engine;
using namespace widgets;

namespace {

// Counts the touch messages its object receives.
class TouchJournal : public Component {
    KESTREL_COMPONENT(TouchJournal, Component)
public:
    // Holds names in order of arrival, so a test can compare the sequence and not just the number
    // of messages.
    std::vector<std::string> seen;
    void OnPress(bool p) { seen.push_back(p ? "press" : "release"); }
    void OnClick() { seen.push_back("click"); }
    void OnDragStart() { seen.push_back("dragstart"); }
    void OnDrag(Vec2) { seen.push_back("drag"); }
    void OnDragEnd() { seen.push_back("dragend"); }
};

// Messages are sent by name, so the strings here have to match the names the touch code sends.
KESTREL_REGISTER(TouchJournal) {
    t.Method("OnPress", &TouchJournal::OnPress);
    t.Method("OnClick", &TouchJournal::OnClick);
    t.Method("OnDragStart", &TouchJournal::OnDragStart);
    t.Method("OnDrag", &TouchJournal::OnDrag);
    t.Method("OnDragEnd", &TouchJournal::OnDragEnd);
}

class WidgetButtonTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        probeObject = SceneObject::Create("Menu");
        probe = probeObject->AddComponent<LifecycleProbe>();
        buttonObject = Child("Play", {100, 50});
        // Centred on (100, 50), the button covers x from 0 to 200 and y from 10 to 90; the tests
        // pick their points by this.
        sprite = AddWidget<WidgetSprite>(buttonObject, 200, 80);
        journal = buttonObject->AddComponent<TouchJournal>();
        button = buttonObject->AddComponent<WidgetButton>();
        // The two entries pass 2 and 1, so a total of 3 shows that both ran.
        button->onClick.push_back(EventDelegate{Ref<SceneObject>(probeObject), "", "Ping", {Json(2)}});
        button->onClick.push_back(EventDelegate{Ref<SceneObject>(probeObject), "LifecycleProbe", "Ping", {Json(1)}});
        Frames(1);
    }
    SceneObject* probeObject = nullptr;
    LifecycleProbe* probe = nullptr;
    SceneObject* buttonObject = nullptr;
    WidgetSprite* sprite = nullptr;
    TouchJournal* journal = nullptr;
    WidgetButton* button = nullptr;
};

}  // namespace

TEST_F(WidgetButtonTest, AClickCallsItsTargetsAndMessagesItsObject) {
    Tap(Screen({150, 60}));
    EXPECT_EQ(probe->pings, 3);
    // The release comes before the click, and dragend arrives even though no drag was started.
    EXPECT_EQ(journal->seen, (std::vector<std::string>{"press", "release", "click", "dragend"}));

    // Outside it, nothing.
    journal->seen.clear();
    Tap(Screen({250, 50}));
    EXPECT_EQ(probe->pings, 3);
    EXPECT_TRUE(journal->seen.empty());
}

TEST_F(WidgetButtonTest, ADragIsNoClickAndADisabledButtonTakesNoTouch) {
    WidgetSystem::PointerDown(0, Screen({100, 50}));
    // A move of 40 is enough to count as a drag, which takes the click away from the release that
    // follows.
    WidgetSystem::PointerMove(0, Screen({140, 50}));
    WidgetSystem::PointerUp(0, Screen({140, 50}));
    EXPECT_EQ(probe->pings, 0);
    EXPECT_EQ(journal->seen, (std::vector<std::string>{"press", "dragstart", "drag", "release", "dragend"}));

    // Unlike a write to the field, this call takes effect at once: the tap comes with no frame in
    // between.
    button->SetButtonEnabled(false);
    journal->seen.clear();
    Tap(Screen({100, 50}));
    EXPECT_EQ(probe->pings, 0);
    EXPECT_TRUE(journal->seen.empty());
    // Written straight into the field, the state follows on the next frame.
    button->isEnabled = true;
    Frames(1);
    Tap(Screen({100, 50}));
    EXPECT_EQ(probe->pings, 3);
}

TEST_F(WidgetButtonTest, ColoursFollowTheStateOverItsDuration) {
    button->pressed = Color(1, 0, 0, 1);
    button->disabledColor = Color(1, 1, 1, 0.2f);
    button->duration = 0.2f;
    WidgetSystem::PointerDown(0, Screen({100, 50}));
    Frames(6);  // 0.1 s: half way
    EXPECT_NEAR(sprite->color.g, 0.5f, 0.05f);
    // 14 frames in all, about 0.23 s, so the 0.2 s change is complete and the colour must match
    // exactly.
    Frames(8);
    EXPECT_EQ(sprite->color, Color(1, 0, 0, 1));
    WidgetSystem::PointerUp(0, Screen({100, 50}));
    Time::SetTimeScale(0.0f);  // colours run on real time
    Frames(15);
    EXPECT_EQ(sprite->color, button->defaultColor);
    button->SetButtonEnabled(false);
    Frames(15);
    EXPECT_EQ(sprite->color, Color(1, 1, 1, 0.2f));
    // The scale is global and this fixture adds no TearDown, so the test restores it itself.
    Time::SetTimeScale(1.0f);
}

TEST_F(WidgetButtonTest, TheTopMostWidgetTakesTheTouch) {
    SceneObject* cover = Child("Cover", {100, 50});
    // A plain widget with no button, large enough to hide the whole button; it takes touches only
    // because touchable is set.
    Widget* w = AddWidget<Widget>(cover, 400, 400);
    w->touchable = true;
    w->depth = 5;
    Tap(Screen({100, 50}));
    EXPECT_EQ(probe->pings, 0);
    w->depth = -5;  // now below the button
    Tap(Screen({100, 50}));
    // The first click to get through adds 3; the one after the cover is switched off brings the
    // total to 6.
    EXPECT_EQ(probe->pings, 3);
    // An inactive cover takes nothing either.
    w->depth = 5;
    cover->SetActive(false);
    Tap(Screen({100, 50}));
    EXPECT_EQ(probe->pings, 6);
}

TEST_F(WidgetButtonTest, AGoneTargetIsLoggedAndSkipped) {
    // Both onClick entries point at this object. The probe pointer dangles from here on, so only
    // the log is checked.
    SceneObject::DestroyImmediate(probeObject);
    LogCapture log;
    Tap(Screen({100, 50}));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "target of \"Ping\" is gone"));
}
