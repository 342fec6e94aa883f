// Drive-script commands of the widget library:
//   tap-widget PATH   a tap (down this frame, up the next) at the centre of the widget on the object at
//                     PATH, through the touch input, so that whatever lies on top there takes it
#include "platform/engine/SceneObject.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/script/DriveScript.h"
#include "platform/widgets/Widget.h"

namespace widgets {
namespace {

using engine::DriveScript;
using engine::ScriptCommand;
using Status = ScriptCommand::Status;

[[maybe_unused]] const bool kRegistered = [] {
    DriveScript::RegisterCommand("tap-widget", [](ScriptCommand& cmd) {
        if (cmd.args.size() != 1) return cmd.Malformed("tap-widget PATH");
        engine::SceneObject* o = engine::SceneObject::Find(cmd.args[0]);
        if (!o) return cmd.Fail("an active object at " + cmd.args[0], "none");
        Widget* w = o->GetComponent<Widget>();
        if (!w) return cmd.Fail("a widget on " + cmd.args[0], "an object without one");
        const engine::Rect r = w->ScreenRect();
        const engine::Vec2 centre{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
        engine::Input::TouchDown(0, centre);
        engine::Input::TouchUp(0, centre);
        return Status::Next;
    });
    return true;
}();

}  // namespace
}  // namespace widgets
