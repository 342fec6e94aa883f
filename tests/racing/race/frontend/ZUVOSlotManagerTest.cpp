/*
 * Checks how a list of tracks becomes a row of slots to press: an inactive template is copied, the
 * copies are filled by part name, and a press writes the track into the race settings. The manager
 * keeps its copies and switches them on and off as the list changes, so one slot may be filled
 * several times. The tests guard what this reuse demands: one listener for a button, one marked
 * slot, and no cop mode left over from the course pressed before.
 */
#include <gtest/gtest.h>

#include "platform/engine/SceneObject.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Selectable.h"
#include "racing/race/frontend/TrackSlotManager.h"
#include "racing/race/frontend/ZUVOSlotDetail.h"
#include "racing/race/setup/ZUVOLevelLoadVariables.h"
#include "tests/support/EngineFixture.h"

using engine::SceneObject;

namespace {

// A canvas with a slot parent and an inactive slot template: a button with a "TrackName" text and a
// "LOGO" picture (the manager asks for "logo").
class SlotManagerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        settings = SceneObject::Create("RaceSettings")->AddComponent<ZUVOLevelLoadVariables>();
        SceneObject* canvas = SceneObject::Create("Menu");
        canvas->AddComponent<ui::Canvas>();
        parent = Child(canvas, "Slots");
        SceneObject* slot = Child(canvas, "Template");
        slot->AddComponent<ui::Image>();
        slot->AddComponent<ui::Button>();
        SceneObject* caption = Child(slot, "Caption");
        SceneObject* logo = Child(slot, "Logo");
        auto* detail = slot->AddComponent<ZUVOSlotDetail>();
        // The same field takes a text here and an image on the next line; the typed pointers
        // myText and myImage are sorted out by InitComponents.
        detail->components.push_back({"TrackName", caption->AddComponent<ui::Text>(), nullptr, nullptr});
        detail->components.push_back({"LOGO", logo->AddComponent<ui::Image>(), nullptr, nullptr});
        // The template is a pattern and stays hidden; the copies are switched on by the manager.
        slot->SetActive(false);
        manager = SceneObject::Create("Tracks")->AddComponent<TrackSlotManager>();
        // Parent and template are set before any frame runs, since the first frame already builds
        // slots from them.
        manager->slotsParent = &parent->transform();
        manager->slotTemplate = detail;
    }
    static SceneObject* Child(SceneObject* parent, const std::string& name) {
        SceneObject* o = SceneObject::Create(name);
        o->AddComponent<ui::RectTransform>();
        o->transform().SetParent(&parent->transform(), false);
        return o;
    }
    // Counts the slots' own active flags and skips empty handles, so kept but switched-off copies
    // do not count.
    int Active() const {
        int n = 0;
        for (const auto& s : manager->slots) n += s && s->gameObject()->ActiveSelf();
        return n;
    }

    ZUVOLevelLoadVariables* settings = nullptr;
    SceneObject* parent = nullptr;
    TrackSlotManager* manager = nullptr;
};

TEST_F(SlotManagerTest, ASlotsPartsAreFoundByNameWhateverTheLetterCase) {
    ZUVOSlotDetail* detail = manager->slotTemplate.Get();
    // No frame runs in this test, so the parts are prepared by hand before they are looked up.
    detail->InitComponents();
    ASSERT_NE(detail->GetSlotComponent("logo"), nullptr);
    // Only the lookup ignores letter case; the stored name keeps its spelling.
    EXPECT_EQ(detail->GetSlotComponent("logo")->name, "LOGO");
    EXPECT_NE(detail->GetSlotComponent("trackname")->myText.Get(), nullptr);
    EXPECT_EQ(detail->GetSlotComponent("trackname")->myImage.Get(), nullptr);
    // An unknown name gives null, so a caller must check before using the part.
    EXPECT_EQ(detail->GetSlotComponent("champname"), nullptr);
    detail->GetSlotComponent("trackname")
        ->SetImage(std::shared_ptr<engine::Texture>());  // no image there: nothing
}

