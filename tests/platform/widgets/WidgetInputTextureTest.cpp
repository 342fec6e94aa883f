#include "platform/engine/canvas/DrawList.h"
#include "platform/engine/gui/GuiSystem.h"
#include "platform/engine/render/Texture.h"
#include "platform/widgets/WidgetInput.h"
#include "platform/widgets/WidgetLabel.h"
#include "platform/widgets/WidgetPanel.h"
#include "platform/widgets/WidgetSystem.h"
#include "platform/widgets/WidgetTexture.h"
#include "tests/support/EngineFixture.h"

namespace {

class WidgetInputTest : public EngineTest {
protected:
    static void Typed(const std::string& text, bool backspace = false, bool submit = false) {
        engine::GuiInput next = engine::GuiSystem::NextInput();
        next.typed = text;
        next.backspace = backspace;
        next.submit = submit;
        engine::GuiSystem::SetNextInput(next);
        Frames(1);
    }
};

}  // namespace

TEST_F(WidgetInputTest, ASelectedFieldTakesTypingUpToItsLimit) {
    engine::SceneObject* o = engine::SceneObject::Create("Field");
    auto* label = o->AddComponent<widgets::WidgetLabel>();
    auto* field = o->AddComponent<widgets::WidgetInput>();
    field->label = label;
    field->defaultText = "Nickname";
    field->characterLimit = 5;
    Frames(1);
    EXPECT_EQ(label->text, "Nickname");
    Typed("Zoe");  // not selected: the typing is not the field's
    EXPECT_EQ(field->value, "");
    field->OnClick();
    Typed("Zoë");
    Typed("Quinn");
    EXPECT_EQ(field->value, "ZoëQu");  // five characters, ë counted once
    EXPECT_EQ(label->text, "ZoëQu");
    Typed("", true);
    Typed("", true);
    EXPECT_EQ(field->value, "Zoë");
    Typed("", false, true);
    EXPECT_FALSE(field->IsSelected());
    Typed("x");
    EXPECT_EQ(field->value, "Zoë");
}

// A texture made at run time (a frozen frame) stays alive until its frame has been drawn, even when
// the scene that owned it is unloaded between building the frame and drawing it.
class WidgetTextureTest : public EngineTest {};

TEST_F(WidgetTextureTest, ADrawnTextureOutlivesItsWidgetUntilTheListIsCleared) {
    engine::SceneObject* root = engine::SceneObject::Create("Root");
    root->AddComponent<widgets::WidgetRoot>();
    engine::SceneObject* picture = engine::SceneObject::Create("Picture");
    picture->transform().SetParent(&root->transform(), false);
    auto* widget = picture->AddComponent<widgets::WidgetTexture>();
    auto texture = std::make_shared<engine::Texture2D>(4, 4);
    const std::weak_ptr<engine::Texture2D> watch = texture;
    widget->mainTexture = std::move(texture);
    Frames(1);
    engine::DrawList list;
    widgets::WidgetSystem::DrawAll(&list);
    ASSERT_EQ(list.Items().size(), 1u);
    widget->mainTexture.reset();
    EXPECT_FALSE(watch.expired());
    list.Clear();
    Frames(2);  // the canvas's own lists of the frames before let go too
    EXPECT_TRUE(watch.expired());
}
