#pragma once

#include <functional>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

namespace engine {
class Transform;
}
class ZUVOSlotDetail;

// A list of identical slots in the widget menus: copies of a slot template under a parent, made as the
// list needs them and kept; a shorter list only deactivates the surplus. The slot last pressed is
// marked: its picture takes `selectedColor`, the others keep the template's colour.
class ZUVOSlotManager : public engine::Component {
    KESTREL_COMPONENT(ZUVOSlotManager, engine::Component)
public:
    engine::Ref<engine::Transform> slotsParent;
    engine::Ref<ZUVOSlotDetail> slotTemplate;
    std::vector<engine::Ref<ZUVOSlotDetail>> slots;
    engine::Color selectedColor{0.2f, 0.38f, 0.75f, 1.0f};
    int selectedSlot = -1;  // none marked

    // Exactly `amount` slots active afterwards.
    void InitSlots(int amount);
    virtual void PopulateSlots() {}
    // Marks slot i (none for -1).
    void Select(int index);

    void Start() override;

protected:
    // Slot i's button (when it has one) calls only `press` from now on.
    void BindPress(ZUVOSlotDetail& slot, std::function<void()> press);
};
