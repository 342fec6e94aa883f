/*
 * Turns a run of control calls into rectangles and hands each one to the absolute-position GUI
 * class. A stack of layout frames in the shared GUI state holds the progress: the top frame has an
 * area, a cursor, the last trailing margin and the largest cross size so far. A control is
 * measured by Place, positioned by PlaceBlock, which moves the cursor, and drawn at once. Begin
 * calls push a frame and End calls pop it, so they must nest; a finished row or column is then
 * placed in its parent as one block. Scroll views carry their measured content size over to the
 * next frame.
 */
#include "platform/engine/gui/GUILayout.h"

#include <algorithm>
#include <unordered_map>

#include "platform/engine/Log.h"
#include "platform/engine/gui/GuiInternal.h"

namespace engine {

using namespace gui_detail;

namespace {

// Negative width or height means not requested, so zero is a valid request. The default minimums
// and maximums leave ordinary sizes as they are.
struct Options {
    float width = -1.0f, height = -1.0f;
    float minWidth = 0.0f, maxWidth = 1e9f, minHeight = 0.0f, maxHeight = 1e9f;
    int expandWidth = -1, expandHeight = -1;  // -1: the style decides
};

// Collapses the option list into one value per kind; when a kind is repeated, the last one wins.
Options Parse(GUILayoutOptions options) {
    Options o;
    for (const GUILayoutOption& opt : options) {
        switch (opt.kind) {
            case GUILayoutOption::Kind::Width: o.width = opt.value; break;
            case GUILayoutOption::Kind::Height: o.height = opt.value; break;
            case GUILayoutOption::Kind::MinWidth: o.minWidth = opt.value; break;
            case GUILayoutOption::Kind::MaxWidth: o.maxWidth = opt.value; break;
            case GUILayoutOption::Kind::MinHeight: o.minHeight = opt.value; break;
            case GUILayoutOption::Kind::MaxHeight: o.maxHeight = opt.value; break;
            case GUILayoutOption::Kind::ExpandWidth: o.expandWidth = opt.value != 0.0f; break;
            case GUILayoutOption::Kind::ExpandHeight: o.expandHeight = opt.value != 0.0f; break;
        }
    }
    return o;
}

// Every placement goes through here, so the stack gains a base frame the first time it is needed.
// That frame stays on the stack, which lets later loose controls continue where the previous ones
// stopped.
LayoutFrame& Top() {
    State& s = S();
    if (s.layout.empty()) {
        // Controls outside any area lay out down the screen, or down the window they are in.
        LayoutFrame f;
        const Vec2 screen = Canvas2D::ScreenSize();
        f.area = s.windowResult ? Rect(0, 0, s.windowRect.width, s.windowRect.height) : Rect(0, 0, screen.x, screen.y);
        f.cursor = f.area.Position();
        s.layout.push_back(f);
    }
    return s.layout.back();
}

// Places a block of the given size with margins in the current frame.
Rect PlaceBlock(Vec2 size, const RectOffset& margin) {
    LayoutFrame& f = Top();
    Rect r;
    if (f.horizontal) {
        // Neighbouring margins overlap instead of adding up: after a right margin of 4, a left
        // margin of 6 gives a gap of 6, not 10. The first block in a frame gets its leading margin
        // in full.
        const float gap = f.count > 0 ? std::max(f.lastMargin, static_cast<float>(margin.left)) : static_cast<float>(margin.left);
        r = Rect(f.cursor.x + gap, f.area.y + static_cast<float>(margin.top), size.x, size.y);
        f.cursor.x = r.XMax();
        f.lastMargin = static_cast<float>(margin.right);
        // The cursor tracks only the direction of flow, so the extent across it is kept as a
        // maximum. EndFrame needs it for the height of a row or the width of a column.
        f.used = std::max(f.used, size.y + static_cast<float>(margin.Vertical()));
    } else {
        const float gap = f.count > 0 ? std::max(f.lastMargin, static_cast<float>(margin.top)) : static_cast<float>(margin.top);
        r = Rect(f.area.x + static_cast<float>(margin.left), f.cursor.y + gap, size.x, size.y);
        f.cursor.y = r.YMax();
        f.lastMargin = static_cast<float>(margin.bottom);
        f.used = std::max(f.used, size.x + static_cast<float>(margin.Horizontal()));
    }
    ++f.count;
    S().lastRect = r;
    return r;
}

// Measures a control and reserves its rectangle. An explicit size beats stretching, which beats
// the content's own size; the minimum and maximum apply last.
Rect Place(const GUIContent& content, const GUIStyle& style, GUILayoutOptions options) {
    const Options o = Parse(options);
    LayoutFrame& f = Top();
    const int skinSize = GUI::Skin().fontSize;
    const Vec2 desired = style.CalcSize(content, skinSize);
    // An ExpandWidth option overrides the style in both directions. It takes effect only in a
    // column: a row uses the content width, leaving room for the controls that follow.
    const bool expandW = o.expandWidth >= 0 ? o.expandWidth == 1 : (style.stretchWidth && style.fixedWidth <= 0.0f);
    float w = desired.x;
    if (o.width >= 0.0f) w = o.width;
    else if (!f.horizontal && expandW) w = std::max(0.0f, f.area.width - static_cast<float>(style.margin.Horizontal()));
    // std::clamp requires its upper bound not to be below the lower one, so the minimum wins a
    // conflict: minimum 100 with maximum 50 gives 100.
    w = std::clamp(w, o.minWidth, std::max(o.minWidth, o.maxWidth));
    float h = desired.y;
    if (o.height >= 0.0f) h = o.height;
    else if (style.wordWrap && style.fixedHeight <= 0.0f) h = style.CalcHeight(content, w, skinSize);
    h = std::clamp(h, o.minHeight, std::max(o.minHeight, o.maxHeight));
    return PlaceBlock({w, h}, style.margin);
}

// Opens a row or column where the parent's next block would go, without moving the parent's
// cursor. The area is the room still available unless Width or Height sets it; the space really
// taken is settled in EndFrame.
void BeginFrame(bool horizontal, GUILayoutOptions options) {
    const Options o = Parse(options);
    LayoutFrame& parent = Top();
    LayoutFrame f;
    f.horizontal = horizontal;
    if (parent.horizontal) {
        const float x = parent.cursor.x + (parent.count > 0 ? parent.lastMargin : 0.0f);
        f.area = Rect(x, parent.area.y, o.width >= 0.0f ? o.width : std::max(0.0f, parent.area.XMax() - x),
                      o.height >= 0.0f ? o.height : parent.area.height);
    } else {
        const float y = parent.cursor.y + (parent.count > 0 ? parent.lastMargin : 0.0f);
        f.area = Rect(parent.area.x, y, o.width >= 0.0f ? o.width : parent.area.width,
                      o.height >= 0.0f ? o.height : std::max(0.0f, parent.area.YMax() - y));
    }
    f.fixedWidth = o.width >= 0.0f;
    f.fixedHeight = o.height >= 0.0f;
    f.cursor = f.area.Position();
    S().layout.push_back(f);
}

// Closes the innermost row or column and advances the parent by its size. The base frame, a frame
// of the other direction, or one belonging to an area or scroll view is refused with a warning and
// left in place.
void EndFrame(bool horizontal) {
    State& s = S();
    if (s.layout.size() < 2 || s.layout.back().horizontal != horizontal || s.layout.back().ownsGroup) {
        Log::Warning(std::string("GUILayout: End") + (horizontal ? "Horizontal" : "Vertical") +
                     " without a matching Begin");
        return;
    }
    const LayoutFrame f = s.layout.back();
    s.layout.pop_back();
    Vec2 size;
    // The trailing margin counts as part of the group. In a row starting at x 10, a 50 wide
    // control with side margins of 4 leaves the cursor at 64, giving a width of 64 - 10 + 4 = 58.
    if (f.horizontal) size = {f.cursor.x - f.area.x + f.lastMargin, f.used};
    else size = {f.used, f.cursor.y - f.area.y + f.lastMargin};
    // A requested size holds even if the contents used more or less.
    if (f.fixedWidth) size.x = f.area.width;
    if (f.fixedHeight) size.y = f.area.height;
    // The children's margins are already inside the size, so the block gets none of its own.
    // Margins therefore add up across a group's edge: 4 below its last child and 6 above the next
    // control leave 10.
    PlaceBlock(size, RectOffset{});
    s.lastRect = Rect(f.area.x, f.area.y, size.x, size.y);
}

// Content sizes by control id, kept between frames because a scroll view needs its size before its
// contents are laid out. An entry is found again only if the view gets the same id in the next
// frame.
std::unordered_map<int, Vec2>& ScrollContentSizes() {
    static std::unordered_map<int, Vec2> sizes;
    return sizes;
}

}  // namespace

void GUILayout::Label(const GUIContent& content, GUILayoutOptions options) { Label(content, GUI::Skin().label, options); }
void GUILayout::Label(const GUIContent& content, const GUIStyle& style, GUILayoutOptions options) {
    // Returning before Place matters: placing would move the cursor, or push a base frame, with no
    // pass running.
    if (!S().inPass) return;
    GUI::Label(Place(content, style, options), content, style);
}

void GUILayout::Box(const GUIContent& content, GUILayoutOptions options) {
    if (!S().inPass) return;
    GUI::Box(Place(content, GUI::Skin().box, options), content);
}

bool GUILayout::Button(const GUIContent& content, GUILayoutOptions options) {
    return Button(content, GUI::Skin().button, options);
}
bool GUILayout::Button(const GUIContent& content, const GUIStyle& style, GUILayoutOptions options) {
    if (!S().inPass) return false;
    return GUI::Button(Place(content, style, options), content, style);
}

bool GUILayout::RepeatButton(const GUIContent& content, GUILayoutOptions options) {
    if (!S().inPass) return false;
    return GUI::RepeatButton(Place(content, GUI::Skin().button, options), content);
}

bool GUILayout::Toggle(bool value, const GUIContent& content, GUILayoutOptions options) {
    if (!S().inPass) return value;
    return GUI::Toggle(Place(content, GUI::Skin().toggle, options), value, content);
}

int GUILayout::Toolbar(int selected, const std::vector<GUIContent>& cells, GUILayoutOptions options) {
    if (!S().inPass) return selected;
    // As wide as the widest cell times the cells, one button high.
    Vec2 cell{0.0f, 0.0f};
    for (const GUIContent& c : cells) cell = glm::max(cell, GUI::Skin().button.CalcSize(c, GUI::Skin().fontSize));
    // A copy, so the shared skin keeps its own sizes. A positive fixed width also stops Place from
    // stretching the toolbar across a column.
    GUIStyle shape = GUI::Skin().button;
    shape.fixedWidth = cell.x * static_cast<float>(cells.size());
    shape.fixedHeight = cell.y;
    return GUI::Toolbar(Place(GUIContent{}, shape, options), selected, cells);
}

std::string GUILayout::TextField(const std::string& text, GUILayoutOptions options) {
    if (!S().inPass) return text;
    return GUI::TextField(Place(GUIContent(text), GUI::Skin().textField, options), text);
}

float GUILayout::HorizontalSlider(float value, float leftValue, float rightValue, GUILayoutOptions options) {
    if (!S().inPass) return value;
    // With empty content, the track's size comes from the style and options alone.
    return GUI::HorizontalSlider(Place(GUIContent{}, GUI::Skin().horizontalSlider, options), value, leftValue, rightValue);
}

// Adds the pending trailing margin to the gap and then clears it. A bottom margin of 4, Space(10)
// and a top margin of 6 put the controls 20 apart.
void GUILayout::Space(float pixels) {
    if (!S().inPass) return;
    LayoutFrame& f = Top();
    if (f.horizontal) f.cursor.x += pixels + (f.count > 0 ? f.lastMargin : 0.0f);
    else f.cursor.y += pixels + (f.count > 0 ? f.lastMargin : 0.0f);
    f.lastMargin = 0.0f;
    f.count = 0;  // the next control's leading margin applies in full
}

void GUILayout::FlexibleSpace() {}

void GUILayout::BeginHorizontal(GUILayoutOptions options) {
    if (S().inPass) BeginFrame(true, options);
}
void GUILayout::EndHorizontal() {
    if (S().inPass) EndFrame(true);
}
void GUILayout::BeginVertical(GUILayoutOptions options) {
    if (S().inPass) BeginFrame(false, options);
}
void GUILayout::EndVertical() {
    if (S().inPass) EndFrame(false);
}

// Starts a column at a fixed rectangle. The pushed group makes coordinates local, hence the area
// at zero. Nothing is placed in the enclosing frame, so an area does not shift the controls around
// it.
void GUILayout::BeginArea(const Rect& screenRect) {
    State& s = S();
    if (!s.inPass) return;
    PushGroup(screenRect);
    LayoutFrame f;
    f.area = Rect(0, 0, screenRect.width, screenRect.height);
    f.cursor = {0.0f, 0.0f};
    f.ownsGroup = true;
    s.layout.push_back(f);
}

void GUILayout::EndArea() {
    State& s = S();
    if (!s.inPass) return;
    // Scroll view frames own a group too, so they are excluded explicitly. On a mismatch neither
    // stack is popped, which keeps frames and groups paired.
    if (s.layout.empty() || !s.layout.back().ownsGroup || s.layout.back().isScrollView) {
        Log::Warning("GUILayout: EndArea without a matching BeginArea");
        return;
    }
    s.layout.pop_back();
    PopGroup();
}

// Reserves the view in the parent straight away, so EndScrollView has nothing left to place. The
// returned scroll position is meant to be passed in again next frame.
Vec2 GUILayout::BeginScrollView(Vec2 scrollPosition, GUILayoutOptions options) {
    State& s = S();
    if (!s.inPass) return scrollPosition;
    const Options o = Parse(options);
    LayoutFrame& parent = Top();
    // The view takes the room it is given; its content size is what the last frame laid out.
    const float w = o.width >= 0.0f ? o.width : (parent.horizontal ? 200.0f : parent.area.width);
    const float h = o.height >= 0.0f ? o.height
                                     : (parent.horizontal ? parent.area.height
                                                          : std::max(0.0f, parent.area.YMax() - parent.cursor.y));
    const Rect position = PlaceBlock({w, h}, RectOffset{});
    const int key = GUIUtility::GetControlID();
    // With no recorded size yet, the content is taken to be exactly as large as the view. A 500
    // high content in a 200 high view gets its full scroll range from the next frame on.
    const Vec2 content = ScrollContentSizes().count(key) ? ScrollContentSizes()[key] : Vec2{w, h};
    const Vec2 scroll = GUI::BeginScrollView(position, scrollPosition, Rect(0, 0, content.x, content.y));
    LayoutFrame f;
    // The huge height lets the column run past the visible part; the real height is read from the
    // cursor at the end.
    f.area = Rect(0, 0, content.x > w ? w - 12.0f : w, 1e9f);
    f.cursor = {0.0f, 0.0f};
    f.ownsGroup = true;
    f.isScrollView = true;
    f.scrollPosition = position;
    // For a scroll view this field carries the size table's key to EndScrollView, not an offset. A
    // float holds whole ids exactly up to 16777216.
    f.scroll = Vec2(static_cast<float>(key), 0.0f);
    s.layout.push_back(f);
    return scroll;
}

void GUILayout::EndScrollView() {
    State& s = S();
    if (!s.inPass) return;
    if (s.layout.empty() || !s.layout.back().isScrollView) {
        Log::Warning("GUILayout: EndScrollView without a matching BeginScrollView");
        return;
    }
    const LayoutFrame f = s.layout.back();
    s.layout.pop_back();
    // The content column starts at zero, so the cursor plus the last margin is its full height.
    ScrollContentSizes()[static_cast<int>(f.scroll.x)] = {std::max(f.used, 1.0f), f.cursor.y + f.lastMargin};
    GUI::EndScrollView();
}

// Runs the callback inside a padded column and measures how far down it got. The measurement is
// used right after GUI::Window returns, so the callback has to run within that call.
Rect GUILayout::Window(int id, const Rect& rect, const WindowFunction& func, const GUIContent& title,
                       GUILayoutOptions options) {
    State& s = S();
    if (!s.inPass) return rect;
    (void)options;
    const GUIStyle& style = GUI::Skin().window;
    float contentBottom = 0.0f;
    Rect result = GUI::Window(
        id, rect,
        [&](int windowId) {
            LayoutFrame f;
            f.area = style.padding.Remove(Rect(0, 0, rect.width, rect.height));
            f.cursor = f.area.Position();
            const size_t depthBefore = S().layout.size();
            S().layout.push_back(f);
            if (func) func(windowId);
            if (S().layout.size() > depthBefore + 1) {
                Log::Warning("GUILayout: window " + std::to_string(windowId) + " left a layout group open");
            }
            if (S().layout.size() > depthBefore) {
                // The window's own frame is addressed by index, since the callback may have left
                // others above it. If the callback already closed it, the measured bottom stays 0.
                const LayoutFrame& mine = S().layout[depthBefore];
                contentBottom = mine.cursor.y + mine.lastMargin;
                // Drops leftover frames too, so that controls after the window continue in the
                // frame that was current before it.
                S().layout.resize(depthBefore);
            }
        },
        title, style);
    // A layout window grows to hold what it laid out.
    result.height = std::max(result.height, contentBottom + static_cast<float>(style.padding.bottom));
    return result;
}

// Right after EndHorizontal or EndVertical this is the rectangle of the whole group, not of its
// last child.
Rect GUILayout::GetLastRect() { return S().lastRect; }

}  // namespace engine
