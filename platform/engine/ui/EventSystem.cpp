/*
 * Tracks each pressed pointer by its id and turns its presses, moves and releases into handler
 * calls on scene objects. PointerDown creates the pointer's state, PointerMove updates it and
 * PointerUp removes it; a move or release with an unknown id is ignored. A raycast picks the
 * graphic, HandlerObject climbs from it to an object with the wanted handler, and Execute calls
 * the handlers there. EventTrigger is one such receiver and passes the event on to its matching
 * entries, whose JSON form is read and written at the end.
 */
#include "platform/engine/ui/EventSystem.h"

#include <algorithm>
#include <map>

#include "platform/engine/SceneObject.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/UiSystem.h"

namespace ui {

using namespace engine;

float EventSystem::dragThreshold = 10.0f;

namespace {

// Handlers may destroy objects between two events, so the targets are held as Refs. The raw
// pointers in `data` are only copies, which Refresh renews before handlers see them.
struct PointerState {
    PointerEventData data;
    Ref<SceneObject> press, drag, enter;
};

std::map<int, PointerState>& Pointers() {
    static std::map<int, PointerState> pointers;
    return pointers;
}

// The nearest object from `start` upwards with an enabled component implementing H.
template <class H>
SceneObject* HandlerObject(SceneObject* start) {
    // The search includes `start` itself; a null start gives null.
    for (Transform* t = start ? &start->transform() : nullptr; t; t = t->Parent()) {
        for (const auto& c : t->gameObject()->Components()) {
            if (dynamic_cast<H*>(c.get()) && c->IsActiveAndEnabled()) return t->gameObject();
        }
    }
    return nullptr;
}

// Calls every enabled H of the object; false when none.
template <class H>
bool Execute(SceneObject* o, PointerEventData& data, void (H::*fn)(PointerEventData&)) {
    if (!o) return false;
    // The targets are gathered before the first call because a handler may add, remove or destroy
    // components, which would upset a loop over the live list. Each target, and the object itself,
    // is checked again just before its call.
    Ref<SceneObject> alive(o);
    std::vector<Ref<Component>> targets;
    for (const auto& c : o->Components()) {
        if (dynamic_cast<H*>(c.get()) && c->IsActiveAndEnabled()) targets.push_back(Ref<Component>(c.get()));
    }
    for (const Ref<Component>& c : targets) {
        if (Component* live = c.Get(); live && alive) (dynamic_cast<H*>(live)->*fn)(data);
    }
    return !targets.empty();
}

void Refresh(PointerState& s) {
    s.data.pointerPress = s.press.Get();
    s.data.pointerDrag = s.drag.Get();
    s.data.pointerEnter = s.enter.Get();
}

}  // namespace

// Layout is updated first so that the test uses current rectangles. Entries are walked backwards,
// from the last drawn to the first, and the first hit wins.
SceneObject* EventSystem::RaycastTop(Vec2 screen) {
    UiSystem::UpdateLayout();
    const std::vector<CanvasEntry> entries = UiSystem::Collect();
    // Screen points count y from the bottom, the draw space from the top: on a 600 pixel high
    // screen, y = 100 becomes 500.
    const Vec2 down{screen.x, Canvas2D::ScreenSize().y - screen.y};
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if (!it->raycastable || !it->graphic->rectTransform()) continue;
        if (it->clipped && !it->clip.Contains(down)) continue;
        const Affine2D a = UiSystem::LocalToScreen(*it->graphic->transform());
        // A graphic scaled to zero along an axis has no inverse transform, so it can't be hit.
        if (std::abs(glm::determinant(a.m)) < 1e-12f) continue;
        const Vec2 p = glm::inverse(a.m) * (down - a.t);
        if (UiSystem::DrawRect(*it->graphic).Contains(p)) return it->graphic->gameObject();
    }
    return nullptr;
}

bool EventSystem::IsPointerOverGameObject() {
    // `enter` is set on the press and not changed by moves, so this tells whether a pointer now
    // held down began on a graphic.
    for (const auto& [id, s] : Pointers()) {
        if (s.enter) return true;
    }
    return false;
}

void EventSystem::PointerDown(int pointerId, Vec2 screen) {
    // A second press with an id still held first releases the old one, so its up and end-drag
    // handlers run before the state is reused.
    if (Pointers().count(pointerId)) PointerUp(pointerId, screen);
    PointerState& s = Pointers()[pointerId];
    s.data = PointerEventData{};
    s.data.pointerId = pointerId;
    s.data.position = s.data.pressPosition = screen;
    SceneObject* hit = RaycastTop(screen);
    s.enter = Ref<SceneObject>(hit);
    SceneObject* down = HandlerObject<IPointerDownHandler>(hit);
    // A press with no down handler still presses what would take its click.
    if (!down) down = HandlerObject<IPointerClickHandler>(hit);
    s.press = Ref<SceneObject>(down);
    s.drag = Ref<SceneObject>(HandlerObject<IDragHandler>(hit));
    s.data.eligibleForClick = true;
    Refresh(s);
    Execute<IPointerDownHandler>(down, s.data, &IPointerDownHandler::OnPointerDown);
}

