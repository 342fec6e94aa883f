#include <gtest/gtest.h>

#include "platform/engine/testing/LifecycleProbe.h"
#include "platform/widgets/WidgetCenterOnChild.h"
#include "platform/widgets/WidgetColorPicker.h"
#include "platform/widgets/WidgetLabel.h"
#include "platform/widgets/WidgetProgressBar.h"
#include "platform/widgets/WidgetScrollView.h"
#include "platform/widgets/WidgetSprite.h"
#include "tests/platform/widgets/WidgetTestScene.h"

using namespace engine;
using namespace widgets;

namespace {

// Receives the colour picker's broadcasts, as the game's colour setter does.
class PickerListener : public Component {
    KESTREL_COMPONENT(PickerListener, Component)
public:
    float hue = -1.0f;
    Vec2 sb{-1.0f, -1.0f};
    int messages = 0;
    void SetHue(float h) { hue = h, ++messages; }
    void SetSaturationBrightness(Vec2 v) { sb = v, ++messages; }
};
KESTREL_REGISTER(PickerListener) {
    t.Method("SetHue", &PickerListener::SetHue);
    t.Method("SetSaturationBrightness", &PickerListener::SetSaturationBrightness);
}

}  // namespace

TEST_F(WidgetTest, SliderNotifiesChangesButNotItsCreation) {
    SceneObject* probeObject = SceneObject::Create("Settings");
    auto* probe = probeObject->AddComponent<LifecycleProbe>();
    SceneObject* s = Child("Volume", {0, 0});
    AddWidget<Widget>(s, 200, 20);
    SceneObject* fg = Child("Fill", {-100, 0}, s);
    auto* fill = AddWidget<WidgetSprite>(fg, 200, 20);
    fill->pivot = WidgetPivot::Left;
    fill->type = ImageType::Filled;
    auto* slider = s->AddComponent<WidgetSlider>();
    slider->foregroundWidget = Ref<Widget>(fill);
    slider->value = 0.3f;
    slider->onChange.push_back(EventDelegate{Ref<SceneObject>(probeObject), "", "Ping", {Json(1)}});
    int events = 0;
    slider->onValueChanged.Add([&](float) { ++events; });
    slider->SetValue(0.4f);  // before its first frame: still creation
    Frames(2);
    EXPECT_EQ(probe->pings, 0);
    EXPECT_EQ(events, 0);
    EXPECT_FLOAT_EQ(fill->fillAmount, 0.4f);

    slider->SetValue(0.4f);  // no change, no notice
    EXPECT_EQ(probe->pings, 0);
    slider->SetValue(1.5f);
    EXPECT_EQ(slider->value, 1.0f);
    EXPECT_EQ(probe->pings, 1);
    slider->value = 0.25f;  // written into the field: noticed on the next frame
    Frames(1);
    EXPECT_EQ(probe->pings, 2);
    EXPECT_FLOAT_EQ(fill->fillAmount, 0.25f);

    // A press at three quarters of the bar and a drag to its end.
    WidgetSystem::PointerDown(0, Screen({50, 0}));
    EXPECT_NEAR(slider->value, 0.75f, 1e-4f);
    WidgetSystem::PointerMove(0, Screen({300, 0}));
    WidgetSystem::PointerUp(0, Screen({300, 0}));
    EXPECT_EQ(slider->value, 1.0f);
    EXPECT_EQ(events, 4);

    slider->numberOfSteps = 5;
    slider->SetValue(0.3f);
    EXPECT_FLOAT_EQ(slider->value, 0.25f);
}

