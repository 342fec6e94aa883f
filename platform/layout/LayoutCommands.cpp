// Drive-script commands of the layout check:
//   expect-layout-clear [PATH REASON]...   the screen as drawn passes the layout check; each PATH with its
//                                          REASON is a finding let through on purpose (see LayoutException)
//   print-layout                           every text and control the check reads, with its rectangle, and
//                                          what the check finds (without failing)
// Both lay the screen out as it stands (texts measured, headless too). Headless they run no frame, so a
// script's timing stays as it was; with a picture (offscreen, a window) they first let one frame be drawn
// measured, so that the contrast is read against that very picture, glyph by glyph, the immediate-mode
// windows' words too.
#include <cstdio>
#include <string>

#include "platform/engine/canvas/DrawList.h"
#include "platform/engine/render/RenderSystem.h"
#include "platform/engine/script/DriveScript.h"
#include "platform/layout/LayoutCheck.h"

namespace layout {
namespace {

using engine::ScriptCommand;
using Status = ScriptCommand::Status;

std::string RectText(const engine::Rect& r) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.0f, %.0f) %.0f x %.0f", r.x, r.y, r.width, r.height);
    return buf;
}

// False while the command waits for its measured frame (a run with a picture: the first call asks for it).
bool FrameMeasured(ScriptCommand& cmd) {
    const engine::RenderSystem* render = engine::RenderSystem::Get();
    if (!render || !render->DrawsPixels()) return true;
    if (cmd.calls == 0) {
        cmd.state = engine::Canvas2D::Measuring();
        engine::Canvas2D::SetMeasuring(true);
        return false;
    }
    engine::Canvas2D::SetMeasuring(cmd.state.get<bool>());
    return true;
}

[[maybe_unused]] const bool kRegistered = [] {
    engine::DriveScript::RegisterCommand("expect-layout-clear", [](ScriptCommand& cmd) {
        if (cmd.args.size() % 2 != 0) return cmd.Malformed("expect-layout-clear [PATH REASON]...");
        if (!FrameMeasured(cmd)) return Status::Yield;
        std::vector<LayoutException> exceptions;
        for (size_t i = 0; i + 1 < cmd.args.size(); i += 2) exceptions.push_back({cmd.args[i], cmd.args[i + 1]});
        const std::vector<LayoutFinding> found = LayoutCheck::CheckPresented(exceptions);
        if (found.empty()) return Status::Next;
        return cmd.Fail("a clear layout", std::to_string(found.size()) + " findings:\n" + LayoutCheck::Report(found));
    });
    engine::DriveScript::RegisterCommand("print-layout", [](ScriptCommand& cmd) {
        if (!FrameMeasured(cmd)) return Status::Yield;
        const LayoutFrame frame = LayoutCheck::GatherNow();
        for (const engine::DrawnItem& t : frame.items) {
            if (t.kind != engine::DrawnKind::Text || !t.visible) continue;
            engine::DriveScript::Print("text\t" + t.path + "\t" + t.text + "\t" + RectText(t.inked));
        }
        for (const LayoutControl& c : frame.controls) {
            engine::DriveScript::Print("control\t" + c.path + "\t" + RectText(c.reachable));
        }
        for (const LayoutFinding& f : LayoutCheck::CheckPresented()) engine::DriveScript::Print("finding\t" + f.Describe());
        return Status::Next;
    });
    return true;
}();

}  // namespace
}  // namespace layout
