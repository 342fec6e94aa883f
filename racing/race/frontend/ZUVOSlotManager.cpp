/*
 * Keeps a pool of slot widgets copied from one template under a common parent. InitSlots grows the
 * pool or hides the surplus; a derived list then fills the slots and binds their buttons through
 * BindPress. A press first recolours the slots through Select and then runs the bound action.
 */
#include "racing/race/frontend/ZUVOSlotManager.h"

#include "platform/engine/Prefab.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/LayoutGroup.h"
#include "platform/engine/ui/Selectable.h"
#include "racing/race/frontend/ZUVOSlotDetail.h"

KESTREL_REGISTER(ZUVOSlotManager) {
    KESTREL_FIELDS(ZUVOSlotManager, slotsParent, slotTemplate, selectedColor, selectedSlot);
    KESTREL_METHODS(ZUVOSlotManager, InitSlots, PopulateSlots, Select);
}

void ZUVOSlotManager::InitSlots(int amount) {
    engine::Transform* parent = slotsParent.Get();
    const ZUVOSlotDetail* original = slotTemplate.Get();
    if (!parent || !original) return;
    const size_t wanted = static_cast<size_t>(std::max(0, amount));
    // Surplus slots are hidden, not destroyed, so a later call can reuse them: with five slots and
    // an amount of 3, slots 0 to 2 are active and 3 and 4 hidden. Zero or a negative amount hides
    // them all.
    if (slots.size() >= wanted) {
        for (size_t i = 0; i < slots.size(); ++i) {
            if (slots[i]) slots[i]->gameObject()->SetActive(i < wanted);
        }
        return;
    }
    while (slots.size() < wanted) {
        ZUVOSlotDetail* copy = engine::Instantiate(original, parent);
        // Without this exit a failed copy would repeat the loop forever, since the slot count
        // would not grow.
        if (!copy) break;
        engine::Transform& t = copy->gameObject()->transform();
        // Numbered, so that each slot has a path of its own.
        copy->gameObject()->SetName(original->gameObject()->GetName() + std::to_string(slots.size()));
        copy->gameObject()->SetActive(true);
        t.SetParent(parent, false);
        t.SetLocalScale(engine::Vec3(1.0f));
        t.SetLocalPosition(engine::Vec3(0.0f));
        t.SetLocalRotation(engine::QuatOps::Identity());
        // Finds the copy's own widgets, without which the texts and pictures set later would go
        // nowhere.
        copy->InitComponents();
        slots.emplace_back(copy);
    }
    // Brings back slots that an earlier call with a smaller amount had hidden.
    for (const auto& slot : slots) {
        if (slot) slot->gameObject()->SetActive(true);
    }
}

void ZUVOSlotManager::Start() {
    engine::Transform* parent = slotsParent.Get();
    if (parent && !parent->gameObject()->GetComponent<ui::GridLayoutGroup>())
        parent->gameObject()->AddComponent<ui::GridLayoutGroup>();
}

void ZUVOSlotManager::Select(int index) {
    selectedSlot = index;
    const ui::Image* original = slotTemplate ? slotTemplate->gameObject()->GetComponent<ui::Image>() : nullptr;
    // Unselected slots return to the template's colour. An index that matches no slot, such as -1,
    // leaves none highlighted.
    const engine::Color normal = original ? original->color : engine::Color(1.0f);
    for (size_t i = 0; i < slots.size(); ++i) {
        ui::Image* picture = slots[i] ? slots[i]->gameObject()->GetComponent<ui::Image>() : nullptr;
        if (picture) picture->color = static_cast<int>(i) == index ? selectedColor : normal;
    }
}

void ZUVOSlotManager::BindPress(ZUVOSlotDetail& slot, std::function<void()> press) {
    auto* button = slot.gameObject()->GetComponent<ui::Button>();
    if (!button) return;
    // The slot is found by address; one that is not in `slots` keeps -1, and its press then
    // highlights nothing.
    int index = -1;
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i].Get() == &slot) index = static_cast<int>(i);
    const engine::Ref<ZUVOSlotManager> self(this);
    // Earlier listeners go first, so filling the list again replaces the action instead of running
    // it twice per press.
    button->onClick.RemoveAllListeners();
    // The press shows on the slot first, then does what the list binds it to.
    button->onClick.AddListener([self, index, press = std::move(press)] {
        // Only the highlight depends on this manager still existing; the bound action runs either
        // way and has to check its own references.
        if (self) self->Select(index);
        press();
    });
}