TEST_F(WidgetTest, ScrollViewCentresOnTheChildNearestTheCentreAndRaisesItsEvent) {
    SceneObject* view = Child("List", {0, 0});
    auto* panel = view->AddComponent<WidgetPanel>();
    panel->clipping = WidgetClipping::Clip;
    panel->baseClipRegion = {0, 0, 600, 200};
    auto* scroll = view->AddComponent<WidgetScrollView>();
    SceneObject* grid = Child("Grid", {0, 0}, view);
    auto* g = grid->AddComponent<WidgetGrid>();
    g->cellWidth = 250;
    for (int i = 0; i < 5; ++i) {
        SceneObject* item = Child("Item" + std::to_string(i), {0, 0}, grid);
        AddWidget<WidgetSprite>(item, 200, 150)->touchable = true;
    }
    auto* centre = grid->AddComponent<WidgetCenterOnChild>();
    std::vector<std::string> centred;
    centre->onCentered.Add([&](SceneObject* o) { centred.push_back(o->GetName()); });
    Frames(60);
    ASSERT_NE(centre->CenteredObject(), nullptr);
    EXPECT_EQ(centre->CenteredObject()->GetName(), "Item0");

    // Swipe left by a little more than one and a half items, slowly, and let go.
    WidgetSystem::PointerDown(0, Screen({0, 0}));
    for (int i = 1; i <= 40; ++i) {
        WidgetSystem::PointerMove(0, Screen({-10.0f * static_cast<float>(i), 0}));
        Frames(1);
    }
    Frames(10);  // rest before lifting: no momentum
    WidgetSystem::PointerUp(0, Screen({-400, 0}));
    // Known at the release, before the glide.
    ASSERT_NE(centre->CenteredObject(), nullptr);
    EXPECT_EQ(centre->CenteredObject()->GetName(), "Item2");
    EXPECT_EQ(centred, (std::vector<std::string>{"Item2"}));  // Item0 was centred before we listened
    Time::SetTimeScale(0.0f);  // the glide runs on real time
    Frames(120);
    Time::SetTimeScale(1.0f);
    const Vec3 itemWorld = centre->CenteredObject()->transform().GetPosition();
    const Vec3 viewCentre = view->transform().TransformPoint(Vec3(panel->ClipRect().Center(), 0));
    EXPECT_NEAR(itemWorld.x, viewCentre.x, 1e-3f);
    EXPECT_FALSE(scroll->IsSpringing());
    // The clip region stays where it was on the screen.
    EXPECT_NEAR(panel->ScreenClipRect().x, 340.0f, 0.01f);

    // Centring on a given child works from code too, and tells only when it changes.
    centre->CenterOn(&grid->transform().Find("Item4")->gameObject()->transform());
    centre->CenterOn(&grid->transform().Find("Item4")->gameObject()->transform());
    EXPECT_EQ(centred.back(), "Item4");
    EXPECT_EQ(centred.size(), 2u);
}

TEST_F(WidgetTest, ScrollMomentumCarriesOnAndStopsAtTheEdge) {
    SceneObject* view = Child("Map", {0, 0});
    auto* panel = view->AddComponent<WidgetPanel>();
    panel->clipping = WidgetClipping::Clip;
    panel->baseClipRegion = {0, 0, 400, 400};
    auto* scroll = view->AddComponent<WidgetScrollView>();
    scroll->movement = ScrollMovement::Horizontal;
    AddWidget<WidgetSprite>(Child("Picture", {400, 0}, view), 1200, 400);
    Frames(1);
    const float startX = view->transform().GetLocalPosition().x;
    // A quick flick on the free area of the view.
    WidgetSystem::PointerDown(0, Screen({0, 0}));
    for (int i = 1; i <= 4; ++i) {
        WidgetSystem::PointerMove(0, Screen({-30.0f * static_cast<float>(i), 0}));
        Frames(1);
    }
    WidgetSystem::PointerUp(0, Screen({-120, 0}));
    const float released = view->transform().GetLocalPosition().x;
    EXPECT_LT(released, startX - 100.0f);
    Frames(10);
    EXPECT_LT(view->transform().GetLocalPosition().x, released - 20.0f);  // momentum
    Frames(300);
    EXPECT_EQ(scroll->currentMomentum, Vec3(0.0f));
    // The content never ends up beyond its right edge: 1200 wide from x -200, seen through 400.
    const Rect b = scroll->Bounds();
    EXPECT_GE(b.XMax(), panel->ClipRect().XMax() - 0.5f);
    // Momentum switched off: the view stops where the finger left it.
    scroll->momentumAmount = 0.0f;
    WidgetSystem::PointerDown(0, Screen({0, 0}));
    WidgetSystem::PointerMove(0, Screen({40, 0}));
    Frames(1);
    WidgetSystem::PointerUp(0, Screen({40, 0}));
    const float stopped = view->transform().GetLocalPosition().x;
    Frames(30);
    EXPECT_NEAR(view->transform().GetLocalPosition().x, stopped, 0.5f);
}

TEST_F(WidgetTest, LabelsRecordTheirTextWithTheirPathAndFadeWithTheirPanels) {
    SceneObject* hud = Child("HUD", {0, 0});
    auto* panel = hud->AddComponent<WidgetPanel>();
    SceneObject* cash = Child("CashLabel", {-300, 300}, hud);
    auto* label = AddWidget<WidgetLabel>(cash, 300, 40);
    label->text = "12,500";
    label->color = Color(1, 1, 0, 0.5f);
    Frames(1);
    auto texts = Canvas2D::Presented().TextsAt("UI Root/HUD/CashLabel");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->text, "12,500");
    EXPECT_TRUE(texts[0]->visible);
    EXPECT_FLOAT_EQ(texts[0]->color.a, 0.5f);
    // Its place on the screen (y down): centred on (340, 60).
    EXPECT_NEAR(texts[0]->rect.Center().x, 340.0f, 0.5f);
    EXPECT_NEAR(texts[0]->rect.Center().y, 60.0f, 0.5f);
    panel->alpha = 0.0f;
    Frames(1);
    texts = Canvas2D::Presented().TextsAt("UI Root/HUD/CashLabel");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_FALSE(texts[0]->visible);
    hud->SetActive(false);
    Frames(1);
    EXPECT_TRUE(Canvas2D::Presented().TextsAt("UI Root/HUD/CashLabel").empty());
}

