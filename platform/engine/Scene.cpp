/*
 * Owns the scene's objects and drives their components through Awake, enabling, Start, the frame
 * callbacks, routines, timers and destruction. Live components sit in ordered frame lists, and
 * Walk calls those that are started and not being destroyed. Callbacks may change these lists
 * while they are being walked, so removals mostly leave null slots or flags and additions wait at
 * the back; Settle, CompactLists and the ends of the routine passes tidy up later. Destruction has
 * two steps: RequestDestroy marks and queues, then ProcessDestroys runs the last callbacks and
 * frees.
 */
#include "platform/engine/Scene.h"

#include <algorithm>

#include "platform/engine/Component.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/ServedList.h"
#include "platform/engine/Time.h"

namespace engine {
namespace {
Scene* currentScene = nullptr;
// Larger than any real slot, so a component that has left the scene fails the bounds check in
// UnregisterComponent.
constexpr size_t kNoIndex = static_cast<size_t>(-1);
// Dispatch orders count across scenes, so objects that survive a load keep theirs.
uint64_t nextDispatchOrder = 1;
// Position i is also the index into frameLists_, so the order here must match the list constants
// passed to Walk.
constexpr uint8_t kListCallbacks[] = {kFixedUpdateCallback, kUpdateCallback, kLateUpdateCallback,
                                      kGuiCallback};
// Shares the listed_ byte with the callback bits, so it must stay distinct from them.
constexpr uint8_t kServed = 0x80;  // in the engine modules' served lists
}  // namespace

// Keeps entries sorted by dispatch order. During a walk the newcomer is parked in joined, because
// inserting would shift the slots that Walk is indexing; Settle files it afterwards.
void Scene::FrameList::Insert(Component* c) {
    if (walking > 0) {
        joined.push_back(c);
        return;
    }
    const uint64_t order = c->dispatchOrder_;
    auto it = std::lower_bound(entries.begin(), entries.end(), order,
                               [](const Entry& e, uint64_t o) { return e.order < o; });
    if (it != entries.end() && it->order == order) {
        // With orders 3, 5, 8, erasing 5 outside a walk leaves a null slot that still carries 5,
        // and re-enabling that component fills the slot again without moving anything.
        it->component = c;  // back in the place it left
    } else {
        entries.insert(it, Entry{order, c});
    }
}

// A component that joined during the current walk is only in joined, so that is searched first.
// One disabled and enabled again in the same walk has both a blank slot and a joined entry.
void Scene::FrameList::Erase(Component* c) {
    auto j = std::find(joined.begin(), joined.end(), c);
    if (j != joined.end()) {
        joined.erase(j);
        return;
    }
    const uint64_t order = c->dispatchOrder_;
    auto it = std::lower_bound(entries.begin(), entries.end(), order,
                               [](const Entry& e, uint64_t o) { return e.order < o; });
    if (it == entries.end() || it->component != c) return;
    // Blanked, not erased, so that the indexes of a running walk stay right. The order number
    // remains, which keeps the binary search working over holes.
    it->component = nullptr;
    holes = true;
}

// Does nothing until the outermost walk of this list has ended, since nested walks share the same
// entries. Holes go first, then the parked components are inserted at their sorted places.
void Scene::FrameList::Settle() {
    if (walking > 0) return;
    if (holes) {
        entries.erase(
            std::remove_if(entries.begin(), entries.end(), [](const Entry& e) { return !e.component; }),
            entries.end());
        holes = false;
    }
    if (!joined.empty()) {
        std::vector<Component*> later;
        later.swap(joined);
        for (Component* c : later) Insert(c);
    }
}

size_t Scene::FrameList::Count() const {
    size_t n = joined.size();
    for (const Entry& e : entries) n += e.component != nullptr;
    return n;
}

// Adds the component only to lists it is not in yet, so a repeated call is harmless. The served
// lists are joined even when it has no frame callbacks.
void Scene::Enlist(Component* c) {
    const uint8_t wanted = c->frameCallbacks_ & static_cast<uint8_t>(~c->listed_);
    for (int i = 0; i < kFrameLists; ++i) {
        if (wanted & kListCallbacks[i]) frameLists_[i].Insert(c);
    }
    c->listed_ |= wanted;
    if (!(c->listed_ & kServed)) {
        c->listed_ |= kServed;
        ServedListBase::Join(c);
    }
}

void Scene::Delist(Component* c) {
    for (int i = 0; i < kFrameLists; ++i) {
        if (c->listed_ & kListCallbacks[i]) frameLists_[i].Erase(c);
    }
    if (c->listed_ & kServed) ServedListBase::Leave(c);
    c->listed_ = 0;
}

// The count is fixed at the start and each slot is read afresh, so a component blanked by an
// earlier callback is skipped. One that is live but has not had its Start is passed over as well.
template <class F>
void Scene::Walk(int list, F&& call) {
    // Components that join during the pass are called from the next one.
    FrameList& l = frameLists_[list];
    ++l.walking;
    const size_t n = l.entries.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = l.entries[i].component;
        if (c && c->live_ && c->started_ && !c->IsDestroying()) call(c);
    }
    --l.walking;
    l.Settle();
}

