// Drive-script controls of the advertising and permission stand-ins:
//   ads-outcome finished|skipped|failed|none   the result of the next shows (none: the player's close)
//   ads-ready true|false                       whether placements can be shown
//   ads-auto-close SECONDS                     placeholders close by themselves (negative: never)
//   ads-close                                  closes the placeholder as the player does
//   expect-ad-showing true|false
//   permission-answer granted|denied [NAME]    the answer to requests (every permission without NAME)
#include "platform/ads/Advertisement.h"
#include "platform/engine/Format.h"
#include "platform/engine/script/DriveScript.h"
#include "platform/permissions/Permission.h"

namespace ads {
namespace {

using engine::DriveScript;
using engine::ScriptCommand;
using Status = ScriptCommand::Status;

// Takes only the exact lower-case words; "True" or "1" gives false and leaves out untouched. The
// comma expression stores the parsed value first and then returns true for success, so the word
// "false" also returns true.
bool ParseBool(const std::string& word, bool& out) {
    if (word == "true") return out = true, true;
    if (word == "false") return out = false, true;
    return false;
}

// Initialising this constant runs the lambda once during static initialisation, and the
// registrations are its side effect; the stored value itself carries no information.
[[maybe_unused]] const bool kRegistered = [] {
    DriveScript::RegisterCommand("ads-outcome", [](ScriptCommand& cmd) {
        ShowResult r;
        // Handled before the name lookup because "none" is no ShowResult: it removes the forced
        // outcome, after which a close counts as finished.
        if (cmd.args.size() == 1 && cmd.args[0] == "none") {
            Advertisement::ClearOutcome();
            return Status::Next;
        }
        if (cmd.args.size() != 1 || !Advertisement::ResultFromName(cmd.args[0], r)) {
            return cmd.Malformed("ads-outcome finished|skipped|failed|none");
        }
        Advertisement::SetNextOutcome(r);
        return Status::Next;
    });
    DriveScript::RegisterCommand("ads-ready", [](ScriptCommand& cmd) {
        bool ready = false;
        // The count is tested first, so args[0] is never read from an empty list.
        if (cmd.args.size() != 1 || !ParseBool(cmd.args[0], ready)) return cmd.Malformed("ads-ready true|false");
        Advertisement::SetReady(ready);
        return Status::Next;
    });
    DriveScript::RegisterCommand("ads-auto-close", [](ScriptCommand& cmd) {
        float seconds = 0.0f;
        if (cmd.args.size() != 1 || !engine::Format::ParseFloat(cmd.args[0], seconds)) {
            return cmd.Malformed("ads-auto-close SECONDS");
        }
        // Zero is accepted too and closes a placeholder at the next BeginFrame, since any elapsed
        // time then reaches the limit.
        Advertisement::SetAutoClose(seconds);
        return Status::Next;
    });
    DriveScript::RegisterCommand("ads-close", [](ScriptCommand& cmd) {
        // Close does nothing when no placeholder is up, so the command checks first and fails the
        // script instead of passing unnoticed.
        if (!Advertisement::IsShowing()) return cmd.Fail("an advert shown", "none");
        Advertisement::Close();
        return Status::Next;
    });
    DriveScript::RegisterCommand("expect-ad-showing", [](ScriptCommand& cmd) {
        bool want = false;
        if (cmd.args.size() != 1 || !ParseBool(cmd.args[0], want)) return cmd.Malformed("expect-ad-showing true|false");
        if (Advertisement::IsShowing() == want) return Status::Next;
        // Reports expectation and finding together: with "false" wanted and the rewarded placement
        // up, it gives "no advert shown" against "rewardedVideo shown".
        return cmd.Fail(want ? "an advert shown" : "no advert shown",
                        Advertisement::IsShowing() ? Advertisement::ShowingPlacement() + " shown" : "none shown");
    });
    DriveScript::RegisterCommand("permission-answer", [](ScriptCommand& cmd) {
        // The empty test must stay first, because the later ones read args[0]. An unknown answer
        // word is refused here, so below anything other than "granted" can only be "denied".
        if (cmd.args.empty() || cmd.args.size() > 2 || (cmd.args[0] != "granted" && cmd.args[0] != "denied")) {
            return cmd.Malformed("permission-answer granted|denied [NAME]");
        }
        const bool granted = cmd.args[0] == "granted";
        if (cmd.args.size() == 2) permissions::Permission::SetAnswer(cmd.args[1], granted);
        else permissions::Permission::SetDefaultAnswer(granted);
        return Status::Next;
    });
    return true;
}();

}  // namespace
}  // namespace ads