TEST_F(WidgetTest, LabelsShrinkOrGrowTheirText) {
    auto* label = AddWidget<WidgetLabel>(Child("Name", {0, 0}), 100, 30);
    label->text = "A VERY LONG CAREER NAME";
    label->fontSize = 30;
    Frames(1);
    const auto* shrunk = Canvas2D::Presented().TextsAt("UI Root/Name")[0];
    EXPECT_LT(shrunk->fontSize, 30);
    label->overflow = LabelOverflow::ResizeFreely;
    Frames(2);
    EXPECT_GT(label->width, 200.0f);
    EXPECT_NEAR(label->PrintedSize().x, label->width, 1.0f);
}

TEST_F(WidgetTest, ColourFieldsBroadcastDragsAndFollowSetColor) {
    SceneObject* owner = Child("Paint", {0, 0});
    auto* listener = owner->AddComponent<PickerListener>();
    SceneObject* picker = Child("Picker", {0, 0}, owner);
    SceneObject* sbObject = Child("SB", {0, 0}, picker);
    auto* sbWidget = AddWidget<WidgetSprite>(sbObject, 200, 200);
    auto* sb = sbObject->AddComponent<WidgetColorField>();
    sb->kind = ColorFieldKind::SaturationBrightness;
    SceneObject* thumb = Child("Thumb", {0, 0}, sbObject);
    sb->thumb = Ref<SceneObject>(thumb);
    sb->hueBackground = Ref<Widget>(sbWidget);
    SceneObject* hueObject = Child("Hue", {200, 0}, picker);
    AddWidget<WidgetSprite>(hueObject, 30, 200);
    auto* hue = hueObject->AddComponent<WidgetColorField>();
    Frames(1);

    // A press at the upper right quarter: saturation 0.75, brightness 0.75.
    WidgetSystem::PointerDown(0, Screen({50, 50}));
    EXPECT_NEAR(listener->sb.x, 0.75f, 1e-4f);
    EXPECT_NEAR(listener->sb.y, 0.75f, 1e-4f);
    WidgetSystem::PointerMove(0, Screen({-100, -100}));
    Frames(1);
    EXPECT_EQ(listener->sb, Vec2(0, 0));
    EXPECT_NEAR(thumb->transform().GetLocalPosition().x, -100.0f, 1e-3f);
    EXPECT_NEAR(thumb->transform().GetLocalPosition().y, -100.0f, 1e-3f);
    WidgetSystem::PointerUp(0, Screen({-100, -100}));
    const int messages = listener->messages;
    Frames(3);
    EXPECT_EQ(listener->messages, messages);  // released: no more

    Tap(Screen({200, 100}));  // the top of the vertical hue strip
    EXPECT_NEAR(listener->hue, 1.0f, 1e-4f);
    // A hue picked on the strip shows at once behind the square's thumb.
    Tap(Screen({200, 0}));
    EXPECT_NEAR(listener->hue, 0.5f, 1e-4f);
    EXPECT_NEAR(sbWidget->color.r, 0.0f, 1e-4f);
    EXPECT_NEAR(sbWidget->color.g, 1.0f, 1e-4f);
    EXPECT_NEAR(sbWidget->color.b, 1.0f, 1e-4f);

    // The setter's broadcast moves the thumbs and tints the square with the pure hue.
    owner->BroadcastMessage("SetColor", {Json::array({1.0f / 3.0f, 0.5f, 0.25f, 1.0f})});
    EXPECT_NEAR(thumb->transform().GetLocalPosition().x, 0.0f, 1e-3f);
    EXPECT_NEAR(thumb->transform().GetLocalPosition().y, -50.0f, 1e-3f);
    EXPECT_NEAR(sbWidget->color.g, 1.0f, 1e-4f);
    EXPECT_NEAR(sbWidget->color.r, 0.0f, 1e-4f);
    EXPECT_NEAR(hue->Value().x, 1.0f / 3.0f, 1e-4f);
}