Scene::Scene() = default;

// Routine frames are destroyed first, while the components their locals may refer to still exist.
// Nothing here calls OnDisable or OnDestroy directly; ProcessDestroys is the path that does.
Scene::~Scene() {
    for (RoutineEntry& r : routines_) r.routine = Routine();
    routines_.clear();
    // Children before parents, whatever the creation order: an older object may have been parented
    // under a newer one, and an object reads its parent when it is freed.
    for (auto it = objects_.rbegin(); it != objects_.rend(); ++it) {
        if (*it && !(*it)->transform().Parent()) DeleteObjectTree(it->get());
    }
    for (auto it = objects_.rbegin(); it != objects_.rend(); ++it) it->reset();  // none is left
    objects_.clear();
    // Another scene may already have been made current; that choice must survive the end of this
    // one.
    if (currentScene == this) currentScene = nullptr;
}

Scene* Scene::Current() { return currentScene; }
void Scene::SetCurrent(Scene* scene) { currentScene = scene; }

SceneObject* Scene::CreateObject(const std::string& objectName) {
    auto object = std::unique_ptr<SceneObject>(new SceneObject(objectName));
    SceneObject* raw = object.get();
    AdoptObject(std::move(object));
    return raw;
}

// Used for new objects and for those arriving from another scene. The index is taken before
// push_back, so it is the slot the object is about to get. Components that are already live enter
// this scene's frame lists through RegisterComponent.
void Scene::AdoptObject(std::unique_ptr<SceneObject> object) {
    object->scene_ = this;
    object->creationOrder_ = nextCreationOrder_++;
    object->objectIndex_ = objects_.size();
    for (auto& c : object->components_) RegisterComponent(c.get());
    objects_.push_back(std::move(object));
}

// Objects marked for destruction are still included here, unlike in Objects, so callers have to
// check for them where it matters.
std::vector<SceneObject*> Scene::Roots() const {
    std::vector<SceneObject*> out;
    for (const auto& o : objects_) {
        if (o && !o->transform().Parent()) out.push_back(o.get());
    }
    return out;
}

std::vector<SceneObject*> Scene::Objects(bool includeInactive) const {
    std::vector<SceneObject*> out;
    out.reserve(objects_.size());
    for (const auto& o : objects_) {
        if (o && !o->IsDestroying() && (includeInactive || o->ActiveInHierarchy())) out.push_back(o.get());
    }
    return out;
}

size_t Scene::ObjectCount() const {
    return static_cast<size_t>(std::count_if(objects_.begin(), objects_.end(), [](const auto& o) { return o != nullptr; }));
}

bool Scene::Usable(const Component* c, bool includeInactive) {
    if (c->IsDestroying()) return false;
    return includeInactive || c->gameObject()->ActiveInHierarchy();
}

void Scene::RegisterComponent(Component* component) {
    component->dispatchIndex_ = components_.size();
    // Zero means never numbered. A component that moves to another scene arrives with its number
    // and keeps its place in the call order.
    if (component->dispatchOrder_ == 0) component->dispatchOrder_ = nextDispatchOrder++;
    components_.push_back(component);
    if (component->live_) Enlist(component);
}

