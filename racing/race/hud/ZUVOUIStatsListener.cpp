/*
 * Collects a display's unhook calls when it is enabled and runs them when it is disabled, so
 * handlers are attached only in between.
 */
#include "racing/race/hud/ZUVOUIStatsListener.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Animator.h"
#include "platform/engine/ui/Graphic.h"
#include "racing/race/standings/ZUVOStatistics.h"

KESTREL_REGISTER(ZUVOUIStatsListener) {}

void ZUVOUIStatsListener::OnEnable() {
    if (ZUVOStatistics* stats = ZUVOStatistics::Instance()) Hook(*stats, unhooks_);
}

void ZUVOUIStatsListener::OnDisable() {
    for (auto& unhook : unhooks_) unhook();
    // Without this, the next disable would run the old unhook calls again beside the new ones.
    unhooks_.clear();
}

// Does nothing by default, so a display that attaches its handlers elsewhere need not override it.
void ZUVOUIStatsListener::Hook(ZUVOStatistics&, std::vector<std::function<void()>>&) {}

ui::Text* ZUVOUIStatsListener::OwnText() const {
    return GetComponent<ui::Text>();
}

ui::Animator* ZUVOUIStatsListener::FindAnimator(const engine::Ref<ui::Animator>& given) const {
    if (given) return given.Get();
    if (ui::Animator* own = GetComponent<ui::Animator>()) return own;
    return transform()->Root()->gameObject()->GetComponent<ui::Animator>();
}

void ZUVOUIStatsListener::Play(ui::Animator* animator, const std::string& state) {
    if (animator && !state.empty()) animator->Play(state, -1, 0.0f);
}
