/*
 * Declares a start display whose settings pick between two widgets and two ways of numbering. Only
 * the widget that matches initialCounterType is revealed, and the statistics' events, connected
 * through Hook, decide what it shows.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Ref.h"
#include "racing/race/hud/ZUVOUIStatsListener.h"

namespace engine {
struct Sprite;
}
namespace ui {
class Image;
}

// The start's count-down, as text ("3", "2", "1", "Race!") or as pictures. Its length sets the
// statistics' count-down.
class ZUVOUIInitialCounter : public ZUVOUIStatsListener {
    KESTREL_COMPONENT(ZUVOUIInitialCounter, ZUVOUIStatsListener)
public:
    // Normal prints the count as received, Reverse prints length + 1 - count; only the text
    // display uses this.
    enum class InitialCounterMode : int { Normal = 0, Reverse = 1 };
    enum class InitialCounterType : int { Text = 0, Sprite_Array = 1 };

    InitialCounterMode initialCounterMode = InitialCounterMode::Normal;
    InitialCounterType initialCounterType = InitialCounterType::Text;
    std::string counterFinalText = "Race!";
    // Copied to the statistics in Awake, so a later change here does not alter their count-down.
    int counterTime = 3;  // s
    // Entry 0 shows when the count-down opens, entry n at count n, and the last entry at the race
    // start.
    std::vector<std::shared_ptr<engine::Sprite>> initialCounterSprites;
    engine::Ref<ui::Image> initialCounterImage;
    engine::Ref<ui::Text> initialCounterText;

    void OnStartingInitialCount();
    void OnInitialCounting(int count);
    void OnRaceStart();
    void Awake() override;
    void Start() override;

protected:
    void Hook(ZUVOStatistics& stats, std::vector<std::function<void()>>& unhooks) override;

private:
    void ShowSprite(size_t index);
    // Set by OnStartingInitialCount and not cleared afterwards; it keeps Start from hiding a
    // widget already in use.
    bool counting_ = false;  // the count-down began before this display's first frame
};

namespace engine {
template <>
struct EnumNames<ZUVOUIInitialCounter::InitialCounterMode> {
    static constexpr bool kDefined = true;
    // Pairs each enumerator with its name, so a new mode needs an entry here too.
    static std::vector<std::pair<ZUVOUIInitialCounter::InitialCounterMode, const char*>> Values() {
        return {{ZUVOUIInitialCounter::InitialCounterMode::Normal, "Normal"},
                {ZUVOUIInitialCounter::InitialCounterMode::Reverse, "Reverse"}};
    }
};
template <>
struct EnumNames<ZUVOUIInitialCounter::InitialCounterType> {
    static constexpr bool kDefined = true;
    static std::vector<std::pair<ZUVOUIInitialCounter::InitialCounterType, const char*>> Values() {
        return {{ZUVOUIInitialCounter::InitialCounterType::Text, "Text"},
                {ZUVOUIInitialCounter::InitialCounterType::Sprite_Array, "Sprite_Array"}};
    }
};
}  // namespace engine
