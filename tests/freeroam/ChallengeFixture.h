#pragma once

#include <string>

#include "freeroam/CheckpointRotator.h"
#include "freeroam/EventProperties.h"
#include "freeroam/TimerObject.h"
#include "platform/ads/Advertisement.h"
#include "platform/device/DeviceClock.h"
#include "platform/engine/Random.h"
#include "platform/widgets/WidgetButton.h"
#include "platform/widgets/WidgetProgressBar.h"
#include "tests/freeroam/FreeroamFixture.h"

// Free roam with a league's challenge set, and the steps of entering and running one of its
// challenges as the contact handler and the screen's controls do.
class ChallengeTest : public FreeroamTest {
protected:
    void SetUp() override {
        FreeroamTest::SetUp();
        device::DeviceClock::SetFixed(12, 100);
        engine::Random::Seed(7);
        TheManager::lastWatchedRewarded = -1800.0f;
        ads::Advertisement::ClearOutcome();
        ads::Advertisement::SetAutoClose(0.05f);
    }
    void TearDown() override {
        ads::Advertisement::Reset();
        device::DeviceClock::ClearFixed();
        ads::Advertisement::ClearOutcome();
        GamePlayManager::dontUpdateEvents = false;
        FreeroamTest::TearDown();
    }

    // A career of the league of these cups, with this cash, in free roam.
    void LoadCareer(int cups, int cash) {
        SetCareerInt(Keys::kCup, cups);
        SetCareerInt(Keys::kCash, cash);
        SetCareerInt(Keys::kCurrentEventLevel,
                     TheManager::currentEventLevel(TheManager::currentLeague(cups)));
        Load();
    }

    static EventProperties* Challenge(const std::string& type, const std::string& number) {
        engine::SceneObject* set = TheManager::currentEventParent.Get();
        if (!set) return nullptr;
        for (EventProperties* e : set->GetComponentsInChildren<EventProperties>(true)) {
            if (e->eventType == type && e->eventNo == number) return e;
        }
        return nullptr;
    }

    // The car in the challenge's trigger, then the prompt's bet control.
    static void OpenBetScreen(EventProperties* event) {
        MenuController* menu = Menu();
        menu->eventProperties = event;
        menu->ActivateEventTriggerParent();
        menu->ActivateAcceptBetParent();
        Frames(1);
    }

    // Accept, and run to the moment control comes back ("GO!").
    static void StartChallenge(EventProperties* event, int win, int stake) {
        event->winCash = win;
        event->loseCash = stake;
        OpenBetScreen(event);
        Menu()->StartEvent();
        Seconds(1.05f);  // real time at time scale 0
        Seconds(3.6f);   // the countdown in game time
    }

    static bool Enabled(const MenuController::ButtonRef& button) { return button && button->isEnabled; }
    static bool Shown(const MenuController::ObjectRef& o) { return o && o->ActiveInHierarchy(); }
    static bool Active(const MenuController::ObjectRef& o) { return o && o->ActiveSelf(); }
    static std::string Text(const MenuController::LabelRef& label) {
        return label ? label->GetText() : std::string("<none>");
    }
};
