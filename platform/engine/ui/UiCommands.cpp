// Drive-script commands for canvas controls:
//   tap-ui PATH   taps the middle of the active canvas object at PATH (a button, a slider's spot ...)
#include <string>

#include "platform/engine/SceneObject.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/script/DriveScript.h"
#include "platform/engine/ui/RectTransform.h"

namespace ui {
namespace {

using engine::ScriptCommand;
using Status = ScriptCommand::Status;

// The lambda runs during static initialisation, which registers the command without any call from
// elsewhere.
[[maybe_unused]] const bool kRegistered = [] {
    engine::DriveScript::RegisterCommand("tap-ui", [](ScriptCommand& cmd) {
        if (cmd.args.size() != 1) return cmd.Malformed("tap-ui PATH");
        engine::SceneObject* o = engine::SceneObject::Find(cmd.args[0]);
        if (!o) return cmd.Fail("an active object at " + cmd.args[0], "none");
        const RectTransform* r = o->GetComponent<RectTransform>();
        if (!r || !r->GetCanvas())
            return cmd.Fail("a canvas control at " + cmd.args[0], "an object without one");
        // Corners 0 and 2 are opposite, so their midpoint is the centre wherever the pivot lies:
        // (100, 40) and (300, 100) give (200, 70).
        const auto corners = r->GetWorldCorners();
        const engine::Vec2 a = RectTransformUtility::WorldToScreenPoint(corners[0]);
        const engine::Vec2 b = RectTransformUtility::WorldToScreenPoint(corners[2]);
        const engine::Vec2 centre{(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f};
        // The tap goes in as touch input instead of calling the control, so it reaches the canvas
        // through UiModule and is held back while GuiSystem takes all touches. The command moves
        // on without waiting for the control to react.
        engine::Input::TouchDown(0, centre);
        engine::Input::TouchUp(0, centre);
        return Status::Next;
    });
    return true;
}();

}  // namespace
}  // namespace ui
