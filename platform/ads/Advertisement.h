#pragma once

#include <functional>
#include <string>

#include "platform/engine/Component.h"

namespace ads {

enum class ShowResult { Failed, Skipped, Finished };

// The engine's advertising service, as a stand-in without a network: showing a placement puts a
// full-screen placeholder over the game that the player closes (after a short countdown); the result
// callback then runs once. The outcome of the next shows can be set by tests and drive scripts; without
// one, a placeholder the player closed counts as finished. Only a finished show pays.
class Advertisement {
public:
    static constexpr const char* kRewardedVideo = "rewardedVideo";
    static constexpr const char* kInterstitial = "video";

    static bool IsReady(const std::string& placementId = kRewardedVideo);
    // Shows the placement; a second show while one is up fails at once. The callback runs once, on a
    // later frame (never inside Show).
    static void Show(const std::string& placementId, std::function<void(ShowResult)> resultCallback = {});
    static bool IsShowing();
    static const std::string& ShowingPlacement();
    // Closes the placeholder as the player's close button does (before the countdown is over too).
    static void Close();

    // Test and script controls.
    static void SetReady(bool ready);
    static void SetNextOutcome(ShowResult result);  // for every show until cleared
    static void ClearOutcome();
    // Closes each placeholder by itself after this many seconds of real time; negative: never.
    static void SetAutoClose(float seconds);
    static int ShowCount();
    static float countdownSeconds;  // before the close button works
    static void Reset();

    static const char* ResultName(ShowResult result);
    static bool ResultFromName(const std::string& name, ShowResult& result);
};

// The advertising manager reachable from every scene (kept across scene loads): rewarded videos and
// interstitials, reporting success as a flag.
class AdManager : public engine::Component {
    KESTREL_COMPONENT(AdManager, engine::Component)
public:
    // The manager, made when there is none.
    static AdManager* Instance();

    bool IsRewardedVideoAvailable() const { return Advertisement::IsReady(Advertisement::kRewardedVideo); }
    bool IsInterstitialAvailable() const { return Advertisement::IsReady(Advertisement::kInterstitial); }
    // The callback gets true only for a video watched to its end.
    void ShowRewardedVideo(std::function<void(bool)> onDone);
    void ShowInterstitial(std::function<void(bool)> onDone = {});
    // By name, for scripts: shows and counts successes in `rewardsGiven`.
    void ShowRewardedVideoForScript();
    int rewardsGiven = 0;
};

// What drive scripts call by name ("call Ads ShowRewardedVideo").
class Ads {
public:
    static void ShowRewardedVideo() { AdManager::Instance()->ShowRewardedVideoForScript(); }
    static int RewardsGiven() { return AdManager::Instance()->rewardsGiven; }
    static bool IsShowing() { return Advertisement::IsShowing(); }
};

}  // namespace ads