// Clears every reference the scene's own lists hold to the component. Slots are set to null or
// flagged instead of erased, because this can run while RunPendingStarts or a routine pass is
// indexing the same vectors.
void Scene::UnregisterComponent(Component* component) {
    const size_t i = component->dispatchIndex_;
    if (i < components_.size() && components_[i] == component) {
        components_[i] = nullptr;
        needsCompaction_ = true;
    }
    component->dispatchIndex_ = kNoIndex;
    Delist(component);
    auto it = std::find(pendingStarts_.begin(), pendingStarts_.end(), component);
    if (it != pendingStarts_.end()) *it = nullptr;
    StopRoutinesOf(component);
    CancelTimers(component, "");
}

// Brings a component to life: Awake once, then OnEnable, then a place in the queue for Start. Each
// flag is set before its callback, so a callback that leads back here does not run the same step
// twice.
void Scene::Activate(Component* c) {
    if (c->IsDestroying()) return;
    if (!c->awake_) {
        c->awake_ = true;
        c->Awake();
        // Awake may have destroyed the component or switched its object off; in that case it must
        // not be enabled.
        if (c->IsDestroying() || !c->gameObject()->ActiveInHierarchy()) return;
    }
    if (c->enabled_ && !c->live_) {
        c->live_ = true;
        Enlist(c);
        c->OnEnable();
        // A component disabled before its Start stays in the queue, so enabling it again must not
        // add a second entry.
        if (!c->started_ && std::find(pendingStarts_.begin(), pendingStarts_.end(), c) == pendingStarts_.end()) {
            pendingStarts_.push_back(c);
        }
    }
}

// The component leaves the lists before OnDisable runs. Routines are stopped even if it was not
// live, while timers are left alone.
void Scene::Deactivate(Component* c) {
    if (c->live_) {
        c->live_ = false;
        Delist(c);
        c->OnDisable();
    }
    StopRoutinesOf(c);
}

// Only the call that brings the depth to zero activates anything, and it uses the objects passed
// to that call. Types named in firstTypes go first, in that order: components B, X, A with
// firstTypes A, B are activated as A, B, X.
void Scene::EndLoading(const std::vector<SceneObject*>& built, const std::vector<std::string>& firstTypes) {
    --loadingDepth_;
    if (loadingDepth_ > 0) return;
    std::vector<Ref<Component>> order;
    std::vector<Ref<Component>> rest;
    for (SceneObject* o : built) {
        for (const auto& c : o->components_) rest.emplace_back(c.get());
    }
    for (const std::string& typeName : firstTypes) {
        for (Ref<Component>& r : rest) {
            Component* c = r.Get();
            if (!c) continue;
            // Walking up the base types lets a name in firstTypes cover its derived types too.
            for (const TypeInfo* t = &c->GetType(); t; t = t->base) {
                if (t->name == typeName) {
                    order.push_back(r);
                    // Emptied so that a later name, or the pass over the rest, does not take the
                    // same component twice.
                    r.Reset();
                    break;
                }
            }
        }
    }
    for (Ref<Component>& r : rest) {
        if (r) order.push_back(r);
    }
    for (const Ref<Component>& r : order) {
        Component* c = r.Get();
        // Checked at the moment of the call, because the Awake of an earlier component may have
        // changed what is active.
        if (c && c->gameObject()->ActiveInHierarchy()) Activate(c);
    }
}

void Scene::RunPendingStarts() {
    // Start may create components that need starting too; they run in this pass.
    for (size_t i = 0; i < pendingStarts_.size(); ++i) {
        // Read by index and copied, since Start can enable others and make the vector reallocate.
        Component* c = pendingStarts_[i];
        if (!c || c->started_ || c->IsDestroying()) continue;
        if (!c->live_) continue;  // started when it is next enabled
        c->started_ = true;
        pendingStarts_[i] = nullptr;
        c->Start();
    }
    // Entries of disabled components that never started stay in the queue and get their Start in a
    // later pass, once they are live again.
    pendingStarts_.erase(std::remove_if(pendingStarts_.begin(), pendingStarts_.end(),
                                        [](Component* c) { return c == nullptr || c->started_; }),
                         pendingStarts_.end());
}

