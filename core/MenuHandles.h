#pragma once

#include "platform/engine/Ref.h"

namespace engine {
class SceneObject;
}
namespace widgets {
class WidgetButton;
class WidgetLabel;
}  // namespace widgets

// The handle types the menu controllers (hub, car shop, free roam) hold their scene objects by.
struct MenuHandles {
    template <class T>
    using Ref = engine::Ref<T>;
    using ObjectRef = Ref<engine::SceneObject>;
    using LabelRef = Ref<widgets::WidgetLabel>;
    using ButtonRef = Ref<widgets::WidgetButton>;
};
