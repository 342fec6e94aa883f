/*
 * Simulates a full-screen advert and reports how it ended. Show fills the one shared AdState and
 * blocks the widgets, AdModule draws the placeholder in the GUI pass, and Close, whether from the
 * button, the timer or a script, goes through Settle, which unblocks the widgets and queues the
 * callback. BeginFrame delivers the queue, so no callback runs inside Show or Close, even for a
 * refused show. AdManager and Ads add a success flag and a reward count on top.
 */
#include "platform/ads/Advertisement.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/canvas/DrawList.h"
#include "platform/engine/gui/GUI.h"
#include "platform/engine/gui/GuiSystem.h"
#include "platform/widgets/WidgetSystem.h"

namespace ads {

using namespace engine;

float Advertisement::countdownSeconds = 1.0f;

namespace {

struct AdState {
    bool ready = true;
    // Empty means no forced result. Closing reads it without clearing it, so it holds for later
    // shows as well.
    std::optional<ShowResult> outcome;
    float autoClose = -1.0f;
    // Counts calls to Show, refused ones included.
    int shows = 0;
    // The show in progress.
    bool showing = false;
    // Keeps the last placement after the show has closed; only `showing` tells whether it is
    // current.
    std::string placement;
    std::function<void(ShowResult)> callback;
    // Unscaled time, so the countdown and the automatic close go on while the game's time scale is
    // zero.
    double shownAt = 0.0;
    // Results waiting for the next frame.
    std::vector<std::pair<std::function<void(ShowResult)>, ShowResult>> pending;
};

// A function-local static is built on first use, so it is ready even for calls made during static
// initialisation.
AdState& State() {
    static AdState state;
    return state;
}

// Clearing `showing` first makes a second close of the same show a no-op, so its callback cannot
// be queued twice.
void Settle(ShowResult result) {
    AdState& s = State();
    if (!s.showing) return;
    s.showing = false;
    widgets::WidgetSystem::SetBlocked(false);
    // An empty callback is not queued, since calling an empty std::function throws.
    if (s.callback) s.pending.push_back({std::move(s.callback), result});
    // A moved-from std::function has an unspecified value, so it is emptied explicitly.
    s.callback = nullptr;
    Log::Info(std::string("Ads: ") + s.placement + " closed: " + Advertisement::ResultName(result));
}

// Draws the placeholder over every other GUI, delivers results, and closes by itself when asked to.
class AdModule : public EngineModule {
public:
    void BeginFrame() override {
        AdState& s = State();
        // The queue is moved out before the callbacks run: one of them may call Show or Close and
        // add a result, which would invalidate this loop. Such a result waits for the next
        // BeginFrame.
        auto pending = std::move(s.pending);
        s.pending.clear();
        for (auto& [callback, result] : pending) callback(result);
        // With autoClose 3 and a show begun at 10.0, the first frame at 13.0 or later closes it,
        // whatever the button's countdown says.
        if (s.showing && s.autoClose >= 0.0f && Time::UnscaledTimePrecise() - s.shownAt >= s.autoClose) {
            Advertisement::Close();
        }
    }
    // Before the GUI pass ends (its module comes after this one), so the placeholder is drawn last.
    void EndGui() override {
        AdState& s = State();
        if (!s.showing || !GuiSystem::InPass()) return;
        GuiSystem::BeginOwner("Ads");
        const Vec2 screen = Canvas2D::ScreenSize();
        // A copy, so the changes below leave the shared skin alone.
        GUIStyle backdrop = GUI::Skin().box;
        backdrop.normal.background = Color(0.02f, 0.02f, 0.03f, 0.97f);
        backdrop.fontSize = 36;
        backdrop.alignment = TextAnchor::MiddleCenter;
        GUI::Window(
            9000, Rect(0, 0, screen.x, screen.y),
            [&](int) {
                GUI::Box(Rect(0, 0, screen.x, screen.y), "ADVERTISEMENT", backdrop);
                GUI::Label(Rect(20, screen.y - 50, 400, 30), "placement: " + s.placement);
                // With a countdown of 1 second, 0.4 seconds into the show leaves 0.6, which rounds
                // up to "Close in 1". Rounding up keeps the label from reading 0 while the button
                // is still withheld.
                const float left = Advertisement::countdownSeconds -
                                   static_cast<float>(Time::UnscaledTimePrecise() - s.shownAt);
                const Rect close(screen.x - 140, 20, 120, 50);
                if (left > 0.0f) {
                    GUI::Box(close, "Close in " + std::to_string(static_cast<int>(std::ceil(left))));
                } else if (GUI::Button(close, "Close")) {
                    Advertisement::Close();
                }
            },
            GUIContent(), backdrop);
        GuiSystem::EndOwner();
    }
};

AdModule gAdModule;
[[maybe_unused]] const bool kRegistered = (Engine::Get().AddModule(&gAdModule, 149), true);

}  // namespace

// The placement name is ignored: readiness is one flag for all placements, and none is ready
// during a show.
bool Advertisement::IsReady(const std::string&) {
    return State().ready && !State().showing;
}

void Advertisement::Show(const std::string& placementId, std::function<void(ShowResult)> resultCallback) {
    AdState& s = State();
    ++s.shows;
    // A refusal leaves the running show's fields as they are and sends Failed through the same
    // queue, so callers handle it like any other result.
    if (s.showing || !s.ready) {
        Log::Warning("Ads: " + placementId +
                     (s.showing ? " asked for while another is shown" : " is not ready"));
        if (resultCallback) s.pending.push_back({std::move(resultCallback), ShowResult::Failed});
        return;
    }
    s.showing = true;
    s.placement = placementId;
    s.callback = std::move(resultCallback);
    s.shownAt = Time::UnscaledTimePrecise();
    widgets::WidgetSystem::SetBlocked(true);
    Log::Info("Ads: showing " + placementId);
}

bool Advertisement::IsShowing() {
    return State().showing;
}
const std::string& Advertisement::ShowingPlacement() {
    return State().placement;
}

void Advertisement::Close() {
    AdState& s = State();
    Settle(s.outcome.value_or(ShowResult::Finished));
}

void Advertisement::SetReady(bool ready) {
    State().ready = ready;
}
void Advertisement::SetNextOutcome(ShowResult result) {
    State().outcome = result;
}
void Advertisement::ClearOutcome() {
    State().outcome.reset();
}
void Advertisement::SetAutoClose(float seconds) {
    State().autoClose = seconds;
}
int Advertisement::ShowCount() {
    return State().shows;
}

void Advertisement::Reset() {
    // The widgets must be unblocked before the state is replaced, since the fresh state no longer
    // knows that a show was up. Callbacks still waiting are dropped without being called.
    if (State().showing) widgets::WidgetSystem::SetBlocked(false);
    State() = AdState{};
    countdownSeconds = 1.0f;
}

const char* Advertisement::ResultName(ShowResult result) {
    switch (result) {
        case ShowResult::Failed:
            return "failed";
        case ShowResult::Skipped:
            return "skipped";
        case ShowResult::Finished:
            return "finished";
    }
    // Reached only by a value outside the enumerators.
    return "failed";
}

bool Advertisement::ResultFromName(const std::string& name, ShowResult& result) {
    // Compares with ResultName's own strings, so parsing and printing cannot drift apart; result
    // stays untouched when nothing matches.
    for (ShowResult r : {ShowResult::Failed, ShowResult::Skipped, ShowResult::Finished}) {
        if (name == ResultName(r)) {
            result = r;
            return true;
        }
    }
    return false;
}

KESTREL_REGISTER(AdManager) {
    KESTREL_FIELDS(AdManager, rewardsGiven);
    // Scripts get the variant without arguments under the plain name, because the other one needs
    // a callback.
    t.Method("ShowRewardedVideo", &AdManager::ShowRewardedVideoForScript);
    KESTREL_METHODS(AdManager, IsRewardedVideoAvailable);
}

KESTREL_STATIC_CLASS(Ads) {
    KESTREL_METHODS(Ads, ShowRewardedVideo, RewardsGiven, IsShowing);
}

AdManager* AdManager::Instance() {
    if (AdManager* m = SceneObject::FindObjectOfType<AdManager>(true)) return m;
    SceneObject* o = SceneObject::Create("AdManager");
    SceneObject::DontDestroyOnLoad(o);
    return o->AddComponent<AdManager>();
}

void AdManager::ShowRewardedVideo(std::function<void(bool)> onDone) {
    Advertisement::Show(Advertisement::kRewardedVideo, [onDone](ShowResult r) {
        if (onDone) onDone(r == ShowResult::Finished);
    });
}

void AdManager::ShowInterstitial(std::function<void(bool)> onDone) {
    Advertisement::Show(Advertisement::kInterstitial, [onDone](ShowResult r) {
        if (onDone) onDone(r == ShowResult::Finished);
    });
}

void AdManager::ShowRewardedVideoForScript() {
    // The result arrives after this call has returned, when the component may be gone; the Ref
    // lets the callback test for that before counting, which a bare `this` could not.
    Ref<AdManager> self(this);
    ShowRewardedVideo([self](bool ok) {
        if (ok && self) ++self->rewardsGiven;
    });
}

}  // namespace ads
