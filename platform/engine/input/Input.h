#pragma once

#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/input/KeyCode.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger on the screen. Positions are in pixels from the bottom-left corner.
struct Touch {
    int fingerId = 0;
    Vec2 position{0.0f};
    Vec2 deltaPosition{0.0f};
    TouchPhase phase = TouchPhase::Began;
    int tapCount = 1;
};

// A named axis or button of the input table: keys pull it towards -1 and +1; the mouse kinds read the
// pointer's movement. A button is held while its value is above 0.5.
struct InputAxis {
    enum class Kind { Keys, MouseX, MouseY };
    std::string name;
    Kind kind = Kind::Keys;
    KeyCode negative = KeyCode::None, positive = KeyCode::None;
    KeyCode altNegative = KeyCode::None, altPositive = KeyCode::None;
    float gravity = 3.0f;      // per second back to 0
    float sensitivity = 3.0f;  // per second towards the pressed end (the mouse kinds: scale per pixel)
    bool snap = true;          // jump to 0 when the opposite end is pressed
};

enum class CursorLockMode { None, Locked, Confined };

// The state of keys, touches, the mouse, named axes and the accelerometer for the current frame. Back
// ends (SDL events, drive scripts) feed events in; BeginFrame turns them into this frame's state, so
// "pressed this frame" holds for exactly one frame. A key that goes down and up between two frames is
// down for one frame and up the next.
class Input {
public:
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    // By key name ("a", "left shift", "escape"); an unknown name logs an error once and reads false.
    static bool GetKey(const std::string& name);
    static bool GetKeyDown(const std::string& name);
    static bool GetKeyUp(const std::string& name);
    static bool AnyKey();
    static bool AnyKeyDown();

    // Smoothed value of a named axis, -1..1; an unknown name logs an error once and reads 0.
    static float GetAxis(const std::string& name);
    // Unsmoothed: -1, 0 or 1 for key axes.
    static float GetAxisRaw(const std::string& name);
    static bool GetButton(const std::string& name);
    static bool GetButtonDown(const std::string& name);
    static bool GetButtonUp(const std::string& name);
    static bool HasAxis(const std::string& name);

    static int TouchCount();
    static Touch GetTouch(int index);  // a default Touch outside 0..TouchCount()-1
    static const std::vector<Touch>& Touches();
    static bool multiTouchEnabled;

    static Vec3 MousePosition();  // pixels from the bottom-left
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);

    // The device's acceleration in g (lying flat, face up: (0, 0, -1)).
    static Vec3 Acceleration();

    // --- Feeding side (back ends and scripts) ---
    static void KeyEvent(KeyCode key, bool down);
    // Touches: the mouse is finger 0 when no real finger is down.
    static void TouchDown(int fingerId, Vec2 position);
    static void TouchMove(int fingerId, Vec2 position);
    static void TouchUp(int fingerId, Vec2 position);
    static void MouseMove(Vec2 position);
    static void MouseButton(int button, bool down);
    // Holds a named axis at a value (scripts); NaN releases it back to its keys.
    static void SetAxisValue(const std::string& name, float value);
    // A measured acceleration (a sensor or a script); it replaces the key stand-in until cleared.
    static void SetAcceleration(Vec3 g);
    static void ClearAcceleration();
    // Applies the events fed since the last frame; dt in real seconds.
    static void BeginFrame(float dt);
    // Everything released, every axis at 0, the table back to the defaults.
    static void Reset();

    // The axis table. Defaults: "Horizontal", "Vertical", "Mouse X", "Mouse Y", "Fire1", "Fire2",
    // "Jump", "Submit", "Cancel", "Vertical1", "Vertical2", "ShiftUp", "ShiftDown", "Clutch",
    // "StartEngine", "Nitro", "Siren".
    static void DefineAxis(const InputAxis& axis);
    static const InputAxis* FindAxis(const std::string& name);
    static std::vector<std::string> AxisNames();
};

class Cursor {
public:
    static CursorLockMode LockState();
    static void SetLockState(CursorLockMode mode);
    static bool Visible();
    static void SetVisible(bool visible);
};

}  // namespace engine