void Scene::CallLive(int list, void (Component::*callback)()) {
    Walk(list, [callback](Component* c) { (c->*callback)(); });
}

void Scene::FixedUpdateAll() {
    CallLive(kFixedList, &Component::FixedUpdate);
}
void Scene::UpdateAll() {
    CallLive(kUpdateList, &Component::Update);
}
void Scene::LateUpdateAll() {
    CallLive(kLateList, &Component::LateUpdate);
}
void Scene::GuiAll(const std::function<void(Component*)>& before) {
    Walk(kGuiList, [&before](Component* c) {
        if (before) before(c);
        // The callback ahead may have disabled or destroyed it.
        if (c->live_ && !c->IsDestroying()) c->OnGUI();
    });
}
size_t Scene::GuiCount() const {
    return frameLists_[kGuiList].Count();
}

// An empty routine gives a handle that tests false. One that ends, or fails, before its first wait
// still gets an id, but its entry is already marked stopped and goes at the end of the next pass.
RoutineHandle Scene::StartRoutine(Component* owner, Routine routine) {
    if (!routine.Valid()) return {};
    const uint64_t id = nextRoutineId_++;
    routines_.push_back(RoutineEntry{id, owner, std::move(routine)});
    // Runs at once up to its first wait. Entries are only appended while routines run (erasing waits for
    // the end of the pass), so the index stays valid even when the routine starts others.
    const size_t index = routines_.size() - 1;
    routines_[index].routine.GetHandle().promise().wait = RoutineWait{};
    if (!StepRoutine(index, false)) routines_[index].stopped = true;
    return RoutineHandle{id};
}

// Advances one routine until it must wait (true) or is over (false). It always works on the
// innermost awaited child and loops, so a child's end and the parent's continuation happen in the
// same step. Handles and waits live in the coroutine frames, so they stay valid when routines_
// grows; the entry itself is looked up again by index.
bool Scene::StepRoutine(size_t index, bool endOfFrame) {
    Routine::Handle root = routines_[index].routine.GetHandle();
    const uint64_t frame = Time::FrameCount();
    for (;;) {
        Routine::Handle h = root;
        while (h.promise().child && !h.promise().child.done()) h = h.promise().child;
        if (h.done()) {
            if (h == root) return false;
            continue;  // unreachable: a done child is cleared below
        }
        RoutineWait& w = h.promise().wait;
        bool ready = false;
        switch (w.kind) {
            // A nested routine is created suspended with no wait set, so it starts here in the
            // same step in which its parent awaited it.
            case RoutineWait::Kind::None: ready = true; break;
            case RoutineWait::Kind::Child: ready = true; break;  // its child ended
            case RoutineWait::Kind::NextFrame: ready = !endOfFrame && frame > w.frameSet; break;
            case RoutineWait::Kind::Seconds:
                // A wait of 0.3 s begun at time 2.0 in frame 100 ends in the first pass from frame
                // 101 on where the time is at least 2.3. A wait of 0 s therefore still lasts until
                // the next frame.
                ready = !endOfFrame && frame > w.frameSet && Time::NowPrecise() >= w.until;
                break;
            case RoutineWait::Kind::RealSeconds:
                ready = !endOfFrame && frame > w.frameSet && Time::UnscaledTimePrecise() >= w.until;
                break;
            case RoutineWait::Kind::Until:
                // An empty predicate counts as fulfilled; calling it would throw.
                ready = !endOfFrame && frame > w.frameSet && (!w.predicate || w.predicate());
                break;
            case RoutineWait::Kind::EndOfFrame: ready = endOfFrame; break;
        }
        if (!ready) return true;
        // Must come before resume: the next co_await writes its wait into this same promise, and
        // clearing it afterwards would lose that wait.
        w = RoutineWait{};
        h.resume();
        // The routine may have stopped itself or destroyed its owner while running.
        if (routines_[index].stopped) return false;
        // An error in a nested routine is not passed on to its parent; it is logged and the whole
        // chain ends.
        if (h.promise().error) {
            try {
                std::rethrow_exception(h.promise().error);
            } catch (const std::exception& ex) {
                Log::Error(std::string("A routine ended with an error: ") + ex.what());
            } catch (...) {
                Log::Error("A routine ended with an unknown error");
            }
            return false;
        }
        if (h.done()) {
            if (h == root) return false;
            // Hand control back to the parent at once; the child frame is released by the parent's
            // temporary when the parent resumes.
            Routine::Handle parent = root;
            while (parent.promise().child != h) parent = parent.promise().child;
            // With the child cleared, the next turn of the loop finds the parent as the innermost
            // routine, its wait still of kind Child, and resumes it.
            parent.promise().child = {};
        }
    }
}

