#include "platform/widgets/WidgetInput.h"

#include "platform/engine/gui/GuiSystem.h"
#include "platform/engine/input/Input.h"
#include "platform/widgets/WidgetLabel.h"

namespace widgets {

using namespace engine;

namespace {

Ref<WidgetInput> gSelected;

size_t CodePoints(const std::string& text) {
    size_t n = 0;
    for (unsigned char c : text) n += (c & 0xC0) != 0x80;
    return n;
}

// The text cut to `limit` code points (no cut for a limit of 0).
std::string Cut(const std::string& text, int limit) {
    if (limit <= 0) return text;
    size_t n = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && n++ == static_cast<size_t>(limit)) {
            return text.substr(0, i);
        }
    }
    return text;
}

void DropLastCodePoint(std::string& text) {
    while (!text.empty()) {
        const unsigned char c = static_cast<unsigned char>(text.back());
        text.pop_back();
        if ((c & 0xC0) != 0x80) break;
    }
}

}  // namespace

KESTREL_REGISTER(WidgetInput) {
    KESTREL_FIELDS(WidgetInput, label, value, defaultText, characterLimit, onChange, onSubmit);
    KESTREL_METHODS(WidgetInput, SetValue, GetValue, SetSelected, OnClick);
}

WidgetInput* WidgetInput::Selected() {
    return gSelected.Get();
}

void WidgetInput::SetSelected(bool selected) {
    if (selected) {
        gSelected = this;
    } else if (IsSelected()) {
        gSelected = nullptr;
    }
}

void WidgetInput::SetValue(const std::string& text) {
    const std::string cut = Cut(text, characterLimit);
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
        if (characterLimit <= 0 || CodePoints(edited) < static_cast<size_t>(characterLimit)) {
            edited += next.typed;
        }
        next.typed.clear();
        changed = true;
    }
    if (next.backspace || Input::GetKeyDown(KeyCode::Backspace)) {
        DropLastCodePoint(edited);
        next.backspace = false;
        changed = true;
    }
    const bool submit = next.submit || Input::GetKeyDown(KeyCode::Return);
    next.submit = false;
    GuiSystem::SetNextInput(next);
    if (changed) SetValue(edited);
    if (submit) {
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
