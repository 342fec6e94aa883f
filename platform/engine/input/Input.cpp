/*
 * Collects raw key, mouse and touch events in a queue and turns them once per frame into a state
 * that game code can poll. The feeding calls for those events only append; BeginFrame applies the
 * queue in order, works out what went down or up, rebuilds the touch list and then steps the named
 * axes from the result. Queries and feeders share one state object, reached through Ready(), which
 * fills in the default axis table when it is empty. BeginFrame therefore has to run before a
 * frame's queries, or they still see the previous frame.
 */
#include "platform/engine/input/Input.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "platform/engine/Log.h"

namespace engine {

bool Input::multiTouchEnabled = true;

namespace {

struct Event {
    enum class Kind { Key, TouchDown, TouchMove, TouchUp, MouseMove, MouseButton } kind;
    int code = 0;  // key, finger or mouse button
    // Read for Key and MouseButton events; for touches the kind alone tells down from up.
    bool down = false;
    Vec2 position{0.0f};
};

struct AxisState {
    InputAxis def;
    // Smoothed for key axes; mouse axes and script values set it equal to raw.
    float value = 0.0f;
    float raw = 0.0f;
    float held = std::nanf("");  // a script's value, NaN when none
    // Held state of the last frame and of this one; the button edges come from comparing the two.
    bool wasHeld = false, isHeld = false;
};

struct InputState {
    std::vector<Event> pending;
    // keys lasts across frames, while keysDown and keysUp are emptied at the start of each
    // BeginFrame.
    std::unordered_set<int> keys, keysDown, keysUp;
    // A copy of fingers in id order, so that touches can be read by index.
    std::vector<Touch> touches;
    std::map<int, Touch> fingers;  // real fingers by id
    // Set while a touch drives the pointer and button 0, whatever that finger's id is.
    bool mouseFinger = false;      // finger 0 stands for the mouse
    Vec2 mouse{0.0f}, mouseDelta{0.0f}, lastMouse{0.0f};
    bool mouseButtons[3] = {false, false, false}, mouseDown[3] = {}, mouseUp[3] = {};
    std::map<std::string, AxisState> axes;
    bool measured = false;
    Vec3 acceleration{0.0f, 0.0f, -1.0f};
    Vec3 standIn{0.0f, 0.0f, -1.0f};
    // Names already logged as unknown, prefixed "axis:" or "key:" so that the two kinds don't hide
    // each other.
    std::set<std::string> reported;
    CursorLockMode lock = CursorLockMode::None;
    bool cursorVisible = true;
};

// The state is built on the first call, so code that runs during static initialisation can already
// use it.
InputState& S() {
    static InputState s;
    return s;
}

void DefineDefaults(InputState& s) {
    s.axes.clear();
    auto keys = [&](const char* name, KeyCode neg, KeyCode pos, KeyCode altNeg, KeyCode altPos) {
        InputAxis a;
        a.name = name;
        a.negative = neg;
        a.positive = pos;
        a.altNegative = altNeg;
        a.altPositive = altPos;
        s.axes[name].def = a;
    };
    // With a rate of 1000 per second a press reaches 1 within one frame of a millisecond or
    // longer: at dt 0.016 the step is 16, clamped to 1. Release drops to 0 just as fast.
    auto button = [&](const char* name, KeyCode key, KeyCode alt = KeyCode::None) {
        InputAxis a;
        a.name = name;
        a.positive = key;
        a.altPositive = alt;
        a.gravity = 1000.0f;
        a.sensitivity = 1000.0f;
        s.axes[name].def = a;
    };
    keys("Horizontal", KeyCode::LeftArrow, KeyCode::RightArrow, KeyCode::A, KeyCode::D);
    keys("Vertical", KeyCode::DownArrow, KeyCode::UpArrow, KeyCode::S, KeyCode::W);
    for (auto [name, kind] : {std::pair{"Mouse X", InputAxis::Kind::MouseX}, std::pair{"Mouse Y", InputAxis::Kind::MouseY}}) {
        InputAxis a;
        a.name = name;
        a.kind = kind;
        // Scale per pixel: 20 pixels in a frame read as 2.0, since mouse axes are not clamped to
        // -1..1.
        a.sensitivity = 0.1f;
        s.axes[name].def = a;
    }
    button("Fire1", KeyCode::LeftControl, KeyCode::Mouse0);
    button("Fire2", KeyCode::LeftAlt, KeyCode::Mouse1);
    button("Jump", KeyCode::Space);
    button("Submit", KeyCode::Return, KeyCode::KeypadEnter);
    button("Cancel", KeyCode::Escape);
    button("Vertical1", KeyCode::UpArrow, KeyCode::W);
    button("Vertical2", KeyCode::DownArrow, KeyCode::S);
    button("ShiftUp", KeyCode::PageUp);
    button("ShiftDown", KeyCode::PageDown);
    button("Clutch", KeyCode::C);
    button("StartEngine", KeyCode::I);
    button("Nitro", KeyCode::N);
    button("Siren", KeyCode::H);
}

InputState& Ready() {
    InputState& s = S();
    if (s.axes.empty()) DefineDefaults(s);
    return s;
}

// Mouse codes are looked up in mouseButtons because MouseButton events never enter keys. None
// returns early so that an axis's unset alternate keys count as released.
bool Pressed(const InputState& s, KeyCode k) {
    if (k == KeyCode::None) return false;
    const int c = static_cast<int>(k);
    if (c >= static_cast<int>(KeyCode::Mouse0) && c <= static_cast<int>(KeyCode::Mouse2))
        return s.mouseButtons[c - static_cast<int>(KeyCode::Mouse0)];
    return s.keys.count(c) != 0;
}

// Logs an unknown name once, then stays quiet, so a query repeated every frame doesn't flood the
// log. HasAxis tests a name without logging.
AxisState* Axis(InputState& s, const std::string& name) {
    auto it = s.axes.find(name);
    if (it != s.axes.end()) return &it->second;
    if (s.reported.insert("axis:" + name).second) Log::Error("Input: no axis or button named \"" + name + "\"");
    return nullptr;
}

// An unknown name yields None, which the key queries read as not pressed because KeyEvent never
// queues None.
KeyCode KeyOf(InputState& s, const std::string& name) {
    const KeyCode k = KeyNames::FromName(name);
    if (k == KeyCode::None && s.reported.insert("key:" + name).second)
        Log::Error("Input: no key named \"" + name + "\"");
    return k;
}

// An index is not a finger id and can shift: fingers 2 and 5 sit at 0 and 1, and once 2 is gone, 5
// moves to 0.
void RebuildTouches(InputState& s) {
    std::vector<Touch> list;
    for (auto& [id, t] : s.fingers) list.push_back(t);
    s.touches = std::move(list);
}

}  // namespace

bool Input::GetKey(KeyCode key) { return Pressed(Ready(), key); }
bool Input::GetKeyDown(KeyCode key) {
    const int c = static_cast<int>(key);
    InputState& s = Ready();
    if (c >= static_cast<int>(KeyCode::Mouse0) && c <= static_cast<int>(KeyCode::Mouse2))
        return s.mouseDown[c - static_cast<int>(KeyCode::Mouse0)];
    return s.keysDown.count(c) != 0;
}
bool Input::GetKeyUp(KeyCode key) {
    const int c = static_cast<int>(key);
    InputState& s = Ready();
    if (c >= static_cast<int>(KeyCode::Mouse0) && c <= static_cast<int>(KeyCode::Mouse2))
        return s.mouseUp[c - static_cast<int>(KeyCode::Mouse0)];
    return s.keysUp.count(c) != 0;
}
bool Input::GetKey(const std::string& name) { return GetKey(KeyOf(Ready(), name)); }
bool Input::GetKeyDown(const std::string& name) { return GetKeyDown(KeyOf(Ready(), name)); }
bool Input::GetKeyUp(const std::string& name) { return GetKeyUp(KeyOf(Ready(), name)); }
// A touch counts too, since the first finger presses mouse button 0.
bool Input::AnyKey() {
    const InputState& s = Ready();
    return !s.keys.empty() || s.mouseButtons[0] || s.mouseButtons[1] || s.mouseButtons[2];
}
bool Input::AnyKeyDown() {
    const InputState& s = Ready();
    return !s.keysDown.empty() || s.mouseDown[0] || s.mouseDown[1] || s.mouseDown[2];
}

float Input::GetAxis(const std::string& name) {
    AxisState* a = Axis(Ready(), name);
    return a ? a->value : 0.0f;
}
float Input::GetAxisRaw(const std::string& name) {
    AxisState* a = Axis(Ready(), name);
    return a ? a->raw : 0.0f;
}
bool Input::GetButton(const std::string& name) {
    AxisState* a = Axis(Ready(), name);
    return a && a->isHeld;
}
// Compares whole frames. A key released and pressed again within one batch sets both of its key
// edges, yet the button stays held and reports neither.
bool Input::GetButtonDown(const std::string& name) {
    AxisState* a = Axis(Ready(), name);
    return a && a->isHeld && !a->wasHeld;
}
bool Input::GetButtonUp(const std::string& name) {
    AxisState* a = Axis(Ready(), name);
    return a && !a->isHeld && a->wasHeld;
}
bool Input::HasAxis(const std::string& name) { return Ready().axes.count(name) != 0; }

int Input::TouchCount() { return static_cast<int>(Ready().touches.size()); }
Touch Input::GetTouch(int index) {
    const InputState& s = Ready();
    if (index < 0 || index >= static_cast<int>(s.touches.size())) return Touch{};
    return s.touches[index];
}
// The reference points into the shared state and its contents change at the next BeginFrame; copy
// the list to keep it longer.
const std::vector<Touch>& Input::Touches() { return Ready().touches; }

Vec3 Input::MousePosition() { return Vec3(Ready().mouse, 0.0f); }
bool Input::GetMouseButton(int b) { return b >= 0 && b < 3 && Ready().mouseButtons[b]; }
bool Input::GetMouseButtonDown(int b) { return b >= 0 && b < 3 && Ready().mouseDown[b]; }
bool Input::GetMouseButtonUp(int b) { return b >= 0 && b < 3 && Ready().mouseUp[b]; }

Vec3 Input::Acceleration() {
    const InputState& s = Ready();
    // BeginFrame keeps standIn up to date even while a measurement is in force, so clearing the
    // measurement takes effect at once.
    return s.measured ? s.acceleration : s.standIn;
}

void Input::KeyEvent(KeyCode key, bool down) {
    if (key == KeyCode::None) return;
    Ready().pending.push_back({Event::Kind::Key, static_cast<int>(key), down, {}});
}
void Input::TouchDown(int id, Vec2 p) { Ready().pending.push_back({Event::Kind::TouchDown, id, true, p}); }
void Input::TouchMove(int id, Vec2 p) { Ready().pending.push_back({Event::Kind::TouchMove, id, true, p}); }
void Input::TouchUp(int id, Vec2 p) { Ready().pending.push_back({Event::Kind::TouchUp, id, false, p}); }
void Input::MouseMove(Vec2 p) { Ready().pending.push_back({Event::Kind::MouseMove, 0, false, p}); }
void Input::MouseButton(int b, bool down) {
    // BeginFrame indexes three-element arrays with this number, so other buttons must not enter
    // the queue.
    if (b < 0 || b > 2) return;
    Ready().pending.push_back({Event::Kind::MouseButton, b, down, {}});
}

// Takes effect at the next BeginFrame and stays until changed, released or reset. A value of 2 is
// held as 1; NaN bypasses the clamp because it means release.
void Input::SetAxisValue(const std::string& name, float value) {
    AxisState* a = Axis(Ready(), name);
    if (a) a->held = std::isnan(value) ? value : std::clamp(value, -1.0f, 1.0f);
}

void Input::SetAcceleration(Vec3 g) {
    InputState& s = Ready();
    s.measured = true;
    s.acceleration = g;
}
void Input::ClearAcceleration() { Ready().measured = false; }

void Input::BeginFrame(float dt) {
    InputState& s = Ready();
    s.keysDown.clear();
    s.keysUp.clear();
    for (int b = 0; b < 3; ++b) s.mouseDown[b] = s.mouseUp[b] = false;
    // Fingers that ended last frame are gone; the rest are stationary until they move.
    for (auto it = s.fingers.begin(); it != s.fingers.end();) {
        if (it->second.phase == TouchPhase::Ended || it->second.phase == TouchPhase::Canceled) {
            it = s.fingers.erase(it);
        } else {
            it->second.phase = TouchPhase::Stationary;
            it->second.deltaPosition = Vec2(0.0f);
            ++it;
        }
    }
    // Buttons are stored as 1000 + number, so that button 0 isn't mistaken for key code 0.
    std::unordered_set<int> wentDown, fingersBegan;
    // Counts the applied events. The first one held back stops the loop, and everything after it
    // waits too, which keeps the order: A down, A up, B down gives A down in this frame, then A up
    // and B down in the next.
    size_t used = 0;
    for (; used < s.pending.size(); ++used) {
        const Event& e = s.pending[used];
        // An up right after its own down in the same batch waits for the next frame.
        if (e.kind == Event::Kind::Key && !e.down && wentDown.count(e.code)) break;
        if (e.kind == Event::Kind::MouseButton && !e.down && wentDown.count(1000 + e.code)) break;
        if (e.kind == Event::Kind::TouchUp && fingersBegan.count(e.code)) break;
        switch (e.kind) {
            case Event::Kind::Key:
                if (e.down) {
                    // A repeated down for a key already held inserts nothing, so key repeat makes
                    // no new edge and doesn't delay a following up.
                    if (s.keys.insert(e.code).second) s.keysDown.insert(e.code), wentDown.insert(e.code);
                } else if (s.keys.erase(e.code)) {
                    s.keysUp.insert(e.code);
                }
                break;
            case Event::Kind::MouseButton:
                if (e.down && !s.mouseButtons[e.code]) {
                    s.mouseButtons[e.code] = true;
                    s.mouseDown[e.code] = true;
                    wentDown.insert(1000 + e.code);
                } else if (!e.down && s.mouseButtons[e.code]) {
                    s.mouseButtons[e.code] = false;
                    s.mouseUp[e.code] = true;
                }
                break;
            case Event::Kind::MouseMove: s.mouse = e.position; break;
            case Event::Kind::TouchDown: {
                Touch t;
                t.fingerId = e.code;
                t.position = e.position;
                t.phase = TouchPhase::Began;
                // A down for an id that is still listed replaces the old entry.
                s.fingers[e.code] = t;
                fingersBegan.insert(e.code);
                // The first finger also works the mouse, so pointer code sees taps.
                if (s.fingers.size() == 1) {
                    s.mouse = e.position;
                    // Marks button 0 as gone down in this batch, so a mouse-button up that follows
                    // also waits a frame.
                    if (!s.mouseButtons[0]) s.mouseButtons[0] = s.mouseDown[0] = true, wentDown.insert(1000);
                    s.mouseFinger = true;
                }
                break;
            }
            case Event::Kind::TouchMove: {
                auto it = s.fingers.find(e.code);
                if (it == s.fingers.end()) break;
                // Several moves in a frame add up: 10 to 14 to 20 gives a delta of 10.
                it->second.deltaPosition += e.position - it->second.position;
                it->second.position = e.position;
                // Began is kept even if the finger moves in the same frame, so readers don't miss
                // the start of the touch.
                if (it->second.phase != TouchPhase::Began) it->second.phase = TouchPhase::Moved;
                // The map is ordered, so the finger with the lowest id steers the pointer.
                if (s.mouseFinger && s.fingers.begin()->first == e.code) s.mouse = e.position;
                break;
            }
            case Event::Kind::TouchUp: {
                auto it = s.fingers.find(e.code);
                if (it == s.fingers.end()) break;
                it->second.deltaPosition += e.position - it->second.position;
                it->second.position = e.position;
                // The finger stays listed as Ended for this frame; the next BeginFrame removes it.
                it->second.phase = TouchPhase::Ended;
                bool anyLeft = false;
                // Ended fingers are still in the map, so the phases have to be checked rather than
                // the size. The mouse button is released only when the last finger lifts.
                for (auto& [id, t] : s.fingers) anyLeft |= t.phase != TouchPhase::Ended;
                if (s.mouseFinger && !anyLeft) {
                    s.mouse = e.position;
                    if (s.mouseButtons[0]) s.mouseButtons[0] = false, s.mouseUp[0] = true;
                    s.mouseFinger = false;
                }
                break;
            }
        }
    }
    s.pending.erase(s.pending.begin(), s.pending.begin() + static_cast<long>(used));
    RebuildTouches(s);
    // Net movement of the frame: 5 pixels out and 5 back give 0.
    s.mouseDelta = s.mouse - s.lastMouse;
    s.lastMouse = s.mouse;

    for (auto& [name, a] : s.axes) {
        // Must come before isHeld is recomputed below, or no button edge would ever show.
        a.wasHeld = a.isHeld;
        const InputAxis& d = a.def;
        if (!std::isnan(a.held)) {
            a.raw = a.value = a.held;
        } else if (d.kind == InputAxis::Kind::MouseX || d.kind == InputAxis::Kind::MouseY) {
            const float delta = d.kind == InputAxis::Kind::MouseX ? s.mouseDelta.x : s.mouseDelta.y;
            a.raw = a.value = delta * d.sensitivity;
        } else {
            const bool pos = Pressed(s, d.positive) || Pressed(s, d.altPositive);
            const bool neg = Pressed(s, d.negative) || Pressed(s, d.altNegative);
            // Opposite keys cancel to 0, and the value then falls back by gravity.
            const float target = static_cast<float>(pos) - static_cast<float>(neg);
            a.raw = target;
            if (target != 0.0f) {
                // With value 0.6, target -1, sensitivity 3 and dt 0.1, snap gives -0.3; without it
                // the value would only come down to 0.3.
                if (d.snap && a.value * target < 0.0f) a.value = 0.0f;
                a.value = std::clamp(a.value + target * d.sensitivity * dt, -1.0f, 1.0f);
                if ((target > 0.0f && a.value > target) || (target < 0.0f && a.value < target)) a.value = target;
            } else {
                const float step = d.gravity * dt;
                // A value within one step of 0 lands on it exactly; otherwise 0.02 with a step of
                // 0.05 would overshoot to -0.03 and keep swinging.
                a.value = std::fabs(a.value) <= step ? 0.0f : a.value - std::copysign(step, a.value);
            }
        }
        // Uses raw, so smoothing doesn't delay a button. The negative end never counts as held,
        // nor does exactly 0.5.
        a.isHeld = a.raw > 0.5f;
    }

    // Without a sensor the steering keys tilt the device: up to 0.5 g sideways.
    const float tilt = s.axes.count("Horizontal") ? s.axes["Horizontal"].value : 0.0f;
    // z is chosen to keep the length at 1 g: full tilt gives about (0.5, 0, -0.866), no tilt (0,
    // 0, -1).
    s.standIn = Vec3(0.5f * tilt, 0.0f, -std::sqrt(1.0f - 0.25f * tilt * tilt));
}

// Also drops queued events, script-held axes, the measured acceleration and the record of logged
// names. Cursor lock and visibility are carried over.
void Input::Reset() {
    InputState& s = S();
    const CursorLockMode lock = s.lock;
    const bool visible = s.cursorVisible;
    s = InputState{};
    s.lock = lock;
    s.cursorVisible = visible;
    DefineDefaults(s);
}

void Input::DefineAxis(const InputAxis& axis) {
    if (axis.name.empty()) {
        Log::Error("Input: an axis needs a name");
        return;
    }
    // Redefining an existing axis also clears its value, held state and script value.
    AxisState& a = Ready().axes[axis.name];
    a = AxisState{};
    a.def = axis;
}

// The pointer stays valid while other axes are added, as map nodes don't move, but not past Reset.
// DefineAxis on the same name changes the pointed-to definition in place.
const InputAxis* Input::FindAxis(const std::string& name) {
    InputState& s = Ready();
    auto it = s.axes.find(name);
    return it == s.axes.end() ? nullptr : &it->second.def;
}

std::vector<std::string> Input::AxisNames() {
    std::vector<std::string> names;
    for (auto& [name, a] : Ready().axes) names.push_back(name);
    return names;
}

// The cursor calls use S() directly, as they need no axis table; they just store and return the
// settings.
CursorLockMode Cursor::LockState() { return S().lock; }
void Cursor::SetLockState(CursorLockMode mode) { S().lock = mode; }
bool Cursor::Visible() { return S().cursorVisible; }
void Cursor::SetVisible(bool visible) { S().cursorVisible = visible; }

}  // namespace engine
