#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/EventDelegate.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

namespace ui {

// One pointer's event: where it is and was pressed (screen pixels from the bottom-left), its motion
// since the last event, and the objects it pressed and drags.
struct PointerEventData {
    int pointerId = 0;
    engine::Vec2 position{0.0f};
    engine::Vec2 delta{0.0f};
    engine::Vec2 pressPosition{0.0f};
    engine::SceneObject* pointerPress = nullptr;  // the object whose down handler took the press
    engine::SceneObject* pointerDrag = nullptr;
    engine::SceneObject* pointerEnter = nullptr;  // the object first hit under the pointer
    bool dragging = false;
    bool eligibleForClick = false;
    int clickCount = 0;
    const void* pressEventCamera = nullptr;  // overlay canvases need no camera
};

// Interfaces a component implements to get the pointer over its object (or over a child without a
// handler of its own).
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& data) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& data) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& data) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& data) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& data) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& data) = 0;
};

enum class EventTriggerType { PointerEnter, PointerExit, PointerDown, PointerUp, PointerClick, Drag, BeginDrag, EndDrag };

// Turns screen touches into the handlers of the canvas graphics under them: down, up, click (released
// on what was pressed, without a drag), begin-drag, drag and end-drag. The top-most graphic that takes
// the pointer is hit; the event goes to the nearest object up from it with a handler.
class EventSystem {
public:
    static void PointerDown(int pointerId, engine::Vec2 screen);
    static void PointerMove(int pointerId, engine::Vec2 screen);
    static void PointerUp(int pointerId, engine::Vec2 screen);
    // The top-most graphic's object under a screen point; none when no canvas graphic takes it.
    static engine::SceneObject* RaycastTop(engine::Vec2 screen);
    static bool IsPointerOverGameObject();
    static float dragThreshold;  // pixels
    static void Reset();
};

// Calls lists of listeners for pointer events on its object. Entries hold code listeners (added at
// run time) and named methods from scene data (each called with no arguments).
class EventTrigger : public engine::Component, public IPointerDownHandler, public IPointerUpHandler,
                     public IPointerClickHandler, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
    KESTREL_COMPONENT(EventTrigger, engine::Component)
public:
    struct Entry {
        EventTriggerType eventID = EventTriggerType::PointerClick;
        engine::Event<PointerEventData&> callback;
        std::vector<engine::EventDelegate> calls;
    };
    std::vector<Entry> triggers;

    void OnPointerDown(PointerEventData& d) override { Execute(EventTriggerType::PointerDown, d); }
    void OnPointerUp(PointerEventData& d) override { Execute(EventTriggerType::PointerUp, d); }
    void OnPointerClick(PointerEventData& d) override { Execute(EventTriggerType::PointerClick, d); }
    void OnBeginDrag(PointerEventData& d) override { Execute(EventTriggerType::BeginDrag, d); }
    void OnDrag(PointerEventData& d) override { Execute(EventTriggerType::Drag, d); }
    void OnEndDrag(PointerEventData& d) override { Execute(EventTriggerType::EndDrag, d); }
    // Runs, in list order, every entry of this kind.
    void Execute(EventTriggerType kind, PointerEventData& data);
};

}  // namespace ui

namespace engine {
template <>
struct EnumNames<ui::EventTriggerType> {
    static constexpr bool kDefined = true;
    static std::vector<std::pair<ui::EventTriggerType, const char*>> Values() {
        using E = ui::EventTriggerType;
        return {{E::PointerEnter, "PointerEnter"}, {E::PointerExit, "PointerExit"}, {E::PointerDown, "PointerDown"},
                {E::PointerUp, "PointerUp"},       {E::PointerClick, "PointerClick"}, {E::Drag, "Drag"},
                {E::BeginDrag, "BeginDrag"},       {E::EndDrag, "EndDrag"}};
    }
};
template <>
struct JsonTraits<ui::EventTrigger::Entry> {
    static constexpr int kWords = 1;
    static constexpr ValueKind kKind = ValueKind::Object;
    static bool Read(const Json& j, ui::EventTrigger::Entry& v, LoadContext& c);
    static Json Write(const ui::EventTrigger::Entry& v);
};
}  // namespace engine
