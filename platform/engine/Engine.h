#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

class Scene;

// A platform layer's hook into the frame (physics, input, rendering, audio, GUI, scripts).
class EngineModule {
public:
    virtual ~EngineModule() = default;
    virtual void BeginFrame() {}         // input and script commands, before anything else
    virtual void FixedStep(float) {}     // physics
    virtual void AfterFixedStep() {}     // triggers and contacts
    virtual void Render() {}             // after LateUpdate
    virtual void BeginGui() {}           // around the components' OnGUI
    virtual void GuiCallback(class Component*) {}  // just before one component's OnGUI
    virtual void EndGui() {}
    virtual void EndFrame() {}           // after deferred destruction and scene loads
    virtual void SceneUnloaded() {}      // the old scene is gone, the new one not built yet
    virtual void SceneLoaded() {}        // the new scene is built and awake
};

// The frame loop. Order per frame: BeginFrame; pending Starts; fixed steps (physics, FixedUpdate,
// triggers and contacts) for the game time that passed; routines, timers and delayed destroys; pending
// Starts; Update; LateUpdate; Render; routines waiting for the end of the frame; OnGUI; deferred
// destruction and scene load; EndFrame; preference commit.
class Engine {
public:
    static Engine& Get();

    // Modules run in ascending order; equal orders in the order they were added.
    void AddModule(EngineModule* module, int order = 0);
    void RemoveModule(EngineModule* module);
    template <class T>
    T* FindModule() const {
        for (const auto& m : modules_) {
            if (auto* t = dynamic_cast<T*>(m.module)) return t;
        }
        return nullptr;
    }

    // One frame of realSeconds (headless runs pass a fixed value).
    void Frame(float realSeconds);
    Scene& CurrentScene();
    // Replaces the scene now (used by the scene manager at the end of a frame).
    void SwapScene(std::unique_ptr<Scene> next);
    void NotifySceneUnloaded();
    void NotifySceneLoaded();

    void RequestQuit(int exitCode = 0);
    bool QuitRequested() const { return quit_; }
    // True while a frame runs (before its scene load).
    bool InFrame() const { return inFrame_; }
    int ExitCode() const { return exitCode_; }
    // Drops the scene and resets time (tests).
    void Reset();

private:
    Engine();
    struct Entry {
        EngineModule* module;
        int order;
    };
    std::vector<Entry> modules_;
    std::unique_ptr<Scene> scene_;
    bool quit_ = false;
    bool inFrame_ = false;
    int exitCode_ = 0;
};

}  // namespace engine
