/*
 * Records lines, cubes and spheres in one list shared by the whole program instead of drawing
 * them. The Draw methods append through Add, which bounds the list, while Count and EndPass read
 * it. Shapes stay until Clear is called or room is made for newer ones.
 */
#include "racing/ai/track/EditorView.h"

#include <algorithm>
#include <string>

#include "platform/engine/Log.h"

namespace {
// Bounded like the log: a view redrawn forever must not grow without end.
constexpr size_t kMaxItems = 100000;

std::vector<EditorView::Item>& Store() {
    static std::vector<EditorView::Item> items;
    return items;
}

void Add(const EditorView::Item& item) {
    auto& items = Store();
    // A full list loses its older half at once: at 100000 items the first 50000 go, so the costly
    // shift happens once in 50000 additions.
    if (items.size() >= kMaxItems) items.erase(items.begin(), items.begin() + kMaxItems / 2);
    items.push_back(item);
}
}  // namespace

void EditorView::DrawLine(engine::Vec3 from, engine::Vec3 to, engine::Color color) {
    Add({Shape::Line, from, to, 0.0f, color});
}

void EditorView::DrawCube(engine::Vec3 center, float edge, engine::Color color) {
    // A cube has no end point, so both positions hold the centre and the size alone gives its
    // extent.
    Add({Shape::Cube, center, center, edge, color});
}

void EditorView::DrawSphere(engine::Vec3 center, float radius, engine::Color color) {
    Add({Shape::Sphere, center, center, radius, color});
}

void EditorView::EndPass(std::string_view what) {
    engine::Log::Info(std::string(what) + ": " + std::to_string(Count(Shape::Line)) + " lines, " +
                      std::to_string(Count(Shape::Cube)) + " cubes, " + std::to_string(Count(Shape::Sphere)) +
                      " spheres in the editing view");
}

const std::vector<EditorView::Item>& EditorView::Items() {
    return Store();
}

size_t EditorView::Count(Shape shape) {
    const auto& items = Store();
    return static_cast<size_t>(
        std::count_if(items.begin(), items.end(), [shape](const Item& i) { return i.shape == shape; }));
}

void EditorView::Clear() {
    Store().clear();
}
