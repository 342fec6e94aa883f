/*
 * Exercises the canvas UI from placement and drawing to pointer events, sliders, layout groups and
 * animation. The fixture makes a canvas named HUD, and Element hangs rectangles below it; the
 * expected positions follow from a 1280 x 720 screen with y counted upwards from the bottom left.
 * Input goes in through the static EventSystem, which is reset on both sides of a test so that no
 * press carries over. Layout is brought up to date by UpdateLayout or by running frames, and fades
 * and animations advance as Seconds runs.
 */
#include <gtest/gtest.h>

#include "platform/engine/testing/LifecycleProbe.h"
#include "platform/engine/ui/Animator.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/LayoutGroup.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Selectable.h"
#include "platform/engine/ui/UiSystem.h"
#include "tests/support/EngineFixture.h"

using namespace engine;
using namespace ui;

namespace {

// Records the pointer events it gets, as the race framework's touch sector does.
class PointerJournal : public Component, public IPointerDownHandler, public IPointerUpHandler, public IDragHandler {
    KESTREL_COMPONENT(PointerJournal, Component)
public:
    // Events in order of arrival; a drag entry carries its horizontal step cut to a whole number,
    // such as "drag 25".
    std::vector<std::string> seen;
    Vec2 lastLocal{0.0f};
    void OnPointerDown(PointerEventData& d) override {
        seen.push_back("down");
        // Needs a RectTransform on the same object. The result is measured from the rectangle's
        // pivot, not from the screen's corner.
        RectTransformUtility::ScreenPointToLocalPointInRectangle(*GetComponent<RectTransform>(), d.position,
                                                                 d.pressEventCamera, lastLocal);
    }
    void OnPointerUp(PointerEventData&) override { seen.push_back("up"); }
    void OnDrag(PointerEventData& d) override { seen.push_back("drag " + std::to_string(static_cast<int>(d.delta.x))); }
};
KESTREL_REGISTER(PointerJournal) {}

// A layout group of its own, counting its passes.
class CountingLayout : public LayoutGroup {
    KESTREL_COMPONENT(CountingLayout, LayoutGroup)
public:
    int passes = 0;
    void SetLayoutVertical() override { ++passes; }
    // A fixed answer, read back through a LayoutGroup pointer to show that the override is the one
    // called.
    float PreferredHeight() const override { return 42.0f; }
};
KESTREL_REGISTER(CountingLayout) {}

class CanvasUiTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        EventSystem::Reset();
        canvasObject = SceneObject::Create("HUD");
        canvas = canvasObject->AddComponent<Canvas>();
    }
    void TearDown() override {
        // Comes before the base fixture takes the engine down, so no pressed pointer outlives the
        // objects it was pressed on.
        EventSystem::Reset();
        EngineTest::TearDown();
    }
    // A child element with its rectangle.
    RectTransform* Element(const std::string& name, Vec2 anchorMin, Vec2 anchorMax, Vec2 size, Vec2 position,
                           SceneObject* parent = nullptr) {
        SceneObject* o = SceneObject::Create(name);
        o->transform().SetParent(&(parent ? parent : canvasObject)->transform(), false);
        auto* rt = o->AddComponent<RectTransform>();
        rt->anchorMin = anchorMin;
        rt->anchorMax = anchorMax;
        rt->sizeDelta = size;
        rt->SetAnchoredPosition(position);
        return rt;
    }
    // Press and release of one pointer at one point with no frame between; this alone makes a
    // click.
    static void Tap(Vec2 at) {
        EventSystem::PointerDown(0, at);
        EventSystem::PointerUp(0, at);
    }
    SceneObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
};

}  // namespace