TEST(ColorHsv, StandardConversionWithTheEdgesOfTheHue) {
    struct Case {
        Vec4 hsv;
        Color rgb;
    };
    const Case cases[] = {
        {{0.0f, 1.0f, 1.0f, 1.0f}, {1, 0, 0, 1}},       {{1.0f, 1.0f, 1.0f, 0.5f}, {1, 0, 0, 0.5f}},
        {{1.0001f, 1.0f, 1.0f, 1.0f}, {0, 0, 0, 1}},    {{1.0f / 3.0f, 1.0f, 1.0f, 1.0f}, {0, 1, 0, 1}},
        {{0.5f, 0.5f, 0.8f, 1.0f}, {0.4f, 0.8f, 0.8f, 1}}, {{0.25f, 0.0f, 0.6f, 1.0f}, {0.6f, 0.6f, 0.6f, 1}},
        {{0.9f, 2.0f, 1.0f, 1.0f}, {1, 0, 0.2f, 1}},  // channels clamped
    };
    for (const Case& c : cases) {
        const Color out = ColorHsv::ToRgb(c.hsv);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(out[i], c.rgb[i], 1e-4f) << c.hsv.x;
    }
    const Vec4 back = ColorHsv::FromRgb({0.4f, 0.8f, 0.8f, 0.3f});
    EXPECT_NEAR(back.x, 0.5f, 1e-4f);
    EXPECT_NEAR(back.y, 0.5f, 1e-4f);
    EXPECT_NEAR(back.z, 0.8f, 1e-4f);
    EXPECT_NEAR(back.w, 0.3f, 1e-4f);
}

TEST_F(WidgetTest, AnchorsFollowTheScreenEdges) {
    SceneObject* bar = Child("TopBar", {0, 0});
    auto* w = AddWidget<WidgetSprite>(bar, 10, 60);
    w->leftAnchor = {true, {}, 0.0f, 20.0f};
    w->rightAnchor = {true, {}, 1.0f, -20.0f};
    w->topAnchor = {true, {}, 1.0f, 0.0f};
    w->UpdateAnchors();
    EXPECT_FLOAT_EQ(w->width, 1240.0f);
    EXPECT_EQ(w->ScreenRect(), Rect(20, 660, 1240, 60));
}

// A gauge's needle kept to the left edge turns about its pivot frame after frame and keeps its size.
TEST_F(WidgetTest, ATurnedWidgetKeptToAnEdgeKeepsItsSize) {
    SceneObject* needle = Child("Needle", {-590, -140});
    auto* w = AddWidget<WidgetSprite>(needle, 6, 70);
    w->pivot = WidgetPivot::Bottom;
    w->leftAnchor = {true, {}, 0.0f, 47.0f};
    w->updateAnchorsEveryFrame = true;
    for (const float degrees : {-5.0f, -35.0f, -35.0f, -90.0f, 0.0f}) {
        needle->transform().SetLocalEulerAngles(Vec3(0.0f, 0.0f, degrees));
        Frames(10);
        SCOPED_TRACE(degrees);
        EXPECT_FLOAT_EQ(w->width, 6.0f);
        EXPECT_FLOAT_EQ(w->height, 70.0f);
        EXPECT_NEAR(needle->transform().GetLocalPosition().x, -590.0f, 1e-3f);
        EXPECT_NEAR(needle->transform().GetLocalPosition().y, -140.0f, 1e-3f);
    }
}

// A copy of a live sprite keeps its sprite: the sprite's own "type" field never stands for the
// component's type name.
TEST(WidgetCopy, ACopiedSpriteIsStillASprite) {
    engine::Engine::Get().Reset();
    engine::SceneObject* dot = engine::SceneObject::Create("Dot");
    auto* original = dot->AddComponent<widgets::WidgetSprite>();
    original->width = 16;
    original->type = engine::ImageType::Filled;
    engine::LogCapture log;
    engine::SceneObject* copy = engine::Instantiate(dot);
    ASSERT_NE(copy, nullptr);
    const auto* sprite = copy->GetComponent<widgets::WidgetSprite>();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->width, 16);
    EXPECT_EQ(sprite->type, engine::ImageType::Filled) << "the sprite's own kind is copied too";
    for (const auto& e : log.Entries()) EXPECT_EQ(e.level, engine::LogLevel::Info) << e.text;
    engine::Engine::Get().Reset();
}

// Scene data names such a component by "component", so that "type" stays the sprite's kind.
TEST(WidgetCopy, SceneDataSetsTheSpriteKindUnderComponent) {
    engine::Engine::Get().Reset();
    engine::Prefab prefab;
    ASSERT_TRUE(prefab.Init(nlohmann::json::parse(
                                R"({"name": "Bar", "components": [{"component": "WidgetSprite", "type": "Filled", "width": 40}]})"),
                            "inline"));
    engine::SceneObject* bar = engine::Instantiate(prefab);
    ASSERT_NE(bar, nullptr);
    const auto* sprite = bar->GetComponent<widgets::WidgetSprite>();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->type, engine::ImageType::Filled);
    EXPECT_EQ(sprite->width, 40);
    engine::Engine::Get().Reset();
}