void EventSystem::PointerMove(int pointerId, Vec2 screen) {
    auto it = Pointers().find(pointerId);
    if (it == Pointers().end()) return;
    PointerState& s = it->second;
    s.data.delta = screen - s.data.position;
    s.data.position = screen;
    Refresh(s);
    if (!s.drag) return;
    if (!s.data.dragging) {
        // Distance is measured from the press point, not from the last event. With a threshold of
        // 10, a press at (100, 100) moved to (106, 108) is exactly 10 away and starts the drag.
        // That same move then sends both begin-drag and drag.
        if (glm::length(screen - s.data.pressPosition) < dragThreshold) return;
        s.data.dragging = true;
        // A drag that leaves what it pressed is no click any more.
        if (s.press.Get() != s.drag.Get()) s.data.eligibleForClick = false;
        Execute<IBeginDragHandler>(HandlerObject<IBeginDragHandler>(s.drag.Get()), s.data,
                                   &IBeginDragHandler::OnBeginDrag);
    }
    Execute<IDragHandler>(s.drag.Get(), s.data, &IDragHandler::OnDrag);
}

void EventSystem::PointerUp(int pointerId, Vec2 screen) {
    auto it = Pointers().find(pointerId);
    if (it == Pointers().end()) return;
    // A release at a new position counts as a last move, so drag handlers see the final point; it
    // can even start the drag.
    if (screen != it->second.data.position) PointerMove(pointerId, screen);
    // The state is copied and erased before any handler runs, so a handler that presses or resets
    // pointers can't disturb this release.
    PointerState s = it->second;
    Pointers().erase(pointerId);
    s.data.delta = {0.0f, 0.0f};
    s.data.position = screen;
    Refresh(s);
    SceneObject* press = s.press.Get();
    Execute<IPointerUpHandler>(press, s.data, &IPointerUpHandler::OnPointerUp);
    SceneObject* clickTarget = HandlerObject<IPointerClickHandler>(RaycastTop(screen));
    // A click needs the release to resolve to the very object pressed. The null check matters
    // because a press and a release that both hit nothing would compare equal.
    if (press && s.data.eligibleForClick && clickTarget == press) {
        s.data.clickCount = 1;
        Execute<IPointerClickHandler>(press, s.data, &IPointerClickHandler::OnPointerClick);
    }
    if (s.data.dragging)
        Execute<IEndDragHandler>(HandlerObject<IEndDragHandler>(s.drag.Get()), s.data,
                                 &IEndDragHandler::OnEndDrag);
}

void EventSystem::Reset() {
    Pointers().clear();
}

KESTREL_REGISTER(EventTrigger) {
    KESTREL_FIELDS(EventTrigger, triggers);
}

void EventTrigger::Execute(EventTriggerType kind, PointerEventData& data) {
    // Checked once, before the loop: an entry that disables the trigger doesn't stop the entries
    // after it.
    if (!IsActiveAndEnabled()) return;
    // Entries may be replaced while they run; run the ones there now.
    const std::vector<Entry> entries = triggers;
    for (const Entry& e : entries) {
        if (e.eventID != kind) continue;
        EventDelegate::ExecuteAll(e.calls);
        e.callback.Invoke(data);
    }
}

}  // namespace ui

namespace engine {

bool JsonTraits<ui::EventTrigger::Entry>::Read(const Json& j, ui::EventTrigger::Entry& v, LoadContext& c) {
    if (!j.is_object()) return detail::Fail(c, "a trigger entry {\"eventID\", \"calls\"}", j);
    // Filled apart from `v`, so a failed read leaves `v` as it was. Missing keys keep the
    // defaults, PointerClick and no calls.
    ui::EventTrigger::Entry e;
    if (j.contains("eventID") && !JsonTraits<ui::EventTriggerType>::Read(j["eventID"], e.eventID, c))
        return false;
    if (j.contains("calls") && !JsonTraits<std::vector<EventDelegate>>::Read(j["calls"], e.calls, c))
        return false;
    v = std::move(e);
    return true;
}

// Listeners in `callback` are not written; they exist only at run time.
Json JsonTraits<ui::EventTrigger::Entry>::Write(const ui::EventTrigger::Entry& v) {
    return Json{{"eventID", JsonTraits<ui::EventTriggerType>::Write(v.eventID)},
                {"calls", JsonTraits<std::vector<EventDelegate>>::Write(v.calls)}};
}

}  // namespace engine
