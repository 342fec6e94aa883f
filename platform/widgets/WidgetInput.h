#pragma once

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/EventDelegate.h"
#include "platform/engine/Ref.h"

namespace widgets {

class WidgetLabel;

// A one-line text field: a click on its object selects it; while selected it takes the characters typed
// (keyboard text, or a drive script's `type`), backspace removes the last character and return submits
// and deselects. Its label shows the value, or `defaultText` while the value is empty. Every change
// calls `onChange`, a submit `onSubmit`. One field is selected at a time.
class WidgetInput : public engine::Component {
    KESTREL_COMPONENT(WidgetInput, engine::Component)
public:
    engine::Ref<WidgetLabel> label;
    std::string value;
    std::string defaultText;
    int characterLimit = 0;  // characters (UTF-8 code points); 0: no limit
    std::vector<EventDelegate> onChange;
    std::vector<EventDelegate> onSubmit;

    // The field that takes typing, or none.
    static WidgetInput* Selected();
    bool IsSelected() const { return Selected() == this; }
    void SetSelected(bool selected);
    // Replaces the value (cut to the limit) and notifies onChange when it changed.
    void SetValue(const std::string& text);
    const std::string& GetValue() const { return value; }

    void OnClick();
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    void ShowValue();
};

}  // namespace widgets