TEST_F(CanvasUiTest, RectTransformsPlaceByAnchorsPivotAndSize) {
    // Top-right corner, 200 x 50, 10 pixels in from both edges.
    RectTransform* badge = Element("Position", {1, 1}, {1, 1}, {200, 50}, {-10, -10});
    badge->pivot = {1, 1};
    badge->SetAnchoredPosition({-10, -10});
    // With the pivot in the top-right corner, corner 2 lies at 1280 - 10, 720 - 10, and corner 0,
    // the bottom left, 200 and 50 further in.
    const auto corners = badge->GetWorldCorners();
    EXPECT_EQ(Vec2(corners[2]), Vec2(1270, 710));
    EXPECT_EQ(Vec2(corners[0]), Vec2(1070, 660));
    EXPECT_EQ(badge->GetAnchoredPosition(), Vec2(-10, -10));
    // A stretched bar across the bottom, 20 in from each side.
    RectTransform* bar = Element("Bar", {0, 0}, {1, 0}, {-40, 30}, {0, 15});
    // The size delta adds to the distance between the anchors: 1280 - 40.
    EXPECT_FLOAT_EQ(bar->GetRect().width, 1240.0f);
    bar->SetSizeWithCurrentAnchors(0, 600.0f);
    EXPECT_FLOAT_EQ(bar->GetRect().width, 600.0f);
    // A position written into the transform reads back as the anchored one.
    badge->transform()->SetLocalPosition({500, 300, 0});
    // The local position counts from the canvas centre, which is 640 and 360 short of the anchor
    // in the corner: -140, -60.
    EXPECT_EQ(badge->GetAnchoredPosition(), Vec2(500 - 640, 300 - 360));
    // Screen to local.
    Vec2 local;
    // Screen point 640, 15 is the centre of the bar, where its pivot lies.
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(*bar, {640, 15}, nullptr, local));
    EXPECT_EQ(local, Vec2(0, 0));
    // Scaling with the screen: a 640 x 360 reference on a 1280 x 720 screen doubles everything.
    canvas->scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    canvas->referenceResolution = {640, 360};
    UiSystem::UpdateLayout();
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 2.0f);
    // Set again because the position was overwritten above and the canvas now measures 640 x 360
    // units.
    badge->SetAnchoredPosition({-10, -10});
    UiSystem::UpdateLayout();
    // Still 10 canvas pixels (20 screen pixels) from the corner, and twice the size.
    EXPECT_EQ(Vec2(badge->GetWorldCorners()[2]), Vec2(1260, 700));
    EXPECT_EQ(Vec2(badge->GetWorldCorners()[0]), Vec2(860, 600));
    EXPECT_FLOAT_EQ(badge->GetCanvas()->GetComponent<RectTransform>()->GetRect().width, 640.0f);
    // Other shapes: matching the width, or keeping the whole reference (Expand) or filling it (Shrink).
    struct Case {
        Vec2 screen;
        CanvasScreenMatchMode mode;
        float scale;
    };
    // The scales come from the ratios of screen to reference. 1024 x 768 gives 1.6 across and 2.13
    // up, 2560 x 1080 gives 4 and 3; Expand takes the smaller, Shrink the larger, and matching
    // here takes the width.
    for (const Case& c : {Case{{1024, 768}, CanvasScreenMatchMode::MatchWidthOrHeight, 1.6f},
                          Case{{1024, 768}, CanvasScreenMatchMode::Expand, 1.6f},
                          Case{{2560, 1080}, CanvasScreenMatchMode::Expand, 3.0f},
                          Case{{2560, 1080}, CanvasScreenMatchMode::Shrink, 4.0f},
                          Case{{1024, 768}, CanvasScreenMatchMode::Shrink, 768.0f / 360.0f}}) {
        Canvas2D::SetScreenSize(c.screen);
        canvas->screenMatchMode = c.mode;
        EXPECT_FLOAT_EQ(canvas->ScaleFactor(), c.scale) << c.screen.x << "x" << c.screen.y;
    }
    // The screen size is static, so it goes back to what the other tests count on.
    Canvas2D::SetScreenSize({1280, 720});
}

