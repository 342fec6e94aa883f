/*
 * Shows the start count-down in a text or an image widget, driven by the race statistics. Awake
 * hands the count-down's length to the statistics, and Hook subscribes the three handlers that
 * then do the work: one reveals the widget, one shows each count, one shows the final text or
 * picture. The handlers may run before Start, so the opening one looks up its own widgets and sets
 * counting_, which Start respects.
 */
#include "racing/race/hud/ZUVOUIInitialCounter.h"

#include "platform/engine/ui/Graphic.h"
#include "racing/race/standings/ZUVOStatistics.h"

using C = ZUVOUIInitialCounter;

KESTREL_REGISTER(ZUVOUIInitialCounter) {
    KESTREL_FIELDS(C, initialCounterMode, initialCounterType, counterFinalText, counterTime,
                   initialCounterSprites, initialCounterImage, initialCounterText);
    KESTREL_METHODS(C, OnStartingInitialCount, OnInitialCounting, OnRaceStart);
}

void ZUVOUIInitialCounter::Awake() {
    // Done in Awake rather than Start, so the length is handed over before this component's first
    // frame. Without statistics nothing is set, and counterTime serves as the fallback in
    // OnInitialCounting.
    if (ZUVOStatistics* stats = ZUVOStatistics::Instance()) stats->startCounterTime = counterTime;
}

void ZUVOUIInitialCounter::Start() {
    if (!initialCounterText) initialCounterText = engine::Ref<ui::Text>(OwnText());
    if (!initialCounterImage) initialCounterImage = engine::Ref<ui::Image>(GetComponent<ui::Image>());
    // A count-down that began before the first frame (no fly-over) keeps its widget shown.
    if (counting_) return;
    if (initialCounterType == InitialCounterType::Sprite_Array) {
        if (initialCounterImage) initialCounterImage->SetEnabled(false);
    } else if (initialCounterText) {
        initialCounterText->SetEnabled(false);
    }
}

void ZUVOUIInitialCounter::Hook(ZUVOStatistics& stats, std::vector<std::function<void()>>& unhooks) {
    // The callbacks hold a Ref and test it, so an event that comes after this component is gone
    // does nothing.
    engine::Ref<C> self(this);
    KESTREL_HOOK(stats, unhooks, onStartingInitialCount, [self] {
        if (self) self->OnStartingInitialCount();
    });
    KESTREL_HOOK(stats, unhooks, onInitialCounting, [self](int count) {
        if (self) self->OnInitialCounting(count);
    });
    KESTREL_HOOK(stats, unhooks, onRaceStart, [self] {
        if (self) self->OnRaceStart();
    });
}

void ZUVOUIInitialCounter::ShowSprite(size_t index) {
    // An index past the end leaves the present picture in place.
    if (initialCounterImage && index < initialCounterSprites.size())
        initialCounterImage->sprite = initialCounterSprites[index];
}

void ZUVOUIInitialCounter::OnStartingInitialCount() {
    counting_ = true;
    if (!initialCounterText) initialCounterText = engine::Ref<ui::Text>(OwnText());
    if (!initialCounterImage) initialCounterImage = engine::Ref<ui::Image>(GetComponent<ui::Image>());
    if (initialCounterType == InitialCounterType::Sprite_Array) {
        ShowSprite(0);
        if (initialCounterImage) initialCounterImage->SetEnabled(true);
    } else if (initialCounterText) {
        // Cleared so that no text from earlier shows before the first count arrives.
        initialCounterText->text.clear();
        initialCounterText->SetEnabled(true);
    }
}

void ZUVOUIInitialCounter::OnInitialCounting(int count) {
    // A count of -1 ends the display: both widgets are hidden, whichever type is set.
    if (count == -1) {
        if (initialCounterImage) initialCounterImage->SetEnabled(false);
        if (initialCounterText) initialCounterText->SetEnabled(false);
        return;
    }
    if (initialCounterType == InitialCounterType::Sprite_Array) {
        // The count is the index itself, so count 2 shows initialCounterSprites[2];
        // initialCounterMode plays no part for pictures.
        if (count >= 0) ShowSprite(static_cast<size_t>(count));
        return;
    }
    if (!initialCounterText) return;
    const ZUVOStatistics* stats = ZUVOStatistics::Instance();
    const int seconds = stats ? stats->startCounterTime : counterTime;
    // With 3 seconds, Normal shows count 3 as "3", while Reverse shows it as 3 + 1 - 3 = "1" and
    // count 1 as "3".
    initialCounterText->text =
        std::to_string(initialCounterMode == InitialCounterMode::Normal ? count : seconds + 1 - count);
}

void ZUVOUIInitialCounter::OnRaceStart() {
    if (initialCounterType == InitialCounterType::Sprite_Array) {
        if (!initialCounterSprites.empty()) ShowSprite(initialCounterSprites.size() - 1);
    } else if (initialCounterText) {
        initialCounterText->text = counterFinalText;
    }
}
