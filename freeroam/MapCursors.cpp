/*
 * Lights a challenge cursor's heat bars and, when a cursor's info button is tapped, moves the one
 * info bubble held in TheManager onto that cursor and fills it with the challenge's current win
 * and the cursor's name.
 */
#include "freeroam/MapCursors.h"

#include "core/TheManager.h"
#include "freeroam/EventProperties.h"
#include "platform/engine/Format.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/render/Texture.h"
#include "platform/widgets/Tweener.h"
#include "platform/widgets/WidgetLabel.h"

KESTREL_REGISTER(CursorProperties) {
    KESTREL_FIELDS(CursorProperties, eventProperties, cursorEventName, cursorIcon, heatBars, fullHeatGlow);
    KESTREL_METHODS(CursorProperties, ShowHeat);
}
KESTREL_REGISTER(ChallengeMapInfoButton) {
    KESTREL_FIELDS(ChallengeMapInfoButton, cp);
    KESTREL_METHODS(ChallengeMapInfoButton, OnClick);
}

void CursorProperties::ShowHeat(int heat) {
    for (size_t k = 0; k < heatBars.size(); ++k) {
        // Bar k stands for heat k + 1: heat 3 shows indexes 0 to 2 and hides the rest, and heat 0
        // hides them all.
        if (engine::SceneObject* bar = heatBars[k].Get()) bar->SetActive(heat >= static_cast<int>(k) + 1);
    }
    if (engine::SceneObject* glow = fullHeatGlow.Get()) glow->SetActive(heat == 6);
}

void ChallengeMapInfoButton::OnClick() {
    engine::Transform* parent = transform()->Parent();
    cp = parent ? parent->gameObject()->GetComponent<CursorProperties>() : nullptr;
    CursorProperties* cursor = cp.Get();
    engine::SceneObject* bubble = TheManager::mapChallengeInfoParent.Get();
    // A cursor is found only through its parent, so parent is not null past this line.
    if (!cursor || !bubble) return;
    // A local position is copied, so the bubble and the cursors must share one parent space.
    bubble->transform().SetLocalPosition(parent->GetLocalPosition());
    if (engine::Transform* pop =
            bubble->transform().ChildCount() > 0 ? bubble->transform().GetChild(0) : nullptr) {
        // Shrunk before it is shown, so the tween starts from small.
        pop->SetLocalScale(engine::Vec3(0.1f));
        bubble->SetActive(true);
        TheManager::AlphaTweener(pop->gameObject());
        TheManager::ScaleTweener(pop->gameObject());
    } else {
        bubble->SetActive(true);
    }
    const EventProperties* event = cursor->eventProperties.Get();
    if (widgets::WidgetLabel* bet = TheManager::mapChallengeBetLabel.Get())
        bet->SetText(engine::Format::N0(event ? event->winCash : 0));
    if (widgets::WidgetLabel* name = TheManager::mapChallengeNameLabel.Get())
        name->SetText(cursor->cursorEventName);
}
