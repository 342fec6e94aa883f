#pragma once

#include <string>
#include <vector>

#include "platform/engine/AnimationCurve.h"
#include "platform/engine/Component.h"
#include "platform/engine/JsonTraits.h"

namespace ui {

// One animated property of an object below the animator: "alpha" (its canvas group, else its
// graphic), "color.r/g/b/a", "active", "fillAmount", "localPosition.x/y/z", "anchoredPosition.x/y",
// "sizeDelta.x/y", "localScale.x/y/z" or "localEulerAngles.x/y/z", along a curve over the state's
// time. `path` is the object's path below the animator ("" for its own object).
struct AnimatorTrack {
    std::string path;
    std::string property;
    engine::AnimationCurve curve;
};

struct AnimatorState {
    std::string name;
    float length = 1.0f;  // seconds
    bool loop = false;
    std::vector<AnimatorTrack> tracks;
};

enum class AnimatorUpdateMode { Normal, UnscaledTime };

// Plays named states: each is a set of property curves sampled from the state's start. Play restarts
// a state from its beginning; a finished state that does not loop holds its last values.
class Animator : public engine::Component {
    KESTREL_COMPONENT(Animator, engine::Component)
public:
    std::vector<AnimatorState> states;
    std::string defaultState;
    float speed = 1.0f;
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;

    void Play(const std::string& stateName);
    void Play(const std::string& stateName, int layer, float normalizedTime);
    bool HasState(const std::string& stateName) const;
    const std::string& CurrentStateName() const { return current_; }
    // Time into the current state, 0..1 of its length (beyond 1 for loops).
    float NormalizedTime() const;
    bool IsPlaying() const;
    int PlayCount() const { return plays_; }

    void Start() override;
    void Update() override;

private:
    const AnimatorState* Find(const std::string& name) const;
    void Sample();
    std::string current_;
    float time_ = 0.0f;
    int plays_ = 0;
    std::vector<std::string> warned_;
};

}  // namespace ui

namespace engine {
template <>
struct JsonTraits<ui::AnimatorTrack> {
    static constexpr int kWords = 1;
    static constexpr ValueKind kKind = ValueKind::Object;
    static bool Read(const Json& j, ui::AnimatorTrack& v, LoadContext& c);
    static Json Write(const ui::AnimatorTrack& v);
};
template <>
struct JsonTraits<ui::AnimatorState> {
    static constexpr int kWords = 1;
    static constexpr ValueKind kKind = ValueKind::Object;
    static bool Read(const Json& j, ui::AnimatorState& v, LoadContext& c);
    static Json Write(const ui::AnimatorState& v);
};
template <>
struct EnumNames<ui::AnimatorUpdateMode> {
    static constexpr bool kDefined = true;
    static std::vector<std::pair<ui::AnimatorUpdateMode, const char*>> Values() {
        return {{ui::AnimatorUpdateMode::Normal, "Normal"}, {ui::AnimatorUpdateMode::UnscaledTime, "UnscaledTime"}};
    }
};
}  // namespace engine