TEST_F(SlotManagerTest, AShorterListDeactivatesTheSurplusAndALongerOneReusesIt) {
    manager->InitSlots(5);
    ASSERT_EQ(manager->slots.size(), 5u);
    EXPECT_EQ(Active(), 5);
    EXPECT_EQ(manager->slots[0]->transform()->Parent(), &parent->transform());
    // Remembered to show later that the same object comes back, not a fresh copy.
    ZUVOSlotDetail* fourth = manager->slots[3].Get();
    manager->InitSlots(3);
    EXPECT_EQ(manager->slots.size(), 5u) << "copies are kept";
    // Going from 5 to 3 switches off indices 3 and 4.
    EXPECT_EQ(Active(), 3);
    EXPECT_FALSE(fourth->gameObject()->ActiveSelf());
    // The fourth slot is index 3, which is only switched on again, so the total stays at 5.
    manager->InitSlots(4);
    EXPECT_EQ(manager->slots.size(), 5u);
    EXPECT_EQ(Active(), 4);
    EXPECT_EQ(manager->slots[3].Get(), fourth);
}

TEST_F(SlotManagerTest, AFilledTrackSlotShowsItsTrackAndAPressRacesOnlyIt) {
    manager->tracks = {{nullptr, "Circuit", "RaceCircuit"}, {nullptr, "Sprint", "RaceSprint"}};
    // No call fills the slots here: the manager does it by itself in its first frame, one slot for
    // each of the two tracks.
    Frames(1);
    ASSERT_EQ(manager->slots.size(), 2u);
    EXPECT_EQ(manager->slots[1]->GetSlotComponent("TrackName")->myText->text, "Sprint");
    auto* button = manager->slots[1]->gameObject()->GetComponent<ui::Button>();
    button->onClick.Invoke();
    EXPECT_EQ(settings->trackToRace, "RaceSprint");
    // Filled again from another list, the slot calls the new entry only.
    manager->tracks = {{nullptr, "Hill", "RaceHill"}, {nullptr, "Dunes", "RaceDunes"}};
    manager->PopulateSlots();
    // Filling must replace the old listener. If it only added one, the count would be 2 and a
    // press would also run the entry for Sprint.
    EXPECT_EQ(button->onClick.ListenerCount(), 1u);
    button->onClick.Invoke();
    EXPECT_EQ(settings->trackToRace, "RaceDunes");
    // The pressed slot is marked; a press on another moves the mark.
    const auto colour = [&](size_t i) { return manager->slots[i]->gameObject()->GetComponent<ui::Image>()->color; };
    // The mark comes from the last press, on slot 1.
    EXPECT_EQ(manager->selectedSlot, 1);
    EXPECT_EQ(colour(1), manager->selectedColor);
    EXPECT_NE(colour(0), manager->selectedColor);
    manager->slots[0]->gameObject()->GetComponent<ui::Button>()->onClick.Invoke();
    EXPECT_EQ(colour(0), manager->selectedColor);
    // A slot that loses the mark goes back to the colour of the template's image, so the template
    // decides how an unmarked slot looks.
    EXPECT_EQ(colour(1), manager->slotTemplate->gameObject()->GetComponent<ui::Image>()->color);
}

TEST_F(SlotManagerTest, ACourseSetsItsRaceModeAndCops) {
    using Modes = ZUVOManager::RaceModes;
    // The last two values are the race mode and the number of cops, here 0 for Flag and 2 for
    // Cops.
    manager->tracks = {{nullptr, "Flag", "RaceCircuit", Modes::CaptureTheFlag, 0},
                       {nullptr, "Cops", "RaceRing", Modes::Circuit, 2}};
    Frames(1);
    ASSERT_EQ(manager->slots.size(), 2u);
    auto press = [&](size_t slot) { manager->slots[slot]->gameObject()->GetComponent<ui::Button>()->onClick.Invoke(); };
    // The course with cops is pressed first, so that the second press has something to take away;
    // in the other order a false flag could simply be the starting value.
    press(1);
    EXPECT_EQ(settings->trackToRace, "RaceRing");
    EXPECT_EQ(settings->raceModes, Modes::Circuit);
    // The flag follows from the count: 2 cops switch the mode on, 0 switch it off.
    EXPECT_TRUE(settings->activateCopMode);
    EXPECT_EQ(settings->numberOfCops, 2);
    press(0);
    EXPECT_EQ(settings->raceModes, Modes::CaptureTheFlag);
    EXPECT_FALSE(settings->activateCopMode) << "a course without cops takes them away again";
}

}  // namespace
