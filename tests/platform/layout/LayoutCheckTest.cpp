/*
 * Checks what LayoutCheck reports about a frame: texts and controls that overlap, leave the
 * screen, are cut off or stand out too little from their background. Text, Control and Frame build
 * frames by hand, and Picture paints the pixels behind them; Check takes both, and without a
 * picture leaves contrast out. Items are listed in drawing order, so a later one can hide an
 * earlier one. The last test goes the whole way, from widgets through a measured frame and Gather
 * to Check.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/layout/LayoutCheck.h"
#include "platform/widgets/WidgetButton.h"
#include "platform/widgets/WidgetLabel.h"
#include "tests/platform/widgets/WidgetTestScene.h"

using namespace engine;
using layout::FindingKind;
using layout::LayoutCheck;
using layout::LayoutControl;
using layout::LayoutFinding;
using layout::LayoutFrame;

namespace {

// A drawn text whose box and inked bounds are the same rectangle. The glyph boxes follow the
// width, not the words: 60 pixels hold five, each 8 wide and 12 apart.
DrawnItem Text(const std::string& path, const std::string& text, Rect inked, Color color = {1, 1, 1, 1}) {
    DrawnItem t;
    t.kind = DrawnKind::Text;
    t.path = path;
    t.text = text;
    t.rect = t.inked = inked;
    t.color = color;
    t.measured = true;
    // Glyph boxes a little apart, as laid-out characters are.
    for (float x = inked.x; x + 8.0f <= inked.XMax(); x += 12.0f) t.glyphs.push_back(Rect(x, inked.y, 8.0f, inked.height));
    return t;
}

LayoutFrame Frame(std::vector<DrawnItem> items, std::vector<LayoutControl> controls = {}) {
    LayoutFrame f;
    f.screen = {1280.0f, 720.0f};
    f.items = std::move(items);
    f.controls = std::move(controls);
    return f;
}

LayoutControl Control(const std::string& path, Rect r) { return {path, r, r}; }

// A picture of one colour, with a patch of another.
Image Picture(Color ground, Rect patch = {}, Color patchColor = {}) {
    Image img;
    img.width = 1280;
    img.height = 720;
    img.rgba.resize(1280u * 720u * 4u);
    for (int y = 0; y < 720; ++y) {
        for (int x = 0; x < 1280; ++x) {
            // Patch rectangles count y from the top, so row 0 tests y 719.5; the halves aim at
            // pixel centres. The default patch is empty and leaves the ground colour everywhere.
            const bool in = patch.Contains({x + 0.5f, 719 - y + 0.5f});  // rows from the bottom
            const Color c = in ? patchColor : ground;
            uint8_t* p = &img.rgba[(static_cast<size_t>(y) * 1280 + x) * 4];
            p[0] = static_cast<uint8_t>(c.r * 255.0f), p[1] = static_cast<uint8_t>(c.g * 255.0f);
            p[2] = static_cast<uint8_t>(c.b * 255.0f), p[3] = 255;
        }
    }
    return img;
}

// Keeps order and duplicates, so a comparison with the expected kinds also fails on one finding
// too many.
std::vector<FindingKind> Kinds(const std::vector<LayoutFinding>& found) {
    std::vector<FindingKind> out;
    for (const LayoutFinding& f : found) out.push_back(f.kind);
    return out;
}

}  // namespace

TEST(LayoutCheck, ContrastIsTheRatioOfRelativeLuminances) {
    // The two ends of the scale: (1 + 0.05) / (0 + 0.05) = 21 for white on black, and 1 for a
    // colour on itself.
    EXPECT_NEAR(LayoutCheck::Contrast({1, 1, 1, 1}, {0, 0, 0, 1}), 21.0f, 1e-3f);
    EXPECT_NEAR(LayoutCheck::Contrast({0.5f, 0.5f, 0.5f, 1}, {0.5f, 0.5f, 0.5f, 1}), 1.0f, 1e-5f);
    // White on the mid grey #777 just misses 4.5:1; on #767676 it passes.
    EXPECT_LT(LayoutCheck::Contrast({1, 1, 1, 1}, {0x77 / 255.0f, 0x77 / 255.0f, 0x77 / 255.0f, 1}), 4.5f);
    // The greys are one step apart, about 4.48 against 4.54, so a small error in the luminance
    // would show.
    EXPECT_GT(LayoutCheck::Contrast({1, 1, 1, 1}, {0x76 / 255.0f, 0x76 / 255.0f, 0x76 / 255.0f, 1}), 4.5f);
}

// What the check finds in small frames, and what it lets through.
TEST(LayoutCheck, FindsOverlapsOffScreenAndCutTexts) {
    struct Case {
        const char* what;
        LayoutFrame frame;
        std::vector<FindingKind> expected;
    };
    // The text runs from x 90 to 150 and the clip ends at 120, so half of it is lost.
    DrawnItem cut = Text("Panel/Gloss", "GLOSS", {90, 10, 60, 20});
    cut.clipped = true;
    cut.clip = Rect(0, 0, 120, 100);
    // A list entry scrolled past its strip's window, over the arrow beside the window: not seen.
    DrawnItem scrolledOut = Text("Strip/Entry/Caption", "BASE PAINT", {0, 10, 80, 20});
    scrolledOut.clipped = true;
    scrolledOut.clip = Rect(90, 0, 300, 100);
    DrawnItem hidden = Text("Hub/Title", "HUB", {100, 100, 60, 20});
    DrawnItem dialog;
    dialog.kind = DrawnKind::Sprite;
    dialog.path = "Dialog/Back";
    dialog.rect = Rect(50, 50, 400, 300);
    // Texts may share a sliver, 70 against 69.5, but not the 20 pixels of COMPETITOR and
    // CHALLENGER. Paths tell what belongs together: a caption may lie on a control that is its
    // parent or that shares its parent, and a control may lie inside its parent control. A control
    // that covers the whole screen passes as a backdrop over Hub/Drive, while the 200 x 200 gauge
    // over a whole button is reported.
    const std::vector<Case> cases = {
        {"two texts apart", Frame({Text("A", "ONE", {10, 10, 60, 20}), Text("B", "TWO", {100, 10, 60, 20})}), {}},
        {"two texts over each other",
         Frame({Text("A", "COMPETITOR", {10, 10, 120, 20}), Text("B", "CHALLENGER", {110, 10, 120, 20})}),
         {FindingKind::Overlap}},
        {"texts sharing an edge pixel", Frame({Text("A", "ONE", {10, 10, 60, 20}), Text("B", "TWO", {69.5f, 10, 60, 20})}), {}},
        {"a text under an opaque dialog", Frame({hidden, dialog, Text("Dialog/Text", "OK?", {100, 100, 60, 20})}), {}},
        {"a text off the right edge", Frame({Text("A", "KPH", {1250, 10, 60, 20})}), {FindingKind::OffScreen}},
        {"a text cut by its panel", Frame({cut}), {FindingKind::Clipped}},
        {"a text its panel hides whole", Frame({scrolledOut, Text("Arrow/Caption", "<", {30, 10, 20, 20})}), {}},
        {"a control off the bottom", Frame({}, {Control("Shop", {10, 700, 100, 50})}), {FindingKind::OffScreen}},
        {"a caption on its own button", Frame({Text("Shop/Label", "SHOP", {20, 20, 60, 20})}, {Control("Shop", {10, 10, 100, 50})}), {}},
        {"a caption beside its button's object, on it",
         Frame({Text("Bar/ShopLabel", "SHOP", {20, 20, 60, 20})}, {Control("Bar/Shop", {10, 10, 100, 50})}), {}},
        {"a title over another's button",
         Frame({Text("HUD/Challenge/Title", "DRIFT", {60, 20, 120, 20})}, {Control("HUD/Shop", {10, 10, 100, 50})}),
         {FindingKind::Overlap}},
        {"two buttons over each other", Frame({}, {Control("A", {10, 10, 100, 50}), Control("B", {80, 10, 100, 50})}),
         {FindingKind::Overlap}},
        {"a button inside a touchable panel", Frame({}, {Control("Panel", {10, 10, 300, 300}), Control("Panel/OK", {20, 20, 100, 50})}), {}},
        {"a button on a backdrop, one under it",
         Frame({}, {Control("Hub/Drive", {10, 10, 100, 50}), Control("Popup/Back", {0, 0, 1280, 720}),
                    Control("Popup/Close", {600, 300, 80, 40})}),
         {}},
        {"a small control covering a whole button",
         Frame({}, {Control("HUD/Restart", {10, 10, 50, 50}), Control("HUD/Gauge", {0, 0, 200, 200})}), {FindingKind::Overlap}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Kinds(LayoutCheck::Check(c.frame, nullptr)), c.expected) << c.what << "\n"
                                                                           << LayoutCheck::Report(LayoutCheck::Check(c.frame, nullptr));
    }
}

TEST(LayoutCheck, NamedExceptionsLetTheirFindingsThrough) {
    const LayoutFrame frame =
        Frame({Text("HUD/Speed", "88", {10, 10, 60, 20}), Text("HUD/Gauge/Value", "88", {30, 10, 60, 20})},
              {Control("HUD/Far", {1250, 10, 60, 20})});
    // The two texts share x 30 to 70, and the control reaches 1310 on a screen 1280 wide.
    EXPECT_EQ(LayoutCheck::Check(frame, nullptr).size(), 2u);
    // An exception is a path and a reason. HUD/Gauge covers its child HUD/Gauge/Value, and naming
    // one side of an overlap is enough.
    EXPECT_TRUE(LayoutCheck::Check(frame, nullptr, {{"HUD/Gauge", "the needle's figure sits on the speed"},
                                                   {"HUD/Far", "slides in from the edge"}})
                    .empty());
    // A kind narrows the exception: an overlap exception does not pass an off-screen control.
    const auto narrowed = LayoutCheck::Check(frame, nullptr, {{"overlap:HUD", "gauge"}});
    // HUD alone would match HUD/Far by path as well; the kind in front keeps that finding. The
    // assert guards the index below.
    ASSERT_EQ(narrowed.size(), 1u);
    EXPECT_EQ(narrowed[0].kind, FindingKind::OffScreen);
    EXPECT_NE(narrowed[0].Describe().find("HUD/Far"), std::string::npos);
}

TEST(LayoutCheck, MeasuresTextContrastAgainstThePixelsBehind) {
    const Color sand{0.93f, 0.87f, 0.74f, 1.0f};
    const Color white{1, 1, 1, 1};
    const Rect where{100, 100, 96, 24};
    struct Case {
        const char* what;
        DrawnItem text;
        Image picture;
        bool clear;
    };
    DrawnItem outlined = Text("HUD/Speed", "88", where, white);
    outlined.outlined = true;
    outlined.effectColor = Color(0, 0, 0, 1);
    // The same white words with an outline of 0.8 grey, too near to sand to set them off.
    DrawnItem faintOutline = outlined;
    faintOutline.effectColor = Color(0.8f, 0.8f, 0.8f, 1);
    // The patch reaches from x 100 to 160 under words from 100 to 196, so a bad background under
    // part of a text is enough for a finding. White at 0.15 alpha blends to a dark grey on black
    // and fails. An outline counts as well, so a black one rescues white on sand.
    const std::vector<Case> cases = {
        {"white on black", Text("A", "CASH", where, white), Picture({0, 0, 0, 1}), true},
        {"white on sand", Text("HUD/Speed", "88", where, white), Picture(sand), false},
        {"grey on grey", Text("Tile/Name", "HOOD", where, {0.6f, 0.6f, 0.6f, 1}), Picture({0.4f, 0.4f, 0.4f, 1}), false},
        {"white half over a pale patch", Text("A", "CASH", where, white), Picture({0, 0, 0, 1}, {100, 90, 60, 50}, sand), false},
        {"faint white on black", Text("A", "CASH", where, {1, 1, 1, 0.15f}), Picture({0, 0, 0, 1}), false},
        {"white outlined in black on sand", outlined, Picture(sand), true},
        {"white outlined in pale grey on sand", faintOutline, Picture(sand), false},
    };
    for (const Case& c : cases) {
        const auto found = LayoutCheck::Check(Frame({c.text}), &c.picture);
        EXPECT_EQ(found.empty(), c.clear) << c.what << "\n" << LayoutCheck::Report(found);
        if (!found.empty()) {
            EXPECT_EQ(found[0].kind, FindingKind::LowContrast) << c.what;
        }
    }
    // Without a picture (headless) only the geometry is checked.
    EXPECT_TRUE(LayoutCheck::Check(Frame({Text("HUD/Speed", "88", where, white)}), nullptr).empty());
    // A black copy drawn 2 px off just before the words is their shadow, not a text of its own: clear on
    // sand. A copy of other words, or one far off, is a text of its own and is read as one.
    const Rect shifted{where.x + 2, where.y + 2, where.width, where.height};
    const Image onSand = Picture(sand);
    EXPECT_TRUE(LayoutCheck::Check(Frame({Text("Menu/Window", "Laps", shifted, {0, 0, 0, 1}),
                                          Text("Menu/Window", "Laps", where, white)}),
                                   &onSand)
                    .empty());
    // One letter less makes the black copy a text of its own. A finding of whatever kind satisfies
    // this.
    EXPECT_FALSE(LayoutCheck::Check(Frame({Text("Menu/Window", "Lap", shifted, {0, 0, 0, 1}),
                                           Text("Menu/Window", "Laps", where, white)}),
                                    &onSand)
                     .empty());
}

// A headless frame keeps no geometry, yet a measuring one lays its texts out: the check reads the glyphs'
// bounds and the touch areas of the widgets as drawn.
TEST_F(WidgetTest, TheLayoutCheckReadsAHeadlessFrameLaidOut) {
    Canvas2D::SetKeeping(false, false);
    SceneObject* shop = Child("Shop", {-300, 0});
    // The touchable widget spans x 240 to 440: its centre is 640 - 300 and its width 200.
    AddWidget<widgets::Widget>(shop, 200, 80)->touchable = true;
    shop->AddComponent<widgets::WidgetButton>();
    SceneObject* label = Child("Label", {0, 0}, shop);
    auto* caption = AddWidget<widgets::WidgetLabel>(label, 400, 60);  // a wide box, a short word
    caption->text = "SHOP";
    SceneObject* title = Child("Title", {-120, 0});
    // The box spans x 420 to 620 and so starts 20 pixels inside the button, whose child it is not.
    auto* t = AddWidget<widgets::WidgetLabel>(title, 200, 40);
    t->text = "DRIFT CHALLENGE";
    t->overflow = widgets::LabelOverflow::ResizeFreely;

    // Measuring is on for just the frame that Gather reads afterwards. Keeping goes back on after
    // Gather and before the first assert, since a failing assert leaves the test and would carry
    // the static setting into others.
    Canvas2D::SetMeasuring(true);
    Frames(1);
    Canvas2D::SetMeasuring(false);
    const LayoutFrame frame = LayoutCheck::Gather();
    Canvas2D::SetKeeping(true, true);
    ASSERT_EQ(frame.controls.size(), 1u);
    EXPECT_EQ(frame.controls[0].path, "UI Root/Shop");
    EXPECT_NEAR(frame.controls[0].rect.x, 640.0f - 300.0f - 100.0f, 0.5f);
    const auto found = LayoutCheck::Check(frame, nullptr);
    // The caption's box is wider than its button, but its word lies on it; the title runs over it.
    ASSERT_EQ(found.size(), 1u) << LayoutCheck::Report(found);
    // The finding names the text first and the control it covers second.
    EXPECT_EQ(found[0].path, "UI Root/Title");
    EXPECT_EQ(found[0].otherPath, "UI Root/Shop");
    EXPECT_NE(found[0].Describe().find("DRIFT CHALLENGE"), std::string::npos);
}
