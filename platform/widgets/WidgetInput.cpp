/*
 * Edits a string from typed text, with one shared reference naming the field that receives it.
 * Update drains the GUI's pending input into a local copy, then passes the result to SetValue,
 * which cuts it, refreshes the label and notifies. Within one frame, change handlers run before
 * submit handlers.
 */
#include "platform/widgets/WidgetInput.h"

#include "platform/engine/Utf8.h"
#include "platform/engine/gui/GuiSystem.h"
#include "platform/engine/input/Input.h"
#include "platform/widgets/WidgetLabel.h"

namespace widgets {

using namespace engine;

namespace {

Ref<WidgetInput> gSelected;

}  // namespace

KESTREL_REGISTER(WidgetInput) {
    KESTREL_FIELDS(WidgetInput, label, value, defaultText, characterLimit, onChange, onSubmit);
    KESTREL_METHODS(WidgetInput, SetValue, GetValue, SetSelected, OnClick);
}

WidgetInput* WidgetInput::Selected() {
    return gSelected.Get();
}

// Deselecting acts only on the current holder, so disabling one field can't take the selection
// from another.
void WidgetInput::SetSelected(bool selected) {
    if (selected) {
        gSelected = this;
    } else if (IsSelected()) {
        gSelected = nullptr;
    }
}

void WidgetInput::SetValue(const std::string& text) {
    const std::string cut =
        characterLimit > 0 ? Utf8::Prefix(text, static_cast<size_t>(characterLimit)) : text;
    if (cut == value) {
        ShowValue();
        return;
    }
    value = cut;
    ShowValue();
    EventDelegate::ExecuteAll(onChange, {Json(value)});
}

void WidgetInput::OnClick() {
    SetSelected(true);
}

void WidgetInput::Start() {
    ShowValue();
}

void WidgetInput::Update() {
    if (!IsSelected()) return;
    // Typed text waits in the GUI's next input; a selected field takes it before the GUI pass does.
    GuiInput next = GuiSystem::NextInput();
    std::string edited = value;
    bool changed = false;
    if (!next.typed.empty()) {
        if (characterLimit <= 0 || Utf8::Length(edited) < static_cast<size_t>(characterLimit)) {
            // Added whole and cut later by SetValue: with a limit of 5, "abcd" plus "xyz" ends as
            // "abcdx".
            edited += next.typed;
        }
        // A full field still consumes the text, so it doesn't reach the GUI.
        next.typed.clear();
        changed = true;
    }
    if (next.backspace || Input::GetKeyDown(KeyCode::Backspace)) {
        Utf8::DropLast(edited);
        next.backspace = false;
        changed = true;
    }
    const bool submit = next.submit || Input::GetKeyDown(KeyCode::Return);
    next.submit = false;
    GuiSystem::SetNextInput(next);
    if (changed) SetValue(edited);
    if (submit) {
        // Deselected first, so an onSubmit handler can select this or another field and have it
        // last.
        SetSelected(false);
        EventDelegate::ExecuteAll(onSubmit, {Json(value)});
    }
}

void WidgetInput::OnDisable() {
    SetSelected(false);
}

void WidgetInput::ShowValue() {
    if (WidgetLabel* l = label.Get()) l->SetText(value.empty() ? defaultText : value);
}

}  // namespace widgets
