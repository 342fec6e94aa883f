#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/engine/TypeInfo.h"

namespace engine {

class Component;
class SceneObject;

// The live scene: owns its objects, calls their components back in creation order, runs their routines
// and timers, and carries out deferred destruction at the end of the frame. Each per-frame callback has
// its own list of the live components whose type has that callback (joined on enable, left on disable
// and destroy), so a frame costs what the scene's components do. Walking a list is safe against
// changes: components that join while it is walked are called from the next pass, those that leave are
// skipped.
class Scene {
public:
    Scene();
    ~Scene();
    static Scene* Current();
    static void SetCurrent(Scene* scene);

    std::string name;

    SceneObject* CreateObject(const std::string& objectName);
    std::vector<SceneObject*> Roots() const;
    // Every live object, in creation order.
    std::vector<SceneObject*> Objects(bool includeInactive) const;
    size_t ObjectCount() const;

    template <class T>
    T* FindObjectOfType(bool includeInactive) const {
        for (Component* c : components_) {
            if (!c || !Usable(c, includeInactive)) continue;
            if (auto* t = detail::ComponentAs<T>(c)) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive) const {
        std::vector<T*> out;
        for (Component* c : components_) {
            if (!c || !Usable(c, includeInactive)) continue;
            if (auto* t = detail::ComponentAs<T>(c)) out.push_back(t);
        }
        return out;
    }

    // Frame phases, called by the engine.
    void RunPendingStarts();
    void FixedUpdateAll();
    void UpdateAll();
    void LateUpdateAll();
    // before runs ahead of each component's OnGUI (the GUI records what it draws under that component).
    void GuiAll(const std::function<void(Component*)>& before = {});
    // Live components with an OnGUI of their own.
    size_t GuiCount() const;
    void RunRoutines();        // routines, timers and delayed destroys
    void RunEndOfFrameRoutines();
    void ProcessDestroys();    // deferred destruction, end of frame
    // Destroys every object that does not survive scene loads, at once.
    void DestroyAllExceptPersistent();
    // Moves the objects that survive loads into another scene.
    void MovePersistentTo(Scene& other);

    // Object and component side.
    void RequestDestroy(Object* object, float delaySeconds);
    void DestroyNow(Object* object);
    void BeginLoading() { ++loadingDepth_; }
    // Runs Awake and OnEnable for the components of the built objects, those of the named types first.
    void EndLoading(const std::vector<SceneObject*>& built, const std::vector<std::string>& firstTypes = {});
    bool IsLoading() const { return loadingDepth_ > 0; }
    void RegisterComponent(Component* component);
    void UnregisterComponent(Component* component);
    void Activate(Component* component);    // Awake, OnEnable, queue Start
    void Deactivate(Component* component);  // OnDisable, stop routines

    RoutineHandle StartRoutine(Component* owner, Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopRoutinesOf(const Component* owner);
    void AddTimer(Component* owner, const std::string& method, float delay, float repeat);
    void CancelTimers(const Component* owner, const std::string& method);  // empty method: all
    bool HasTimer(const Component* owner, const std::string& method) const;

private:
    friend class SceneObject;
    friend class Component;
    struct RoutineEntry {
        uint64_t id;
        Component* owner;
        Routine routine;
        bool stopped = false;
    };
    struct TimerEntry {
        Component* owner;
        std::string method;
        double due;
        float repeat;  // 0: once
        bool cancelled = false;
    };
    struct DelayedDestroy {
        Ref<Object> object;
        double due;
    };

    // The live components of one per-frame callback, in dispatch order.
    struct FrameList {
        struct Entry {
            uint64_t order;
            Component* component;  // null once it has left
        };
        std::vector<Entry> entries;
        std::vector<Component*> joined;  // while walking: added after the pass
        int walking = 0;
        bool holes = false;
        void Insert(Component* c);
        void Erase(Component* c);
        void Settle();
        size_t Count() const;
    };
    enum { kFixedList, kUpdateList, kLateList, kGuiList, kFrameLists };

    static bool Usable(const Component* c, bool includeInactive);
    // A component became live (OnEnable) or stopped being live: it joins or leaves the frame lists.
    void Enlist(Component* c);
    void Delist(Component* c);
    template <class F>
    void Walk(int list, F&& call);
    void CallLive(int list, void (Component::*callback)());
    // Resumes the routine while what it waits for is over; false once it has ended.
    bool StepRoutine(size_t index, bool endOfFrame);
    void AdoptObject(std::unique_ptr<SceneObject> object);
    void DeleteObjectTree(SceneObject* object);
    void CompactLists();

    std::vector<std::unique_ptr<SceneObject>> objects_;
    std::vector<Component*> components_;
    FrameList frameLists_[kFrameLists];
    std::vector<Component*> pendingStarts_;
    std::vector<RoutineEntry> routines_;
    std::vector<TimerEntry> timers_;
    std::vector<DelayedDestroy> delayedDestroys_;
    std::vector<Object*> destroyQueue_;
    uint64_t nextRoutineId_ = 1;
    uint64_t nextCreationOrder_ = 1;
    int loadingDepth_ = 0;
    bool needsCompaction_ = false;
};

}  // namespace engine
