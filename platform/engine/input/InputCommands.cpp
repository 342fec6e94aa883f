// Drive-script commands that play input and take screenshots: tap X Y, touch-down/move/up ID X Y,
// key-down KEY, key-up KEY, axis NAME VALUE, tilt X Y Z, screenshot FILE. Positions are pixels from the
// bottom-left corner of the screen; tap-window X Y counts them from the window's bottom-left corner and
// reaches the game as a click of the system would, through the picture's box in the window.
#include <cmath>

#include "platform/engine/Format.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/render/RenderSettings.h"
#include "platform/engine/render/RenderSystem.h"
#include "platform/engine/render/Window.h"
#include "platform/engine/script/DriveScript.h"

namespace engine {

namespace {

using Status = ScriptCommand::Status;

bool Floats(const ScriptCommand& cmd, size_t from, size_t count, float* out) {
    if (cmd.args.size() != from + count) return false;
    for (size_t i = 0; i < count; ++i)
        if (!Format::ParseFloat(cmd.args[from + i], out[i]) || !std::isfinite(out[i])) return false;
    return true;
}

DriveScript::Handler TouchCommand(const char* usage, void (*feed)(int, Vec2)) {
    return [usage, feed](ScriptCommand& cmd) {
        int id = 0;
        float xy[2];
        if (cmd.args.size() != 3 || !Format::ParseInt(cmd.args[0], id) || id < 0 || !Floats(cmd, 1, 2, xy))
            return cmd.Malformed(usage);
        feed(id, {xy[0], xy[1]});
        return Status::Next;
    };
}

DriveScript::Handler KeyCommand(bool down) {
    return [down](ScriptCommand& cmd) {
        if (cmd.args.size() != 1) return cmd.Malformed(down ? "key-down KEY" : "key-up KEY");
        const KeyCode key = KeyNames::FromName(cmd.args[0]);
        if (key == KeyCode::None) return cmd.Malformed("no key named \"" + cmd.args[0] + "\"");
        Input::KeyEvent(key, down);
        return Status::Next;
    };
}

[[maybe_unused]] const bool kRegistered = [] {
    DriveScript::RegisterCommand("tap", [](ScriptCommand& cmd) {
        float xy[2];
        if (!Floats(cmd, 0, 2, xy)) return cmd.Malformed("tap X Y");
        // Down this frame, up the next: the input state holds the up back by itself.
        Input::TouchDown(0, {xy[0], xy[1]});
        Input::TouchUp(0, {xy[0], xy[1]});
        return Status::Next;
    });
    DriveScript::RegisterCommand("tap-window", [](ScriptCommand& cmd) {
        float xy[2];
        if (!Floats(cmd, 0, 2, xy)) return cmd.Malformed("tap-window X Y");
        // With a window the click goes through the system's event queue and the input pump; without
        // one it is mapped here the same way.
        if (Window::QueueClick(static_cast<int>(xy[0]), Screen::WindowHeight() - static_cast<int>(xy[1])))
            return Status::Next;
        const Vec2 p = Screen::FromWindow({xy[0], xy[1]});
        Input::TouchDown(0, p);
        Input::TouchUp(0, p);
        return Status::Next;
    });
    DriveScript::RegisterCommand("touch-down", TouchCommand("touch-down ID X Y", &Input::TouchDown));
    DriveScript::RegisterCommand("touch-move", TouchCommand("touch-move ID X Y", &Input::TouchMove));
    DriveScript::RegisterCommand("touch-up", TouchCommand("touch-up ID X Y", &Input::TouchUp));
    DriveScript::RegisterCommand("key-down", KeyCommand(true));
    DriveScript::RegisterCommand("key-up", KeyCommand(false));
    DriveScript::RegisterCommand("axis", [](ScriptCommand& cmd) {
        float v = 0.0f;
        if (cmd.args.size() != 2) return cmd.Malformed("axis NAME VALUE (VALUE a number, or \"release\")");
        if (!Input::HasAxis(cmd.args[0])) return cmd.Malformed("no axis or button named \"" + cmd.args[0] + "\"");
        if (cmd.args[1] == "release") {
            Input::SetAxisValue(cmd.args[0], std::nanf(""));
        } else if (Floats(cmd, 1, 1, &v)) {
            Input::SetAxisValue(cmd.args[0], v);
        } else {
            return cmd.Malformed("axis NAME VALUE (VALUE a number, or \"release\")");
        }
        return Status::Next;
    });
    DriveScript::RegisterCommand("tilt", [](ScriptCommand& cmd) {
        float g[3];
        if (!Floats(cmd, 0, 3, g)) return cmd.Malformed("tilt X Y Z (in g)");
        Input::SetAcceleration({g[0], g[1], g[2]});
        return Status::Next;
    });
    DriveScript::RegisterCommand("screenshot", [](ScriptCommand& cmd) {
        if (cmd.args.size() != 1) return cmd.Malformed("screenshot FILE");
        RenderSystem* r = RenderSystem::Get();
        if (!r || !r->DrawsPixels()) return cmd.Fail("a rendered frame to save", "no pixels in this mode (use --offscreen)");
        // The first frame has not been drawn yet when a script starts; wait for one.
        if (cmd.calls == 0 && r->Backend().Stats().frames == 0) return Status::Yield;
        if (!r->Screenshot(cmd.args[0])) return cmd.Fail("a PNG written to " + cmd.args[0], "it could not be written");
        return Status::Next;
    });
    return true;
}();

}  // namespace

}  // namespace engine
