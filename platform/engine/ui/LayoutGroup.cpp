/*
 * Works out where the active children of a group go, in a row, a column or a grid, and writes the
 * result into their rectangles. A layout pass collects the children afresh, measures the block
 * they fill, gets that block's place in the padded area from AlignmentOffset and hands each child
 * to PlaceChild. The preferred sizes count gaps and padding the same way, so the measuring and the
 * placing must change together.
 */
#include "platform/engine/ui/LayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/SceneObject.h"
#include "platform/engine/ui/RectTransform.h"

namespace ui {

using namespace engine;

KESTREL_REGISTER(LayoutGroup) {
    KESTREL_FIELDS(LayoutGroup, padding, childAlignment);
}

RectTransform* LayoutGroup::rectTransform() const {
    return GetComponent<RectTransform>();
}

std::vector<RectTransform*> LayoutGroup::RectChildren() const {
    std::vector<RectTransform*> out;
    for (Transform* c : transform()->Children()) {
        if (!c->gameObject()->ActiveSelf()) continue;
        if (auto* rt = c->gameObject()->GetComponent<RectTransform>()) out.push_back(rt);
    }
    return out;
}

// The anchors go first, because SetAnchoredPosition measures from them. The position passed in is
// the child's top-left corner with y down, while the anchored position is its pivot's with y up:
// (10, 20) with size (100, 40) and pivot (0.5, 0.5) becomes (60, -40).
void LayoutGroup::PlaceChild(RectTransform* child, Vec2 position, Vec2 size) const {
    child->anchorMin = child->anchorMax = Vec2(0.0f, 1.0f);
    child->sizeDelta = size;
    child->SetAnchoredPosition(
        {position.x + size.x * child->pivot.x, -(position.y + size.y * (1.0f - child->pivot.y))});
}

// The remainder of childAlignment by 3 is the column and the quotient the row, each step worth
// half the free room. A group 300 wide with 10 of padding on each side and a block of 200 has 80
// free, so the offset is 0, 40 or 80. Callers add the padding themselves. A block too large for
// the room gets a negative offset unless it is aligned to the near edge.
Vec2 LayoutGroup::AlignmentOffset(Vec2 blockSize) const {
    const RectTransform* rt = rectTransform();
    if (!rt) return {0.0f, 0.0f};
    const Rect r = rt->GetRect();
    const Vec2 room{r.width - static_cast<float>(padding.left + padding.right) - blockSize.x,
                    r.height - static_cast<float>(padding.top + padding.bottom) - blockSize.y};
    const int column = static_cast<int>(childAlignment) % 3, row = static_cast<int>(childAlignment) / 3;
    return {room.x * 0.5f * static_cast<float>(column), room.y * 0.5f * static_cast<float>(row)};
}

KESTREL_REGISTER(HorizontalOrVerticalLayoutGroup) {
    KESTREL_FIELDS(HorizontalOrVerticalLayoutGroup, spacing, childControlWidth, childControlHeight);
}
KESTREL_REGISTER(HorizontalLayoutGroup) {}
KESTREL_REGISTER(VerticalLayoutGroup) {}

void HorizontalOrVerticalLayoutGroup::SetLayoutHorizontal() {
    Layout();
}
void HorizontalOrVerticalLayoutGroup::SetLayoutVertical() {
    Layout();
}

float HorizontalOrVerticalLayoutGroup::PreferredWidth() const {
    const auto children = RectChildren();
    float w = 0.0f;
    for (const RectTransform* c : children)
        w = IsVertical() ? std::max(w, c->GetSize().x) : w + c->GetSize().x;
    // The empty test is needed because size() is unsigned: 0 - 1 would wrap to a huge number of
    // gaps.
    if (!IsVertical() && !children.empty()) w += spacing * static_cast<float>(children.size() - 1);
    return w + static_cast<float>(padding.left + padding.right);
}

float HorizontalOrVerticalLayoutGroup::PreferredHeight() const {
    const auto children = RectChildren();
    float h = 0.0f;
    for (const RectTransform* c : children)
        h = IsVertical() ? h + c->GetSize().y : std::max(h, c->GetSize().y);
    if (IsVertical() && !children.empty()) h += spacing * static_cast<float>(children.size() - 1);
    return h + static_cast<float>(padding.top + padding.bottom);
}

// Both layout passes run this in full; the second run repeats the first, since a placed child
// reports the size it was given.
void HorizontalOrVerticalLayoutGroup::Layout() const {
    const RectTransform* rt = rectTransform();
    if (!rt) return;
    const Rect r = rt->GetRect();
    const Vec2 inner{r.width - static_cast<float>(padding.left + padding.right),
                     r.height - static_cast<float>(padding.top + padding.bottom)};
    const auto children = RectChildren();
    const Vec2 block{PreferredWidth() - static_cast<float>(padding.left + padding.right),
                     PreferredHeight() - static_cast<float>(padding.top + padding.bottom)};
    const Vec2 offset = AlignmentOffset(block);
    float along = 0.0f;
    for (RectTransform* c : children) {
        Vec2 size = c->GetSize();
        // Stretching works only across the line of children: width in a column, height in a row.
        if (childControlWidth && IsVertical()) size.x = inner.x;
        if (childControlHeight && !IsVertical()) size.y = inner.y;
        Vec2 pos;
        // Across the line, the block's offset and the child's offset inside the block add up to
        // aligning the child in the padded area. With 200 of room and a widest child of 120, a
        // centred child of 80 gets 40 + 20 = 60, which is (200 - 80) / 2. For a stretched child
        // the two parts cancel to 0.
        if (IsVertical()) {
            pos = {static_cast<float>(padding.left) + offset.x +
                       (block.x - size.x) * 0.5f * static_cast<float>(static_cast<int>(childAlignment) % 3),
                   static_cast<float>(padding.top) + offset.y + along};
            along += size.y + spacing;
        } else {
            pos = {static_cast<float>(padding.left) + offset.x + along,
                   static_cast<float>(padding.top) + offset.y +
                       (block.y - size.y) * 0.5f * static_cast<float>(static_cast<int>(childAlignment) / 3)};
            along += size.x + spacing;
        }
        PlaceChild(c, pos, size);
    }
}

KESTREL_REGISTER(GridLayoutGroup) {
    KESTREL_FIELDS(GridLayoutGroup, cellSize, spacing, startAxis, constraint, constraintCount);
}

// Settles the columns first, then rounds the rows up: 7 cells in 3 columns take 3 rows. A flexible
// grid without a rectangle stays at one column.
Vec2 GridLayoutGroup::Lines(int count) const {
    if (count <= 0) return {0.0f, 0.0f};
    int cols = 1;
    const int fixed = std::max(1, constraintCount);
    if (constraint == GridConstraint::FixedColumnCount) {
        cols = fixed;
    } else if (constraint == GridConstraint::FixedRowCount) {
        cols = (count + fixed - 1) / fixed;
    } else if (const RectTransform* rt = rectTransform()) {
        const float width = rt->GetRect().width - static_cast<float>(padding.left + padding.right);
        // A line of n cells has n - 1 gaps, so one gap is added to the room before dividing: 320
        // of room, cells of 100 and gaps of 10 give 330 / 110 = 3. The 0.001 keeps a rounding
        // error from dropping a column that just fits.
        cols = std::max(
            1, static_cast<int>(std::floor((width + spacing.x + 0.001f) / (cellSize.x + spacing.x))));
    }
    // Columns without a cell would widen the block and shift its alignment.
    cols = std::min(cols, count);
    const int rows = (count + cols - 1) / cols;
    return {static_cast<float>(cols), static_cast<float>(rows)};
}

float GridLayoutGroup::PreferredWidth() const {
    const Vec2 lines = Lines(static_cast<int>(RectChildren().size()));
    return static_cast<float>(padding.left + padding.right) + lines.x * cellSize.x +
           std::max(0.0f, lines.x - 1.0f) * spacing.x;
}

float GridLayoutGroup::PreferredHeight() const {
    const Vec2 lines = Lines(static_cast<int>(RectChildren().size()));
    return static_cast<float>(padding.top + padding.bottom) + lines.y * cellSize.y +
           std::max(0.0f, lines.y - 1.0f) * spacing.y;
}

// Placement waits for the vertical pass, which sets both axes at once.
void GridLayoutGroup::SetLayoutHorizontal() {}

void GridLayoutGroup::SetLayoutVertical() {
    const auto children = RectChildren();
    const Vec2 lines = Lines(static_cast<int>(children.size()));
    const int cols = static_cast<int>(lines.x), rows = static_cast<int>(lines.y);
    const Vec2 block{lines.x * cellSize.x + std::max(0.0f, lines.x - 1.0f) * spacing.x,
                     lines.y * cellSize.y + std::max(0.0f, lines.y - 1.0f) * spacing.y};
    const Vec2 offset = AlignmentOffset(block);
    for (size_t i = 0; i < children.size(); ++i) {
        const int index = static_cast<int>(i);
        int col = 0, row = 0;
        // With 3 columns and 3 rows, index 5 lands in column 2, row 1 when rows fill first, and in
        // column 1, row 2 when columns do.
        if (startAxis == GridAxis::Horizontal) {
            col = index % std::max(cols, 1);
            row = index / std::max(cols, 1);
        } else {
            row = index % std::max(rows, 1);
            col = index / std::max(rows, 1);
        }
        const Vec2 pos{
            static_cast<float>(padding.left) + offset.x + static_cast<float>(col) * (cellSize.x + spacing.x),
            static_cast<float>(padding.top) + offset.y + static_cast<float>(row) * (cellSize.y + spacing.y)};
        PlaceChild(children[i], pos, cellSize);
    }
}

}  // namespace ui
