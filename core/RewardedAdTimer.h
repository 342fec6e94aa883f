#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace widgets {
class WidgetButton;
class WidgetSprite;
}  // namespace widgets

// On a rewarded-video button, one per scene that offers the video. The cooldown after a completed
// video is 300 s of game time and is shared by every scene: the state is class-wide.
class RewardedAdTimer : public engine::Component {
    KESTREL_COMPONENT(RewardedAdTimer, engine::Component)

public:
    // Cooldown progress 0..1 (1 = ready), the game time the cooldown began, and how many timers have
    // started in this app run. All class-wide.
    static inline float value = 0.0f;
    static inline float startedTime = 0.0f;  // s, game time
    static inline int opened = 0;

    static constexpr float kCooldownSeconds = 300.0f;

    engine::Ref<widgets::WidgetSprite> sprite;  // its fill shows the cooldown
    engine::Ref<widgets::WidgetButton> button;  // starts the video; disabled during the cooldown

    void Start() override;
    void Update() override;

    // A scene's reward handler calls this after a completed video.
    static void RestartCooldown();
    // Offers made when the player lacks cash need the full cooldown.
    static bool CooldownFull() { return value >= 1.0f; }
};