TEST_F(CanvasUiTest, TextsAreRecordedAndImagesFill) {
    RectTransform* lap = Element("Lap", {0.5f, 1}, {0.5f, 1}, {200, 40}, {0, -40});
    auto* text = lap->gameObject()->AddComponent<Text>();
    text->text = "3/5";
    text->fontSize = 30;
    text->alignment = TextAnchor::MiddleCenter;
    lap->gameObject()->AddComponent<Outline>();
    RectTransform* gauge = Element("Fuel", {0, 0}, {0, 0}, {100, 100}, {100, 100});
    auto* img = gauge->gameObject()->AddComponent<Image>();
    img->type = ImageType::Filled;
    img->fillMethod = FillMethod::Horizontal;
    img->fillAmount = 0.5f;
    DrawList list;
    UiSystem::DrawAll(&list);
    const auto texts = list.TextsAt("HUD/Lap");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->text, "3/5");
    EXPECT_NEAR(texts[0]->rect.Center().x, 640.0f, 0.5f);
    // Recorded rectangles count y from the top, while the anchored position of -40 counts upwards.
    EXPECT_NEAR(texts[0]->rect.Center().y, 40.0f, 0.5f);  // 40 below the top
    // Half the fuel square: 50 x 100 pixels from x 50.
    float minX = 1e9f, maxX = -1e9f;
    // The gauge was added last and its fill is one quad, so the last four vertices are its own.
    // Drawing anything after it would break this count.
    const size_t glyphVertices = list.Vertices().size() - 4;
    for (size_t i = glyphVertices; i < list.Vertices().size(); ++i) {
        minX = std::min(minX, list.Vertices()[i].position.x);
        maxX = std::max(maxX, list.Vertices()[i].position.x);
    }
    EXPECT_FLOAT_EQ(minX, 50.0f);
    EXPECT_FLOAT_EQ(maxX, 100.0f);
    // Fading the tint leaves the scene's colour alone.
    text->color = Color(1, 1, 0, 1);
    text->CrossFadeAlpha(0.0f, 0.5f, false);
    // Half of the 0.5 second fade: the tint stands at 0.5 and scales the text's alpha of 1 in
    // DrawColor.
    Seconds(0.25f);
    EXPECT_NEAR(text->DrawColor().a, 0.5f, 0.05f);
    EXPECT_EQ(text->color, Color(1, 1, 0, 1));
}

TEST_F(CanvasUiTest, PointerDownUpAndDragReachTheNearestHandlerWithLocalPoints) {
    RectTransform* sector = Element("Sector", {0, 0}, {0, 0}, {250, 250}, {200, 200});
    auto* journal = sector->gameObject()->AddComponent<PointerJournal>();
    // A picture on a child: the events climb to the sector's handler.
    RectTransform* wheel = Element("Wheel", {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100}, {0, 0}, sector->gameObject());
    wheel->gameObject()->AddComponent<Image>();
    EventSystem::PointerDown(0, {210, 190});
    // The press is 10 right of and 10 below the sector's centre at 200, 200.
    EXPECT_EQ(journal->lastLocal, Vec2(10, -10));
    EventSystem::PointerMove(0, {215, 190});  // under the threshold: no drag yet
    EventSystem::PointerMove(0, {240, 190});
    EventSystem::PointerMove(0, {250, 190});
    EventSystem::PointerUp(0, {250, 190});
    // Each drag step counts from the previous move, not from the press: 240 - 215 gives 25, then
    // 250 - 240 gives 10. The 5 pixel move has no entry.
    EXPECT_EQ(journal->seen, (std::vector<std::string>{"down", "drag 25", "drag 10", "up"}));
    // A group that blocks no rays lets the pointer through to nothing.
    sector->gameObject()->AddComponent<CanvasGroup>()->blocksRaycasts = false;
    journal->seen.clear();
    Tap({200, 200});
    EXPECT_TRUE(journal->seen.empty());
}

TEST_F(CanvasUiTest, EventTriggersAndButtonsCallTheirListenersAndCalls) {
    SceneObject* probeObject = SceneObject::Create("Manager");
    auto* probe = probeObject->AddComponent<LifecycleProbe>();
    RectTransform* pedal = Element("Throttle", {0, 0}, {0, 0}, {120, 120}, {1100, 100});
    pedal->gameObject()->AddComponent<Image>();
    auto* trigger = pedal->gameObject()->AddComponent<EventTrigger>();
    std::vector<std::string> seen;
    for (EventTriggerType kind : {EventTriggerType::PointerDown, EventTriggerType::PointerUp}) {
        EventTrigger::Entry e;
        e.eventID = kind;
        // kind is captured by value because the loop variable is gone by the time the event fires.
        e.callback.Add([&seen, kind](PointerEventData&) { seen.push_back(kind == EventTriggerType::PointerDown ? "pressed" : "released"); });
        trigger->triggers.push_back(e);
    }
    Tap({1100, 100});
    EXPECT_EQ(seen, (std::vector<std::string>{"pressed", "released"}));

    RectTransform* slot = Element("Slot", {0.5f, 0.5f}, {0.5f, 0.5f}, {300, 80}, {0, 0});
    slot->gameObject()->AddComponent<Image>();
    auto* button = slot->gameObject()->AddComponent<Button>();
    // A call kept as data: target object, method name and arguments. It sits in a list apart from
    // the listeners added in code, so RemoveAllListeners leaves it alone.
    button->onClick.persistentCalls.push_back(EventDelegate{Ref<SceneObject>(probeObject), "", "Ping", {Json(1)}});
    int oldEntry = 0, newEntry = 0;
    button->onClick.AddListener([&] { ++oldEntry; });
    Tap({640, 360});
    // A slot filled again drops the old entry's listener and keeps the scene's call.
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener([&] { ++newEntry; });
    Tap({640, 360});
    EXPECT_EQ(oldEntry, 1);
    EXPECT_EQ(newEntry, 1);
    // Both taps reached the stored call, while each listener heard just the tap made while it was
    // attached.
    EXPECT_EQ(probe->pings, 2);
    // Dragged off the button before the release: no click. Not interactable: no click.
    EventSystem::PointerDown(0, {640, 360});
    // The button spans x 490 to 790, so 900 is outside it.
    EventSystem::PointerUp(0, {900, 360});
    button->interactable = false;
    Tap({640, 360});
    EXPECT_EQ(newEntry, 1);
}