// Due destroys are marked before timers and routines run, so a timer whose owner is due for
// destruction in this pass no longer fires.
void Scene::RunRoutines() {
    // Delayed destroys and timers first, on game time.
    const double now = Time::NowPrecise();
    for (size_t i = 0; i < delayedDestroys_.size();) {
        if (now >= delayedDestroys_[i].due) {
            // A target that has died meanwhile reads as null, and its entry is simply dropped.
            // With no delay, RequestDestroy adds nothing to the vector being walked here.
            if (Object* o = delayedDestroys_[i].object.Get()) RequestDestroy(o, 0.0f);
            delayedDestroys_.erase(delayedDestroys_.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
    // Timers added by a called method wait for the next pass. Entries are reached by index and the
    // method name is copied, because such an addition can reallocate the vector.
    const size_t timerCount = timers_.size();
    for (size_t i = 0; i < timerCount; ++i) {
        if (timers_[i].cancelled || now < timers_[i].due) continue;
        Component* owner = timers_[i].owner;
        const std::string method = timers_[i].method;
        if (timers_[i].repeat > 0.0f) {
            timers_[i].due += timers_[i].repeat;
            // Missed beats are dropped, not fired in a burst. With due 10.0 and repeat 0.5, a pass
            // at 10.2 sets 10.5, while a pass at 12.0 sets 12.5.
            if (timers_[i].due <= now) timers_[i].due = now + timers_[i].repeat;
        } else {
            // Marked before the call, so HasTimer is already false inside the method and the
            // method can schedule itself again.
            timers_[i].cancelled = true;
        }
        // Timers of inactive objects wait; those of disabled components still fire.
        if (owner->IsDestroying()) continue;
        owner->GetType().Call(owner, method, {});
    }
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](const TimerEntry& t) { return t.cancelled; }),
                  timers_.end());

    // Routines started during the pass have already run to their first wait in StartRoutine, so
    // they are not stepped again until the next pass.
    const size_t n = routines_.size();
    for (size_t i = 0; i < n && i < routines_.size(); ++i) {
        if (routines_[i].stopped) continue;
        if (!StepRoutine(i, false)) routines_[i].stopped = true;
    }
    // Stopped frames are destroyed here, after the loop, when this pass is no longer inside any of
    // them.
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](const RoutineEntry& r) { return r.stopped; }),
                    routines_.end());
}

// Same pass as in RunRoutines, but with endOfFrame set: waits for a frame, a time or a predicate
// are held back until the next RunRoutines.
void Scene::RunEndOfFrameRoutines() {
    const size_t n = routines_.size();
    for (size_t i = 0; i < n && i < routines_.size(); ++i) {
        if (routines_[i].stopped) continue;
        if (!StepRoutine(i, true)) routines_[i].stopped = true;
    }
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](const RoutineEntry& r) { return r.stopped; }),
                    routines_.end());
}

void Scene::StopRoutine(RoutineHandle handle) {
    for (RoutineEntry& r : routines_) {
        if (r.id == handle.id && !r.stopped) {
            r.stopped = true;
            // Keep the frame until the entry is erased: the routine may be the one running now.
        }
    }
}

// Only marks the entries, since the caller may itself be running inside one of these routines.
void Scene::StopRoutinesOf(const Component* owner) {
    for (RoutineEntry& r : routines_) {
        if (r.owner == owner) r.stopped = true;
    }
}

// Timers run on game time. A negative delay counts as 0, which means the next time RunRoutines
// looks at the timers, not at once.
void Scene::AddTimer(Component* owner, const std::string& method, float delay, float repeat) {
    timers_.push_back(TimerEntry{owner, method, Time::NowPrecise() + std::max(0.0f, delay), repeat});
}

