#pragma once

#include <string>

#include "platform/engine/Format.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/ui/Graphic.h"

// The text widget a measuring race script shows its value in: the one on the script's own object, if any.
struct RaceScriptText {
    engine::Ref<ui::Text> myText;
    bool hasText = false;

    void Find(const engine::SceneObject* object) {
        myText = engine::Ref<ui::Text>(object ? object->GetComponent<ui::Text>() : nullptr);
        hasText = static_cast<bool>(myText);
    }
    void Show(float value) {
        if (myText) myText->text = engine::Format::RoundTrip(value);
    }
};
