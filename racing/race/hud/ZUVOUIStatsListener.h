#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace ui {
class Animator;
class Text;
}  // namespace ui
class ZUVOStatistics;

// Base of the race HUD's small displays: each hooks its handlers on the race statistics' events while
// it is enabled (when the statistics object exists), and finds its text widget and animator.
class ZUVOUIStatsListener : public engine::Component {
    KESTREL_COMPONENT(ZUVOUIStatsListener, engine::Component)
public:
    void OnEnable() override;
    void OnDisable() override;

    // The text widget of this object.
    ui::Text* OwnText() const;
    // The given animator, else this object's, else the one on the top-most object.
    ui::Animator* FindAnimator(const engine::Ref<ui::Animator>& given) const;
    // Plays a state from its start on the default layer, when there is an animator.
    static void Play(ui::Animator* animator, const std::string& state);

protected:
    // Called on enable with the statistics object; return the unhook calls.
    virtual void Hook(ZUVOStatistics& stats, std::vector<std::function<void()>>& unhooks);

private:
    std::vector<std::function<void()>> unhooks_;
};

// Hooks a listener on an event of the statistics object and keeps its unhook call.
#define KESTREL_HOOK(stats, unhooks, event, listener)                 \
    do {                                                              \
        const uint64_t id = (stats).event.Add(listener);              \
        engine::Ref<ZUVOStatistics> owner(&(stats));                  \
        (unhooks).push_back([owner, id] {                             \
            if (ZUVOStatistics* s = owner.Get()) s->event.Remove(id); \
        });                                                           \
    } while (false)