// An empty method name matches every timer of the owner. Entries are only flagged, because a
// timer's own method may call this during the timer loop; RunRoutines erases them.
void Scene::CancelTimers(const Component* owner, const std::string& method) {
    for (TimerEntry& t : timers_) {
        if (t.owner == owner && (method.empty() || t.method == method)) t.cancelled = true;
    }
}

bool Scene::HasTimer(const Component* owner, const std::string& method) const {
    for (const TimerEntry& t : timers_) {
        if (!t.cancelled && t.owner == owner && (method.empty() || t.method == method)) return true;
    }
    return false;
}

// Null and already marked objects are ignored, which keeps an object from being queued twice. With
// a delay the object stays fully alive until the time is up.
void Scene::RequestDestroy(Object* object, float delaySeconds) {
    if (!object || object->IsDestroying()) return;
    if (delaySeconds > 0.0f) {
        delayedDestroys_.push_back(DelayedDestroy{Ref<Object>(object), Time::NowPrecise() + delaySeconds});
        return;
    }
    // Mark the whole subtree at once so that nothing of it is called any more.
    if (auto* o = dynamic_cast<SceneObject*>(object)) {
        std::vector<SceneObject*> stack{o};
        while (!stack.empty()) {
            SceneObject* s = stack.back();
            stack.pop_back();
            s->destroying_ = true;
            for (auto& c : s->components_) c->destroying_ = true;
            for (Transform* t : s->transform().Children()) stack.push_back(t->gameObject());
        }
    } else {
        object->destroying_ = true;
    }
    destroyQueue_.push_back(object);
}

// OnDisable and OnDestroy may request further destroys. Swapping the queue out keeps the loop over
// it valid, and the outer loop repeats until no requests are left.
void Scene::ProcessDestroys() {
    while (!destroyQueue_.empty()) {
        std::vector<Object*> queue;
        queue.swap(destroyQueue_);
        for (Object* object : queue) DestroyNow(object);
    }
    CompactLists();
}

// Runs the final callbacks and frees a single component or a whole object tree. OnDestroy is
// called only on components that had their Awake.
void Scene::DestroyNow(Object* object) {
    if (auto* c = dynamic_cast<Component*>(object)) {
        SceneObject* owner = c->gameObject();
        c->destroying_ = true;
        if (c->live_) {
            c->live_ = false;
            Delist(c);
            c->OnDisable();
        }
        if (c->awake_) c->OnDestroy();
        UnregisterComponent(c);
        auto& list = owner->components_;
        for (auto it = list.begin(); it != list.end(); ++it) {
            if (it->get() == c) {
                // Erasing the owning pointer frees the component, so this has to come after
                // everything else that touches it.
                list.erase(it);
                break;
            }
        }
        return;
    }
    auto* o = dynamic_cast<SceneObject*>(object);
    if (!o || o->scene_ != this) return;
    // Collect the subtree, parents first.
    std::vector<SceneObject*> order;
    std::vector<SceneObject*> stack{o};
    while (!stack.empty()) {
        SceneObject* s = stack.back();
        stack.pop_back();
        s->destroying_ = true;
        order.push_back(s);
        for (Transform* t : s->transform().Children()) stack.push_back(t->gameObject());
    }
    // Collected up front because callbacks may alter the component lists. Every OnDisable in the
    // tree runs before the first OnDestroy, and nothing is freed by this function until both
    // rounds are over, so callbacks can still reach their neighbours.
    std::vector<Ref<Component>> comps;
    for (SceneObject* s : order) {
        for (auto& c : s->components_) {
            c->destroying_ = true;
            comps.emplace_back(c.get());
        }
    }
    for (const Ref<Component>& r : comps) {
        Component* c = r.Get();
        if (c && c->live_) {
            c->live_ = false;
            Delist(c);
            c->OnDisable();
        }
    }
    for (const Ref<Component>& r : comps) {
        Component* c = r.Get();
        if (c && c->awake_) c->OnDestroy();
    }
    DeleteObjectTree(o);
}

