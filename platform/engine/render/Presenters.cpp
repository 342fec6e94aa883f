// The window, offscreen and headless presenters: each starts the renderer, the sound and the input of
// its mode, and pumps SDL's events into the input state.
#include <SDL2/SDL.h>

#include <algorithm>

#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/canvas/DrawList.h"
#include "platform/engine/gui/GuiSystem.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/render/RenderSettings.h"
#include "platform/engine/render/RenderSystem.h"
#include "platform/engine/render/Window.h"

namespace engine {

namespace {

// Turns the events fed since the last frame into this frame's input state, after the drive script
// (order -1000) has fed its own.
class InputModule : public EngineModule {
public:
    void BeginFrame() override { Input::BeginFrame(Time::UnscaledDeltaTime()); }
};

class MediaPresenter : public Presenter {
public:
    explicit MediaPresenter(RenderMode mode) : mode_(mode) {}

    bool Start(const RunOptions& options) override {
        RenderOptions r;
        r.mode = mode_;
        r.width = options.width;
        r.height = options.height;
        // A headless run draws nothing: no views, no 2D geometry, and texts and pictures are recorded
        // only while a drive script reads them.
        r.gatherViews = mode_ != RenderMode::Null;
        Canvas2D::SetKeeping(mode_ != RenderMode::Null, mode_ != RenderMode::Null);
        RenderSystem::Start(r);
        if (mode_ != RenderMode::Null && !RenderSystem::Get()->DrawsPixels()) {
            // No GL here: let the application fall back to a headless run.
            RenderSystem::Stop();
            return false;
        }
        // Only a window plays sound: headless and offscreen runs keep the null back end, silent and
        // repeatable.
        AudioSystem::Start(mode_ != RenderMode::Window);
        Input::Reset();
        Engine::Get().AddModule(&input_, -500);
        if (Window::IsOpen()) {
            if (SDL_InitSubSystem(SDL_INIT_SENSOR) == 0) OpenAccelerometer();
            last_ = SDL_GetPerformanceCounter();
        }
        return true;
    }

    bool PumpEvents() override {
        if (!Window::IsOpen()) return true;
        SDL_SetRelativeMouseMode(Cursor::LockState() == CursorLockMode::Locked ? SDL_TRUE : SDL_FALSE);
        SDL_ShowCursor(Cursor::Visible() ? SDL_ENABLE : SDL_DISABLE);
        const float h = static_cast<float>(Window::Height()), w = static_cast<float>(Window::Width());
        // Window points reach the game through the picture's box (a portrait window letterboxes it).
        const auto at = [h](float x, float y) { return Screen::FromWindow({x, h - y}); };
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
                case SDL_QUIT: return false;
                case SDL_WINDOWEVENT:
                    if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) Window::OnResized();
                    break;
                case SDL_KEYDOWN:
                case SDL_KEYUP:
                    if (!e.key.repeat) Input::KeyEvent(KeyNames::FromSdl(e.key.keysym.sym), e.type == SDL_KEYDOWN);
                    break;
                case SDL_TEXTINPUT: {
                    // Typed characters go where a drive script's `type` goes: to the focused text field.
                    GuiInput next = GuiSystem::NextInput();
                    next.typed += e.text.text;
                    GuiSystem::SetNextInput(next);
                    break;
                }
                case SDL_MOUSEMOTION:
                    if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                    Input::MouseMove(at(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
                    if (mouseFinger_) Input::TouchMove(0, at(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
                    break;
                case SDL_MOUSEBUTTONDOWN:
                case SDL_MOUSEBUTTONUP: {
                    if (e.button.which == SDL_TOUCH_MOUSEID) break;
                    const int b = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
                    const bool down = e.type == SDL_MOUSEBUTTONDOWN;
                    const Vec2 p = at(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
                    Input::MouseButton(b, down);
                    // The mouse is one finger, so touch controls work on a desktop.
                    if (b == 0) {
                        if (down) Input::TouchDown(0, p), mouseFinger_ = true;
                        else if (mouseFinger_) Input::TouchUp(0, p), mouseFinger_ = false;
                    }
                    break;
                }
                case SDL_FINGERDOWN:
                case SDL_FINGERMOTION:
                case SDL_FINGERUP: {
                    const int id = static_cast<int>(e.tfinger.fingerId % 1000) + 1;
                    const Vec2 p = at(e.tfinger.x * w, e.tfinger.y * h);
                    if (e.type == SDL_FINGERDOWN) Input::TouchDown(id, p);
                    else if (e.type == SDL_FINGERMOTION) Input::TouchMove(id, p);
                    else Input::TouchUp(id, p);
                    break;
                }
                case SDL_SENSORUPDATE:
                    // m/s² along the device's axes, to g; the device's z points out of the screen.
                    Input::SetAcceleration(Vec3(e.sensor.data[0], e.sensor.data[1], e.sensor.data[2]) / -9.81f);
                    break;
                default: break;
            }
        }
        return true;
    }

    float FrameSeconds() override {
        if (mode_ != RenderMode::Window) return Application::kHeadlessFrameSeconds;
        const Uint64 now = SDL_GetPerformanceCounter();
        const float dt = static_cast<float>(now - last_) / static_cast<float>(SDL_GetPerformanceFrequency());
        last_ = now;
        return std::clamp(dt, 0.0f, 0.25f);
    }

    void Shutdown() override {
        Engine::Get().RemoveModule(&input_);
        if (sensor_) SDL_SensorClose(sensor_);
        sensor_ = nullptr;
        AudioSystem::Stop();
        RenderSystem::Stop();
        Canvas2D::SetKeeping(true, true);
    }

private:
    void OpenAccelerometer() {
        for (int i = 0; i < SDL_NumSensors(); ++i) {
            if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) {
                sensor_ = SDL_SensorOpen(i);
                if (sensor_) Log::Info("Input: accelerometer found");
                return;
            }
        }
    }

    RenderMode mode_;
    InputModule input_;
    bool mouseFinger_ = false;
    SDL_Sensor* sensor_ = nullptr;
    Uint64 last_ = 0;
};

[[maybe_unused]] const bool kRegistered = [] {
    Application::RegisterPresenter("window", [] { return std::make_unique<MediaPresenter>(RenderMode::Window); });
    Application::RegisterPresenter("offscreen", [] { return std::make_unique<MediaPresenter>(RenderMode::Offscreen); });
    Application::RegisterPresenter("headless", [] { return std::make_unique<MediaPresenter>(RenderMode::Null); });
    return true;
}();

}  // namespace

}  // namespace engine
