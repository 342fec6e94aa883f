#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/engine/EventDelegate.h"

namespace widgets {

class WidgetScrollView;

// Sits on the content of a scroll view (its children are the items): whenever a drag ends, and when
// enabled, it glides the view so that the child nearest the view's centre sits in the centre. The
// centred child is known at once; `onCenter` and `onCentered` fire when it changes.
class WidgetCenterOnChild : public engine::Component {
    KESTREL_COMPONENT(WidgetCenterOnChild, engine::Component)
public:
    float springStrength = 8.0f;
    std::vector<EventDelegate> onCenter;
    engine::Event<engine::SceneObject*> onCentered;

    engine::SceneObject* CenteredObject() const { return centered_.Get(); }
    // Centres on the child nearest the view's centre.
    void Recenter();
    // Centres on this child (any object under the content).
    void CenterOn(engine::Transform* target);
    // Centres at once, without gliding.
    void CenterOnNow(engine::Transform* target);
    WidgetScrollView* ScrollView() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Centre(engine::Transform* target, bool instant);
    void Unhook();
    engine::Ref<engine::SceneObject> centered_;
    engine::Ref<WidgetScrollView> hooked_;
    uint64_t hookId_ = 0;
};

enum class GridArrangement { Horizontal, Vertical };

// Lays its children out in cells, left to right then downwards (or top to bottom then rightwards),
// `maxPerLine` to a line (0: one line).
class WidgetGrid : public engine::Component {
    KESTREL_COMPONENT(WidgetGrid, engine::Component)
public:
    GridArrangement arrangement = GridArrangement::Horizontal;
    float cellWidth = 200.0f;
    float cellHeight = 200.0f;
    int maxPerLine = 0;
    bool hideInactive = true;
    bool sortByName = false;
    bool repositionNow = false;

    void Reposition();
    void Start() override;
    void Update() override;
};

}  // namespace widgets

namespace engine {
template <>
struct EnumNames<widgets::GridArrangement> {
    static constexpr bool kDefined = true;
    static std::vector<std::pair<widgets::GridArrangement, const char*>> Values() {
        return {{widgets::GridArrangement::Horizontal, "Horizontal"}, {widgets::GridArrangement::Vertical, "Vertical"}};
    }
};
}  // namespace engine