TEST_F(CanvasUiTest, SlidersNotifyChangesAndFollowThePointer) {
    RectTransform* s = Element("FX Volume", {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 20}, {0, 0});
    s->gameObject()->AddComponent<Image>();
    RectTransform* fill = Element("Fill", {0, 0}, {1, 1}, {0, 0}, {0, 0}, s->gameObject());
    fill->gameObject()->AddComponent<Image>();
    auto* slider = s->gameObject()->AddComponent<Slider>();
    slider->fillRect = Ref<RectTransform>(fill);
    std::vector<float> values;
    slider->onValueChanged.AddListener([&](float v) { values.push_back(v); });
    Frames(1);
    // Of these three calls the first alone notifies: the second changes nothing and the third is
    // silent by request, though it still moves the fill to 0.9 of 200 = 180.
    slider->SetValue(0.3f);
    slider->SetValue(0.3f);
    slider->SetValueWithoutNotify(0.9f);
    EXPECT_EQ(values, (std::vector<float>{0.3f}));
    EXPECT_FLOAT_EQ(fill->GetRect().width, 180.0f);
    // The slider spans x 540 to 740, so (590 - 540) / 200 = 0.25, while 800 is past the end and
    // clamps to 1.
    EventSystem::PointerDown(0, {590, 360});  // a quarter along
    EventSystem::PointerMove(0, {800, 360});
    EventSystem::PointerUp(0, {800, 360});
    // Guards the indexes below; the release adds no fourth value.
    ASSERT_EQ(values.size(), 3u);
    EXPECT_NEAR(values[1], 0.25f, 1e-4f);
    EXPECT_FLOAT_EQ(values[2], 1.0f);
    slider->wholeNumbers = true;
    // Raised first, or 3.6 would be held to the old maximum of 1 instead of rounding to 4.
    slider->maxValue = 10.0f;
    slider->SetValue(3.6f);
    EXPECT_FLOAT_EQ(slider->value, 4.0f);
}

