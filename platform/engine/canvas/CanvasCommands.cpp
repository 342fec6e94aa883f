// Drive-script commands that read what the player sees:
//   expect-text PATH TEXT      a text drawn visibly in the last frame under PATH ("*": anywhere) reads TEXT
//   expect-no-text PATH TEXT   no such text was drawn visibly
//   wait-for-text SECONDS PATH TEXT
//                              waits until such a text is drawn, failing after SECONDS of unscaled time
//                              (for a screen that shows it after an animation of its own timing)
//   type TEXT                  characters typed into the focused GUI text field
//   print-texts                every text of the last frame, with its path (for writing scripts)
//   tap-gui WINDOW TEXT        taps the immediate-mode control reading TEXT in the window titled WINDOW
//                              ("*": any window or none); TEXT "#N" is the window's N-th button, counted
//                              from 0, for picture buttons without a caption
#include <string>

#include "platform/engine/Format.h"
#include "platform/engine/Time.h"
#include "platform/engine/canvas/DrawList.h"
#include "platform/engine/gui/GuiSystem.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/script/DriveScript.h"

namespace engine {
namespace {

using Status = ScriptCommand::Status;

bool Shows(const std::string& path, const std::string& text) {
    for (const DrawnItem* item : Canvas2D::Presented().TextsAt(path)) {
        if (item->visible && DriveScript::SameText(text, item->text)) return true;
    }
    return false;
}

// What was there: the texts at the path, or every path when none is drawn there.
// The control of the last GUI pass that tap-gui names; none when there is none.
const GuiRecord* GuiControlNamed(const std::string& window, const std::string& text) {
    int index = -1;
    if (text.size() > 1 && text[0] == '#') {
        try {
            index = std::stoi(text.substr(1));
        } catch (...) {
            return nullptr;
        }
    }
    int buttons = 0;
    const GuiRecord* other = nullptr;  // a label of that text, when no control has it
    for (const GuiRecord& r : GuiSystem::Recorded()) {
        if (window != "*" && r.window != window) continue;
        const bool control = r.kind == GuiControl::Button || r.kind == GuiControl::RepeatButton ||
                             r.kind == GuiControl::Toggle || r.kind == GuiControl::TextField;
        if (index >= 0) {
            if (r.kind == GuiControl::Button && buttons++ == index) return &r;
        } else if (r.text == text && control) {
            return &r;
        } else if (r.text == text && r.kind != GuiControl::Window && !other) {
            other = &r;
        }
    }
    return other;
}

std::string Seen(const std::string& path) {
    std::string out;
    const auto at = Canvas2D::Presented().TextsAt(path);
    for (const DrawnItem* item : at.empty() ? Canvas2D::Presented().TextsAt("*") : at) {
        if (!out.empty()) out += ", ";
        if (at.empty()) out += item->path + ": ";
        out += "\"" + item->text + "\"" + (item->visible ? "" : " (hidden)");
    }
    return out.empty() ? "no text at all" : (at.empty() ? "nothing at " + path + "; drawn: " + out : out);
}

[[maybe_unused]] const bool kRegistered = [] {
    DriveScript::RegisterCommand("expect-text", [](ScriptCommand& cmd) {
        if (cmd.args.size() != 2) return cmd.Malformed("expect-text PATH TEXT");
        if (Shows(cmd.args[0], cmd.args[1])) return Status::Next;
        return cmd.Fail("\"" + cmd.args[1] + "\" shown at " + cmd.args[0], Seen(cmd.args[0]));
    });
    DriveScript::RegisterCommand("expect-no-text", [](ScriptCommand& cmd) {
        if (cmd.args.size() != 2) return cmd.Malformed("expect-no-text PATH TEXT");
        if (!Shows(cmd.args[0], cmd.args[1])) return Status::Next;
        return cmd.Fail("no \"" + cmd.args[1] + "\" shown at " + cmd.args[0], Seen(cmd.args[0]));
    });
    DriveScript::RegisterCommand("wait-for-text", [](ScriptCommand& cmd) {
        float seconds = 0.0f;
        if (cmd.args.size() != 3 || !Format::ParseFloat(cmd.args[0], seconds) || !(seconds >= 0.0f))
            return cmd.Malformed("wait-for-text SECONDS PATH TEXT");
        if (cmd.calls == 0) cmd.state = Time::UnscaledTimePrecise() + seconds;
        if (Shows(cmd.args[1], cmd.args[2])) return Status::Next;
        if (Time::UnscaledTimePrecise() > cmd.state.get<double>())
            return cmd.Fail("\"" + cmd.args[2] + "\" shown at " + cmd.args[1] + " within " + cmd.args[0] + " s",
                            Seen(cmd.args[1]));
        return Status::Yield;
    });
    DriveScript::RegisterCommand("type", [](ScriptCommand& cmd) {
        if (cmd.args.size() != 1) return cmd.Malformed("type TEXT");
        GuiInput next = GuiSystem::NextInput();
        next.typed += cmd.args[0];
        GuiSystem::SetNextInput(next);
        return Status::Next;
    });
    DriveScript::RegisterCommand("tap-gui", [](ScriptCommand& cmd) {
        if (cmd.args.size() != 2) return cmd.Malformed("tap-gui WINDOW TEXT");
        const GuiRecord* r = GuiControlNamed(cmd.args[0], cmd.args[1]);
        if (!r)
            return cmd.Fail("a control \"" + cmd.args[1] + "\" in window " + cmd.args[0],
                            "none in the last pass");
        // GUI pixels count from the top, touches from the bottom.
        const Vec2 c = r->rect.Center();
        const Vec2 at{c.x, Canvas2D::ScreenSize().y - c.y};
        Input::TouchDown(0, at);
        Input::TouchUp(0, at);
        return Status::Next;
    });
    DriveScript::RegisterCommand("print-texts", [](ScriptCommand&) {
        for (const DrawnItem* item : Canvas2D::Presented().TextsAt("*")) {
            DriveScript::Print(item->path + "\t" + item->text + (item->visible ? "" : "\t(hidden)"));
        }
        return Status::Next;
    });
    return true;
}();

}  // namespace
}  // namespace engine
