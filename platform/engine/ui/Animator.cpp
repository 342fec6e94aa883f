/*
 * Plays named states, each a set of curves that drive properties of this object or its
 * descendants. Play selects a state and sets the clock, Update advances the clock, and both end in
 * Sample, which evaluates every track and hands the value to Apply to write into the matching
 * component. The JSON readers and writers at the end carry states and tracks to and from scene
 * data.
 */
#include "platform/engine/ui/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/RectTransform.h"

namespace ui {

using namespace engine;

KESTREL_REGISTER(Animator) {
    KESTREL_FIELDS(Animator, states, defaultState, speed, updateMode);
    // Play is overloaded, so the cast is needed to pick the one-argument form for calls by name.
    t.Method("Play", static_cast<void (Animator::*)(const std::string&)>(&Animator::Play));
    KESTREL_METHODS(Animator, CurrentStateName);
}

namespace {

// Turns the letter after the dot into a component index, so "color.g" and "localScale.y" both give
// 1. Only that first letter is looked at, and -1 means there is no usable suffix.
int AxisOf(const std::string& property, size_t dot) {
    if (dot == std::string::npos || dot + 1 >= property.size()) return -1;
    switch (property[dot + 1]) {
        case 'x':
        case 'r':
            return 0;
        case 'y':
        case 'g':
            return 1;
        case 'z':
        case 'b':
            return 2;
        case 'w':
        case 'a':
            return 3;
        default:
            return -1;
    }
}

// Writes one sampled value; false for a property this animator does not know.
bool Apply(SceneObject& o, const std::string& property, float v) {
    const size_t dot = property.find('.');
    // Without a dot, substr takes the whole string, which is how "alpha" and "active" match below.
    const std::string head = property.substr(0, dot);
    const int axis = AxisOf(property, dot);
    Transform& t = o.transform();
    // A CanvasGroup takes precedence over the object's own Graphic. The result is true even when
    // neither exists: false is kept for unknown property names, not for missing components.
    if (head == "alpha") {
        if (auto* g = o.GetComponent<CanvasGroup>())
            g->alpha = v;
        else if (auto* gr = o.GetComponent<Graphic>())
            gr->color.a = v;
        return true;
    }
    if (head == "active") {
        // Curves give floats, so the switch is a threshold: 0.5 is still inactive, 0.51 is active.
        o.SetActive(v > 0.5f);
        return true;
    }
    if (head == "fillAmount") {
        if (auto* img = o.GetComponent<Image>()) img->fillAmount = v;
        return true;
    }
    // The properties handled above need no axis; everything from here on indexes a component and
    // must not do so with -1.
    if (axis < 0) return false;
    if (head == "color") {
        if (auto* gr = o.GetComponent<Graphic>()) gr->color[axis] = v;
        return true;
    }
    // Index 3 is valid only for a colour; the vectors below have at most three components.
    if (axis > 2) return false;
    if (head == "localPosition") {
        Vec3 p = t.GetLocalPosition();
        p[axis] = v;
        t.SetLocalPosition(p);
        return true;
    }
    if (head == "localScale") {
        Vec3 s = t.GetLocalScale();
        s[axis] = v;
        t.SetLocalScale(s);
        return true;
    }
    if (head == "localEulerAngles") {
        Vec3 e = t.GetLocalEulerAngles();
        e[axis] = v;
        t.SetLocalEulerAngles(e);
        return true;
    }
    if (auto* rt = o.GetComponent<RectTransform>(); rt && axis < 2) {
        if (head == "anchoredPosition") {
            Vec2 p = rt->GetAnchoredPosition();
            p[axis] = v;
            rt->SetAnchoredPosition(p);
            return true;
        }
        if (head == "sizeDelta") {
            rt->sizeDelta[axis] = v;
            return true;
        }
    }
    // Reached with a known name when the object has no RectTransform or the axis is z. Returning
    // true skips the write without an "unknown property" warning.
    return head == "anchoredPosition" || head == "sizeDelta";
}

}  // namespace

const AnimatorState* Animator::Find(const std::string& name) const {
    for (const AnimatorState& s : states) {
        if (s.name == name) return &s;
    }
    return nullptr;
}

bool Animator::HasState(const std::string& stateName) const {
    return Find(stateName) != nullptr;
}

void Animator::Start() {
    // A state chosen by a Play call before Start is kept; the default only fills an empty slot.
    if (current_.empty() && !defaultState.empty()) Play(defaultState);
}

void Animator::Play(const std::string& stateName) {
    Play(stateName, -1, 0.0f);
}

void Animator::Play(const std::string& stateName, int, float normalizedTime) {
    const AnimatorState* s = Find(stateName);
    // Each missing name is reported once per animator, since callers may ask for it again and
    // again. An animator with no states at all does not warn.
    if (!s && !states.empty() && std::find(warned_.begin(), warned_.end(), stateName) == warned_.end()) {
        warned_.push_back(stateName);
        Log::Warning("Animator on \"" + transform()->Path() + "\" has no state \"" + stateName + "\"");
    }
    // An unknown name leaves the current state running. With an empty state list, any name is
    // accepted and stored, though there is nothing to sample.
    if (!s && !states.empty()) return;
    current_ = stateName;
    // The start position is a fraction of the length: 0.25 of a 2 second state starts at 0.5
    // seconds.
    time_ = s ? normalizedTime * s->length : 0.0f;
    ++plays_;
    // Sampling at once puts the first pose in place without waiting for the next Update.
    Sample();
}

float Animator::NormalizedTime() const {
    const AnimatorState* s = Find(current_);
    // A looping state's clock is never wrapped, so this can exceed 1: 5 seconds into a 2 second
    // loop gives 2.5. No state, or one of zero length, reads as complete.
    return s && s->length > 0.0f ? time_ / s->length : 1.0f;
}

bool Animator::IsPlaying() const {
    const AnimatorState* s = Find(current_);
    return s && (s->loop || time_ < s->length);
}

void Animator::Update() {
    const AnimatorState* s = Find(current_);
    if (!s) return;
    const float dt =
        (updateMode == AnimatorUpdateMode::UnscaledTime ? Time::UnscaledDeltaTime() : Time::DeltaTime()) *
        speed;
    // The test comes before the clock moves, so the step that crosses the end is still sampled.
    // With length 1, a clock at 0.98 and a step of 0.05, the clock reaches 1.03, the last pose is
    // written at 1, and later frames return here, leaving the properties free for other code to
    // change.
    if (!s->loop && time_ >= s->length) return;
    time_ += dt;
    Sample();
}

void Animator::Sample() {
    const AnimatorState* s = Find(current_);
    if (!s) return;
    float t = time_;
    // The length check keeps fmod from dividing by zero, which would yield NaN. A 2 second loop at
    // 5 seconds samples its curves at 1.
    if (s->loop && s->length > 0.0f)
        t = std::fmod(t, s->length);
    else
        t = std::min(t, s->length);
    for (const AnimatorTrack& track : s->tracks) {
        Transform* target = track.path.empty() ? transform() : transform()->Find(track.path);
        // A path that finds no object is skipped silently, and the other tracks still play.
        if (!target) continue;
        if (!Apply(*target->gameObject(), track.property, track.curve.Evaluate(t))) {
            // This list is shared with the missing state names in Play, and it stops a bad track
            // from logging on every frame.
            if (std::find(warned_.begin(), warned_.end(), track.property) == warned_.end()) {
                warned_.push_back(track.property);
                Log::Warning("Animator: no property \"" + track.property + "\" to animate");
            }
        }
    }
}

}  // namespace ui