TEST_F(CanvasUiTest, LayoutGroupsPlaceTheirChildrenEveryFrame) {
    RectTransform* list = Element("Standings", {0, 1}, {0, 1}, {300, 400}, {150, -200});
    auto* column = list->gameObject()->AddComponent<VerticalLayoutGroup>();
    column->spacing = 5;
    // Left, right, top, bottom: 10 in from the left and 20 down.
    column->padding = {10, 0, 20, 0};
    for (int i = 0; i < 3; ++i) Element("Row" + std::to_string(i), {0, 0}, {0, 0}, {280, 30}, {0, 0}, list->gameObject());
    RectTransform* grid = Element("Slots", {0.5f, 0.5f}, {0.5f, 0.5f}, {330, 400}, {0, 0});
    auto* g = grid->gameObject()->AddComponent<GridLayoutGroup>();
    g->cellSize = {100, 50};
    g->spacing = {10, 10};
    for (int i = 0; i < 5; ++i) Element("Slot" + std::to_string(i), {0, 0}, {0, 0}, {1, 1}, {0, 0}, grid->gameObject());
    auto* custom = SceneObject::Create("Custom");
    custom->transform().SetParent(&canvasObject->transform(), false);
    custom->AddComponent<RectTransform>();
    auto* counting = custom->AddComponent<CountingLayout>();
    // Two frames and one explicit update make up at least the three passes expected below.
    Frames(2);
    UiSystem::UpdateLayout();
    // Rows from the top-left, 20 down, 35 apart.
    auto topLeft = [](RectTransform* rt) { return Vec2(rt->GetWorldCorners()[1]); };
    const Vec2 origin = topLeft(list);
    EXPECT_EQ(topLeft(list->transform()->GetChild(0)->gameObject()->GetComponent<RectTransform>()) - origin, Vec2(10, -20));
    // The third row starts at 20 + 2 * (30 + 5) = 90 down.
    EXPECT_EQ(topLeft(list->transform()->GetChild(2)->gameObject()->GetComponent<RectTransform>()) - origin, Vec2(10, -90));
    EXPECT_FLOAT_EQ(column->PreferredHeight(), 20 + 3 * 30 + 2 * 5);
    // Three cells to a row in 330 pixels; the fifth starts the second row.
    const Vec2 gridOrigin = topLeft(grid);
    // 3 * 100 + 2 * 10 = 320 fits into 330, and a fourth cell would need 430. The result is
    // columns, then rows.
    EXPECT_EQ(g->Lines(5), Vec2(3, 2));
    // The fifth child is in column 1, row 1, counted from 0: one cell and one gap along each way,
    // 110 and 60.
    EXPECT_EQ(topLeft(grid->transform()->GetChild(4)->gameObject()->GetComponent<RectTransform>()) - gridOrigin, Vec2(110, -60));
    EXPECT_EQ(grid->transform()->GetChild(4)->gameObject()->GetComponent<RectTransform>()->GetSize(), Vec2(100, 50));
    EXPECT_GE(counting->passes, 3);
    EXPECT_FLOAT_EQ(static_cast<LayoutGroup*>(counting)->PreferredHeight(), 42.0f);
}

TEST_F(CanvasUiTest, AnimatorPlaysANamedStateFromItsStart) {
    RectTransform* panel = Element("Final", {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 300}, {0, 0});
    auto* group = panel->gameObject()->AddComponent<CanvasGroup>();
    RectTransform* banner = Element("Banner", {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 20}, {0, 0}, panel->gameObject());
    auto* anim = panel->gameObject()->AddComponent<Animator>();
    AnimatorState show;
    show.name = "showFinalStanding";
    show.length = 0.5f;
    // Curve arguments are time and value pairs, here 0 at 0 seconds to 1 at 0.5 seconds.
    show.tracks.push_back({"", "alpha", AnimationCurve::Linear(0.0f, 0.0f, 0.5f, 1.0f)});
    show.tracks.push_back({"Banner", "anchoredPosition.y", AnimationCurve::Linear(0.0f, -100.0f, 0.5f, 0.0f)});
    AnimatorState hide;
    hide.name = "hideFinalStanding";
    hide.length = 0.1f;
    hide.tracks.push_back({"", "alpha", AnimationCurve::Constant(0.0f, 0.1f, 0.0f)});
    hide.tracks.push_back({"Banner", "active", AnimationCurve::Constant(0.0f, 0.1f, 0.0f)});
    anim->states = {show, hide};
    anim->Play("showFinalStanding");
    EXPECT_EQ(anim->CurrentStateName(), "showFinalStanding");
    // Play applies the state's first values at once, before any frame runs.
    EXPECT_FLOAT_EQ(group->alpha, 0.0f);
    Seconds(0.25f);
    EXPECT_NEAR(group->alpha, 0.5f, 0.05f);
    EXPECT_NEAR(banner->GetAnchoredPosition().y, -50.0f, 5.0f);
    // 0.75 seconds in all, past the 0.5 second length: the last values stay and the playing ends.
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
    EXPECT_FALSE(anim->IsPlaying());
    anim->Play("showFinalStanding");  // from the start again
    EXPECT_FLOAT_EQ(group->alpha, 0.0f);
    anim->Play("hideFinalStanding");
    EXPECT_FALSE(banner->gameObject()->ActiveSelf());
    LogCapture log;
    anim->Play("noSuchState");
    // An unknown name leaves the current state as it was.
    EXPECT_EQ(anim->CurrentStateName(), "hideFinalStanding");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "no state \"noSuchState\""));
}