// Ends only because a freed child leaves its parent's list; that is why Children is read anew on
// each turn. The slot in objects_ becomes null and is closed up later by CompactLists.
void Scene::DeleteObjectTree(SceneObject* object) {
    // Children first.
    while (!object->transform().Children().empty()) {
        DeleteObjectTree(object->transform().Children().back()->gameObject());
    }
    const size_t i = object->objectIndex_;
    if (i < objects_.size() && objects_[i].get() == object) {
        objects_[i].reset();
        needsCompaction_ = true;
    }
}

// Closes the gaps without changing the order and updates the stored indexes: A, null, B becomes A,
// B, and B's index goes from 2 to 1.
void Scene::CompactLists() {
    if (!needsCompaction_) return;
    needsCompaction_ = false;
    size_t w = 0;
    for (size_t r = 0; r < components_.size(); ++r) {
        if (components_[r]) {
            components_[r]->dispatchIndex_ = w;
            components_[w++] = components_[r];
        }
    }
    components_.resize(w);
    w = 0;
    for (size_t r = 0; r < objects_.size(); ++r) {
        if (objects_[r]) {
            objects_[r]->objectIndex_ = w;
            // Before the first gap, r equals w and the pointer is moved onto itself, which
            // unique_ptr handles without losing the object.
            objects_[w++] = std::move(objects_[r]);
        }
    }
    objects_.resize(w);
}

// Only the root's flag counts: a persistent object below a root that is not persistent is
// destroyed with it.
void Scene::DestroyAllExceptPersistent() {
    for (SceneObject* root : Roots()) {
        if (!root->persistent_) RequestDestroy(root, 0.0f);
    }
    ProcessDestroys();
}

// Hands over whole trees whose root is persistent, without any OnDisable or OnEnable: live_ stays
// set, and adoption puts the components into the other scene's lists. Roots marked for destruction
// stay behind.
void Scene::MovePersistentTo(Scene& other) {
    std::vector<SceneObject*> moving;
    for (SceneObject* root : Roots()) {
        if (!root->persistent_ || root->IsDestroying()) continue;
        std::vector<SceneObject*> stack{root};
        while (!stack.empty()) {
            SceneObject* s = stack.back();
            stack.pop_back();
            moving.push_back(s);
            for (Transform* t : s->transform().Children()) stack.push_back(t->gameObject());
        }
    }
    // Keep creation order among the moved objects.
    std::sort(moving.begin(), moving.end(),
              [](const SceneObject* a, const SceneObject* b) { return a->creationOrder_ < b->creationOrder_; });
    // AdoptObject gives out new creation numbers in the order of this loop, so objects numbered 7
    // and 12 here keep that relative order there.
    for (SceneObject* s : moving) {
        const size_t i = s->objectIndex_;
        std::unique_ptr<SceneObject> owned = std::move(objects_[i]);
        needsCompaction_ = true;
        for (auto& c : s->components_) {
            const size_t ci = c->dispatchIndex_;
            // The slot is cleared by hand because UnregisterComponent would also stop the routines
            // and timers that are to move along.
            if (ci < components_.size() && components_[ci] == c.get()) components_[ci] = nullptr;
            Delist(c.get());  // joins the other scene's lists as it is adopted
            // Routines and timers of surviving objects move with them.
        }
        std::vector<RoutineEntry> kept;
        for (RoutineEntry& r : routines_) {
            // The stopped flag is tested first, since the owner of a stopped entry may already
            // have been freed. The timers below follow the same rule.
            if (!r.stopped && r.owner->gameObject() == s) {
                other.routines_.push_back(std::move(r));
                r.stopped = true;
            }
        }
        for (TimerEntry& t : timers_) {
            if (!t.cancelled && t.owner->gameObject() == s) {
                other.timers_.push_back(t);
                t.cancelled = true;
            }
        }
        for (auto& c : s->components_) {
            // Enabled but not started yet, so the other scene has to run its Start. A disabled one
            // is queued by Activate when it is enabled.
            if (!c->started_ && c->live_) other.pendingStarts_.push_back(c.get());
        }
        other.AdoptObject(std::move(owned));
    }
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](const RoutineEntry& r) { return r.stopped; }),
                    routines_.end());
    CompactLists();
}

}  // namespace engine