namespace engine {

bool JsonTraits<ui::AnimatorTrack>::Read(const Json& j, ui::AnimatorTrack& v, LoadContext& c) {
    if (!j.is_object()) return detail::Fail(c, "a track {\"path\", \"property\", \"curve\"}", j);
    // Reading into a local and moving it at the end leaves the caller's value untouched when any
    // part fails.
    ui::AnimatorTrack t;
    if (j.contains("path") && !JsonTraits<std::string>::Read(j["path"], t.path, c)) return false;
    if (!j.contains("property") || !JsonTraits<std::string>::Read(j["property"], t.property, c)) return false;
    if (j.contains("curve") && !JsonTraits<AnimationCurve>::Read(j["curve"], t.curve, c)) return false;
    v = std::move(t);
    return true;
}

Json JsonTraits<ui::AnimatorTrack>::Write(const ui::AnimatorTrack& v) {
    return Json{
        {"path", v.path}, {"property", v.property}, {"curve", JsonTraits<AnimationCurve>::Write(v.curve)}};
}

bool JsonTraits<ui::AnimatorState>::Read(const Json& j, ui::AnimatorState& v, LoadContext& c) {
    // Only the name is required; a missing length, loop or tracks entry keeps the default of a new
    // AnimatorState.
    if (!j.is_object() || !j.contains("name"))
        return detail::Fail(c, "a state {\"name\", \"length\", \"tracks\"}", j);
    ui::AnimatorState s;
    if (!JsonTraits<std::string>::Read(j["name"], s.name, c)) return false;
    if (j.contains("length") && !JsonTraits<float>::Read(j["length"], s.length, c)) return false;
    if (j.contains("loop") && !JsonTraits<bool>::Read(j["loop"], s.loop, c)) return false;
    if (j.contains("tracks") && !JsonTraits<std::vector<ui::AnimatorTrack>>::Read(j["tracks"], s.tracks, c))
        return false;
    v = std::move(s);
    return true;
}

Json JsonTraits<ui::AnimatorState>::Write(const ui::AnimatorState& v) {
    return Json{{"name", v.name},
                {"length", detail::FloatToJson(v.length)},
                {"loop", v.loop},
                {"tracks", JsonTraits<std::vector<ui::AnimatorTrack>>::Write(v.tracks)}};
}

}  // namespace engine
