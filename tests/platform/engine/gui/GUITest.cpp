/*
 * Drives the immediate-mode GUI through simulated frames and checks what it returns, records and
 * draws. Each simulated frame runs a callback that issues the controls, with one made-up pointer
 * or keyboard state as its input. Widget values live in locals of the test: the callback passes
 * them in and stores the result, so a run of passes behaves like successive frames. Between passes
 * the tests read those locals, the control records kept by GuiSystem and the draw list. GuiSystem
 * and the GUI settings are static, so the system is reset before and after each test.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/engine/AssetStore.h"
#include "platform/engine/Log.h"
#include "platform/engine/gui/GUI.h"
#include "platform/engine/gui/GUILayout.h"
#include "platform/engine/gui/GuiSystem.h"
#include "platform/engine/render/Texture.h"

using namespace engine;

namespace {

// Runs one GUI pass of one owner with the given input into a private draw list.
class GuiFrames : public testing::Test {
protected:
    void SetUp() override { GuiSystem::Reset(); }
    void TearDown() override { GuiSystem::Reset(); }

    // Clearing first means the list afterwards holds the output of this pass alone. The owner name
    // given here is the key the tests later hand to TextsAt and compare with a record's owner.
    // Left out, the input is an idle frame.
    void Pass(const std::function<void()>& gui, GuiInput input = {}) {
        draw.Clear();
        GuiSystem::BeginPass(input, &draw);
        GuiSystem::BeginOwner("Menu");
        gui();
        GuiSystem::EndPass();
    }
    // Both edges arrive in one pass, so a click completes without a second call. Down, Held and Up
    // spread the same gesture over several passes.
    static GuiInput Tap(Vec2 at) {
        GuiInput in;
        in.pointer = at;
        in.pressPosition = at;
        in.pressed = in.released = true;
        return in;
    }
    static GuiInput Down(Vec2 at) {
        GuiInput in;
        in.pointer = at;
        in.pressPosition = at;
        in.pressed = in.held = true;
        return in;
    }
    static GuiInput Held(Vec2 at) {
        GuiInput in;
        in.pointer = at;
        in.held = true;
        return in;
    }
    static GuiInput Up(Vec2 at) {
        GuiInput in;
        in.pointer = at;
        in.released = true;
        return in;
    }
    // Centre of the recorded control with this text.
    static Vec2 CentreOf(const std::string& text) {
        // Reads the records of the latest pass, so the control must have been drawn by an earlier
        // Pass. The check is an EXPECT because gtest's ASSERT macros need a function returning
        // void; on a miss the negative point lies outside the controls drawn here.
        const GuiRecord* r = GuiSystem::Find(text);
        EXPECT_NE(r, nullptr) << text;
        return r ? r->rect.Center() : Vec2{-1, -1};
    }

    DrawList draw;
};

}  // namespace

TEST_F(GuiFrames, RecorderSeesLabelsAndAScriptedClickReachesTheButton) {
    int clicks = 0;
    auto menu = [&] {
        GUI::Label(Rect(15, 80, 130, 35), "No. Opponents");
        if (GUI::Button(Rect(230, 80, 30, 30), "+")) ++clicks;
    };
    Pass(menu);
    const GuiRecord* label = GuiSystem::Find("No. Opponents", GuiControl::Label);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->rect, Rect(15, 80, 130, 35));
    EXPECT_EQ(label->owner, "Menu");
    // The label's text and the button's caption, in the order they were drawn.
    ASSERT_EQ(draw.TextsAt("Menu").size(), 2u);
    EXPECT_EQ(draw.TextsAt("Menu")[0]->text, "No. Opponents");

    // CentreOf runs before the pass starts and so uses the previous layout: the button at (230,
    // 80), 30 by 30, gives (245, 95).
    Pass(menu, Tap(CentreOf("+")));
    EXPECT_EQ(clicks, 1);
    // A tap that hits neither control, then an idle pass: neither may add a click, nor may the
    // earlier click be counted again.
    Pass(menu, Tap({5, 5}));
    Pass(menu);
    EXPECT_EQ(clicks, 1);
}

TEST_F(GuiFrames, AButtonClicksOnlyWhenPressedAndReleasedOnIt) {
    int clicks = 0;
    auto menu = [&] {
        if (GUI::Button(Rect(0, 0, 100, 40), "Race!")) ++clicks;
        GUI::Button(Rect(0, 100, 100, 40), "Other");
    };
    Pass(menu);
    // Held over several frames, released on it.
    Pass(menu, Down({50, 20}));
    // The pointer moves from x 50 to x 60 but stays within the button. Holding counts nothing yet;
    // the click comes with the release.
    Pass(menu, Held({60, 20}));
    EXPECT_EQ(clicks, 0);
    Pass(menu, Up({60, 20}));
    EXPECT_EQ(clicks, 1);
    // Pressed on it, released beside it.
    Pass(menu, Down({50, 20}));
    // y 300 is below both buttons, which span 0 to 40 and 100 to 140, so this gesture ends on
    // nothing.
    Pass(menu, Up({50, 300}));
    // Pressed on another control, released on it.
    Pass(menu, Down({50, 120}));
    Pass(menu, Up({50, 20}));
    EXPECT_EQ(clicks, 1);
    // Disabled controls ignore the pointer.
    Pass([&] {
        // The button has the same rectangle as before, so this tap at (50, 20) would count if the
        // control were enabled.
        GUI::enabled = false;
        if (GUI::Button(Rect(0, 0, 100, 40), "Race!")) ++clicks;
    }, Tap({50, 20}));
    EXPECT_EQ(clicks, 1);
}

TEST_F(GuiFrames, RepeatButtonToggleToolbarAndSlider) {
    bool toggle = false;
    int tab = 0, repeats = 0;
    float slider = 0.0f;
    auto menu = [&] {
        if (GUI::RepeatButton(Rect(0, 0, 50, 50), "-")) ++repeats;
        toggle = GUI::Toggle(Rect(100, 210, 100, 35), toggle, "");
        tab = GUI::Toolbar(Rect(0, 300, 300, 30), tab, {"Drivers results", "Teams results"});
        slider = GUI::HorizontalSlider(Rect(0, 400, 212, 12), slider, 0.0f, 10.0f);
    };
    Pass(menu);
    // Down, Held, Held and Up add one each, which makes the four repeats; the idle pass before
    // them adds none.
    Pass(menu, Down({25, 25}));
    Pass(menu, Held({25, 25}));
    Pass(menu, Held({25, 25}));
    Pass(menu, Up({25, 25}));
    EXPECT_EQ(repeats, 4);  // every frame while held, the release frame included

    Pass(menu, Tap({150, 227}));
    EXPECT_TRUE(toggle);
    // The record carries the state after the tap, not the false that was passed in during the same
    // pass.
    EXPECT_TRUE(GuiSystem::Find("", GuiControl::Toggle)->on);
    Pass(menu, Tap({150, 227}));
    EXPECT_FALSE(toggle);

    // Two captions share 300 px, so each takes 150 px and x 250 falls on index 1.
    Pass(menu, Tap({250, 315}));
    EXPECT_EQ(tab, 1);

    // The thumb (12 px) centred under the pointer: 200 px of travel.
    Pass(menu, Down({106, 406}));
    // The value is (106 - 6) / 200 * 10 = 5, where 6 is half the thumb.
    EXPECT_NEAR(slider, 5.0f, 1e-4f);
    // Once grabbed, the slider follows the pointer outside its rectangle and clamps: x 400 gives
    // the maximum and x -50 the minimum. The release pass still moves the value.
    Pass(menu, Held({400, 406}));
    EXPECT_NEAR(slider, 10.0f, 1e-4f);
    Pass(menu, Up({-50, 406}));
    EXPECT_NEAR(slider, 0.0f, 1e-4f);
}

TEST_F(GuiFrames, TextFieldTakesFocusAndEditsTyping) {
    std::string name = "Player";
    auto menu = [&] { name = GUI::TextField(Rect(80, 175, 150, 40), name); };
    GuiInput typing;
    typing.typed = "X";
    Pass(menu, typing);
    EXPECT_EQ(name, "Player");  // not focused yet
    Pass(menu, Tap({100, 190}));
    GuiInput edit;
    edit.backspace = true;
    edit.typed = "\xC3\xA9!";
    // Backspace is applied before the typed text: "Player" loses its r, then the two new
    // characters are appended.
    Pass(menu, edit);
    EXPECT_EQ(name, "Playe\xC3\xA9!");
    // With the text cleared and backspace still set, the next two passes remove one character
    // each, first the exclamation mark and then the accented letter.
    edit.typed.clear();
    Pass(menu, edit);
    Pass(menu, edit);
    EXPECT_EQ(name, "Playe");  // the two-byte character went as one
    Pass(menu, Tap({10, 10}));  // a press elsewhere drops the focus
    Pass(menu, typing);
    EXPECT_EQ(name, "Playe");
}

TEST_F(GuiFrames, TextFieldLimitCountsCharactersAndNeverSplitsOne) {
    // Four characters at most: "ab" then "é" (2 bytes) and "🚗" (4 bytes) fit, "c" does not.
    std::string name = "ab";
    auto menu = [&] { name = GUI::TextField(Rect(80, 175, 150, 40), name, 4); };
    Pass(menu, Tap({100, 190}));
    GuiInput edit;
    // The literal is split because a hex escape takes in every hex digit that follows, and c is
    // one. The line feed is dropped and uses up none of the four places.
    edit.typed =
        "\xC3\xA9\n\xF0\x9F\x9A\x97"
        "c";
    Pass(menu, edit);
    EXPECT_EQ(name, "ab\xC3\xA9\xF0\x9F\x9A\x97");
    // At three characters a four-byte one still goes in whole; at the limit nothing more does.
    name = "abc";
    // The field works on the string passed in each time, so replacing the variable between passes
    // is enough, and focus stays from the tap. Three characters plus the first car make four; the
    // second car is refused.
    edit.typed = "\xF0\x9F\x9A\x97\xF0\x9F\x9A\x97";
    Pass(menu, edit);
    EXPECT_EQ(name, "abc\xF0\x9F\x9A\x97");
    edit.backspace = true;
    edit.typed.clear();
    Pass(menu, edit);
    EXPECT_EQ(name, "abc");
}

TEST_F(GuiFrames, WindowsDragAndKeepThePointerFromControlsBelow) {
    Rect win(100, 100, 200, 150);
    int below = 0, inside = 0;
    auto menu = [&] {
        // Issued before the window and in screen coordinates. It covers x 150 to 200 and y 150 to
        // 180, partly under the window's own button.
        if (GUI::Button(Rect(150, 150, 50, 30), "Below")) ++below;
        win = GUI::Window(2, win, [&](int) {
            if (GUI::Button(Rect(10, 30, 60, 30), "In")) ++inside;
            GUI::DragWindow();
        }, "Race Settings");
    };
    Pass(menu);
    const GuiRecord* title = GuiSystem::Find("Race Settings", GuiControl::Window);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(GuiSystem::Find("In")->window, "Race Settings");
    // Controls in a window are placed relative to it, but records hold screen positions: (100,
    // 100) + (10, 30) = (110, 130).
    EXPECT_EQ(GuiSystem::Find("In")->rect, Rect(110, 130, 60, 30));

    Pass(menu, Tap({160, 150}));  // over both: the window wins
    EXPECT_EQ(below, 0);
    EXPECT_EQ(inside, 1);

    // The press lands inside the window but off its button, so it starts a drag. The pointer then
    // moves by (50, 60), which takes the window from (100, 100) to (150, 160).
    Pass(menu, Down({250, 200}));
    Pass(menu, Held({300, 260}));
    EXPECT_EQ(win, Rect(150, 160, 200, 150));
    Pass(menu, Up({300, 260}));
    // The window's top edge is now at y 160, so y 155 hits the strip of the lower button that
    // sticks out above it.
    Pass(menu, Tap({175, 155}));  // uncovered now
    EXPECT_EQ(below, 1);
}

TEST_F(GuiFrames, LayoutRowsAndGrowingLayoutWindow) {
    Rect win(150, 150, 700, 40);
    auto menu = [&] {
        win = GUILayout::Window(0, win, [&](int) {
            for (int row = 0; row < 4; ++row) {
                GUILayout::BeginHorizontal();
                for (int col = 0; col < 3; ++col) {
                    // Labels are numbered row by row, three to a row, so "SR->3" is the first one
                    // of the second row.
                    GUILayout::Label("SR->" + std::to_string(row * 3 + col), {GUILayout::Width(100)});
                    GUILayout::Space(5);
                }
                GUILayout::EndHorizontal();
            }
            GUILayout::Label("Rigidbody mass->1200.00", {GUILayout::Width(200)});
        }, "");
    };
    Pass(menu);
    const GuiRecord* a = GuiSystem::Find("SR->0");
    const GuiRecord* b = GuiSystem::Find("SR->1");
    const GuiRecord* c = GuiSystem::Find("SR->3");
    const GuiRecord* last = GuiSystem::Find("Rigidbody mass->1200.00");
    ASSERT_TRUE(a && b && c && last);
    EXPECT_EQ(a->rect.width, 100.0f);
    // At least the 100 px width plus the 5 px space; the comparison leaves room for extra spacing
    // between labels.
    EXPECT_GE(b->rect.x, a->rect.XMax() + 5.0f);
    EXPECT_FLOAT_EQ(c->rect.x, a->rect.x);
    EXPECT_GT(c->rect.y, a->rect.YMax() - 1e-3f);
    EXPECT_GT(last->rect.y, c->rect.y);
    EXPECT_GT(win.height, 40.0f);  // grown to hold its rows
    EXPECT_GE(win.y + win.height, last->rect.YMax());
}

TEST_F(GuiFrames, ScrollViewOffsetsClipsAndScrolls) {
    Vec2 scroll{0, 0};
    int clicks = 0;
    auto menu = [&] {
        // The view shows 100 px of 400 px of content, so the vertical offset can run from 0 to
        // 300. Row i starts at 40 * i in content coordinates.
        scroll = GUI::BeginScrollView(Rect(0, 0, 200, 100), scroll, Rect(0, 0, 180, 400));
        for (int i = 0; i < 10; ++i) {
            if (GUI::Button(Rect(0, static_cast<float>(i) * 40, 180, 35), "Row" + std::to_string(i))) ++clicks;
        }
        GUI::EndScrollView();
    };
    Pass(menu);
    EXPECT_TRUE(draw.TextsAt("Menu")[0]->visible);
    EXPECT_FALSE(draw.TextsAt("Menu")[5]->visible);  // below the view
    GuiInput wheel;
    // The pointer is placed over the view for the wheel. Five wheel units move the content by 100
    // px, which is 20 px a unit.
    wheel.pointer = {50, 50};
    wheel.scroll = {0, 5};
    Pass(menu, wheel);
    EXPECT_EQ(scroll.y, 100.0f);
    Pass(menu, Tap(CentreOf("Row3")));
    EXPECT_EQ(clicks, 1);
    // Row3 starts at 120 in the content; less the offset of 100 it is recorded at 20 on screen.
    EXPECT_EQ(GuiSystem::Find("Row3")->rect.y, 20.0f);
    // A tap on a row scrolled out of the view does nothing.
    Pass(menu, Tap({50, 150}));
    EXPECT_EQ(clicks, 1);
    wheel.scroll = {0, 100};
    Pass(menu, wheel);
    EXPECT_EQ(scroll.y, 300.0f);  // clamped to the content
}

TEST_F(GuiFrames, RotateAroundPivotTurnsTheNeedleAndIsUndoneByRestoringTheMatrix) {
    Pass([&] {
        const Affine2D saved = GUI::matrix;
        GUIUtility::RotateAroundPivot(90.0f, {100, 100});
        GUI::DrawTexture(Rect(95, 40, 10, 60), nullptr);
        GUI::matrix = saved;
        GUI::DrawTexture(Rect(0, 0, 10, 10), nullptr);
    });
    const auto& v = draw.Vertices();
    // Two pictures of four vertices each; a null texture still yields a quad. Index 4 is therefore
    // the first corner of the second picture.
    ASSERT_EQ(v.size(), 8u);
    // Relative to the pivot the corner is (-5, -60). A quarter turn with y pointing down makes it
    // (60, -5), which is (160, 95) on screen.
    EXPECT_NEAR(v[0].position.x, 160.0f, 1e-3f);  // the needle's top-left went to the right of the pivot
    EXPECT_NEAR(v[0].position.y, 95.0f, 1e-3f);
    EXPECT_EQ(v[4].position, Vec2(0, 0));
}

TEST_F(GuiFrames, TintAndContentColourReachTheText) {
    Pass([&] {
        // A copy, so changing its colour leaves the skin alone. The first text keeps its black
        // although the style is changed after it was drawn.
        GUIStyle style = GUI::Skin().label;
        style.normal.textColor = Color(0, 0, 0, 1);
        GUI::Label(Rect(2, 2, 200, 30), "shadow", style);
        // The tint multiplies the style's colour: white at alpha 1 times white at alpha 0.5 gives
        // alpha 0.5.
        GUI::color = Color(1, 1, 1, 0.5f);
        style.normal.textColor = Color(1, 1, 1, 1);
        GUI::Label(Rect(0, 0, 200, 30), "text", style);
    });
    const auto texts = draw.TextsAt("Menu");
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0]->color, Color(0, 0, 0, 1));
    EXPECT_EQ(texts[1]->color, Color(1, 1, 1, 0.5f));
}

TEST_F(GuiFrames, CallsOutsideAPassDoNothingAndUnbalancedGroupsAreClosed) {
    // No pass is open yet. A button reports no click, and a text field hands back its argument, so
    // a caller that assigns the result keeps its text.
    EXPECT_FALSE(GUI::Button(Rect(0, 0, 10, 10), "x"));
    EXPECT_EQ(GUI::TextField(Rect(0, 0, 10, 10), "keep"), "keep");
    LogCapture log;
    Pass([&] {
        GUI::BeginGroup(Rect(10, 10, 50, 50));
        GUI::EndGroup();
        // This second end has no matching begin, and the begin after it has no end, so one pass
        // provokes both warnings. Closing the leftover group must also remove its clip from the
        // draw list.
        GUI::EndGroup();
        GUI::BeginGroup(Rect(10, 10, 50, 50));
    });
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "ended more often"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "left 1 group"));
    EXPECT_FALSE(draw.HasClip());
}

TEST_F(GuiFrames, ASkinAssetChangesTheStylesItNamesAndABrokenOneIsRefused) {
    AssetStore::SetRoot(KESTREL_FIXTURES);
    auto skin = AssetStore::Load<GUISkin>("UI/MenuSkin");
    ASSERT_TRUE(skin);
    EXPECT_EQ(skin->fontSize, 18);
    EXPECT_EQ(skin->label.alignment, TextAnchor::MiddleCenter);
    EXPECT_EQ(skin->window.padding.top, 24);
    EXPECT_EQ(skin->button.fontSize, GUISkin::Default()->button.fontSize);  // unnamed styles keep the default
    ASSERT_NE(skin->FindStyle("Title"), nullptr);
    Pass([&] {
        GUI::skin = skin;
        GUI::Label(Rect(0, 0, 200, 40), "LEAGUE");
        GUI::Button(Rect(0, 50, 200, 40), "OK");
    });
    const auto texts = draw.TextsAt("Menu");
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0]->fontSize, 22);
    EXPECT_EQ(texts[0]->color, Color(1, 0.8f, 0, 1));
    // The button is drawn at the skin-wide size of 18, while the label above uses 22 instead.
    EXPECT_EQ(texts[1]->fontSize, 18);
    LogCapture log;
    EXPECT_EQ(AssetStore::Load<GUISkin>("UI/BrokenSkin"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "BrokenSkin"));
    // The store is static and the fixture does not reset it, so the test drops what it loaded
    // itself.
    AssetStore::ClearCache();
}

// A texture made at run time may lose its last owner (a component of a scene being unloaded) before the
// frame it was drawn in reaches the screen: the draw list holds it until it is cleared.
TEST_F(GuiFrames, APictureDrawnThisFrameOutlivesItsOwnerUntilTheListIsCleared) {
    auto texture = std::make_shared<Texture2D>(2, 2);
    auto swatch = std::make_shared<Texture2D>(15, 25);
    // Weak pointers watch the textures without keeping them alive.
    const std::weak_ptr<Texture2D> drawn = texture, button = swatch;
    Pass([&] {
        GUI::DrawTexture(Rect(0, 0, 10, 10), texture);
        GUI::Button(Rect(20, 0, 35, 35), GUIContent(swatch));
    });
    // With the test's own references gone, the draw list is what keeps both pictures alive, the
    // one in the button's content included.
    texture.reset();
    swatch.reset();
    EXPECT_FALSE(drawn.expired());
    EXPECT_FALSE(button.expired());
    draw.Clear();
    EXPECT_TRUE(drawn.expired());
    EXPECT_TRUE(button.expired());
}
