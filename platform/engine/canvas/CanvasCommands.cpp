// Drive-script commands that read what the player sees:
//   expect-text PATH TEXT      a text drawn visibly in the last frame under PATH ("*": anywhere) reads TEXT
//   expect-no-text PATH TEXT   no such text was drawn visibly
//   type TEXT                  characters typed into the focused GUI text field
//   print-texts                every text of the last frame, with its path (for writing scripts)
#include <string>

#include "platform/engine/canvas/DrawList.h"
#include "platform/engine/gui/GuiSystem.h"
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
    DriveScript::RegisterCommand("type", [](ScriptCommand& cmd) {
        if (cmd.args.size() != 1) return cmd.Malformed("type TEXT");
        GuiInput next = GuiSystem::NextInput();
        next.typed += cmd.args[0];
        GuiSystem::SetNextInput(next);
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
