/*
 * Runs the game loop through one process-wide Engine, which owns the current scene and keeps raw
 * pointers to modules sorted by order. Frame moves the clock, modules and scene through a fixed
 * sequence. Modules aren't owned, so each must be removed before it is destroyed.
 */
#include "platform/engine/Engine.h"

#include <algorithm>

#include "platform/engine/Component.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"

namespace engine {

Engine& Engine::Get() {
    static Engine engine;
    return engine;
}

Engine::Engine() : scene_(std::make_unique<Scene>()) { Scene::SetCurrent(scene_.get()); }

void Engine::AddModule(EngineModule* module, int order) {
    // Adding a module again moves it to its new order instead of running it twice.
    RemoveModule(module);
    // upper_bound lands after equal orders: adding order 0 to modules at 0 and 10 inserts at index
    // 1.
    auto it = std::upper_bound(modules_.begin(), modules_.end(), order,
                               [](int o, const Entry& e) { return o < e.order; });
    modules_.insert(it, Entry{module, order});
}

void Engine::RemoveModule(EngineModule* module) {
    modules_.erase(std::remove_if(modules_.begin(), modules_.end(), [&](const Entry& e) { return e.module == module; }),
                   modules_.end());
}

Scene& Engine::CurrentScene() { return *scene_; }

void Engine::SwapScene(std::unique_ptr<Scene> next) {
    scene_ = std::move(next);
    Scene::SetCurrent(scene_.get());
}

void Engine::NotifySceneUnloaded() {
    const auto modules = modules_;
    for (const Entry& e : modules) e.module->SceneUnloaded();
}

void Engine::NotifySceneLoaded() {
    const auto modules = modules_;
    for (const Entry& e : modules) e.module->SceneLoaded();
}

// A module removed during the frame still gets its remaining calls from the copy, so it must stay
// alive until Frame returns.
void Engine::Frame(float realSeconds) {
    // Modules may add or remove modules; walk a copy.
    const auto modules = modules_;
    inFrame_ = true;
    Time::BeginFrame(realSeconds);
    for (const Entry& e : modules) e.module->BeginFrame();
    Scene* scene = scene_.get();
    scene->RunPendingStarts();

    const float step = Time::FixedDeltaTime();
    // Fixed steps cover the game time that passed; the bound keeps a slow frame from spiralling.
    int steps = 0;
    // With a maximum of 0.5 s and a step of 0.125 s this allows 4 + 1 = 5 steps.
    const int maxSteps = static_cast<int>(Time::MaximumDeltaTime() / step) + 1;
    // The small tolerance keeps rounding in the accumulated times from delaying a step that is
    // due.
    while (Time::FixedTimePrecise() + step <= Time::NowPrecise() + 1e-7 && steps < maxSteps) {
        Time::BeginFixedStep();
        for (const Entry& e : modules) e.module->FixedStep(step);
        scene_->FixedUpdateAll();
        for (const Entry& e : modules) e.module->AfterFixedStep();
        Time::EndFixedStep();
        ++steps;
    }

    scene_->RunRoutines();
    scene_->RunPendingStarts();
    scene_->UpdateAll();
    scene_->LateUpdateAll();
    for (const Entry& e : modules) e.module->Render();
    scene_->RunEndOfFrameRoutines();
    for (const Entry& e : modules) e.module->BeginGui();
    scene_->GuiAll([&modules](Component* c) {
        for (const Entry& e : modules) e.module->GuiCallback(c);
    });
    for (const Entry& e : modules) e.module->EndGui();
    scene_->ProcessDestroys();
    // Cleared before the pending load, which waits until no callback of the old scene is on the
    // stack.
    inFrame_ = false;
    SceneManager::ProcessPendingLoad();
    for (const Entry& e : modules) e.module->EndFrame();
    Prefs::Flush();
}

void Engine::RequestQuit(int exitCode) {
    // The first request decides the code: RequestQuit(2) followed by RequestQuit(0) exits with 2.
    if (!quit_) exitCode_ = exitCode;
    quit_ = true;
}

// Modules stay registered with their order.
void Engine::Reset() {
    scene_.reset();
    scene_ = std::make_unique<Scene>();
    Scene::SetCurrent(scene_.get());
    Time::Reset();
    quit_ = false;
    exitCode_ = 0;
    SceneManager::Reset();
}

}  // namespace engine
