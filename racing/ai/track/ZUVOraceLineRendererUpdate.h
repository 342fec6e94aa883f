#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

namespace engine {
class MeshRenderer;
}  // namespace engine

// Tints one piece of the race-line display: from white to red as the current car's speed comes up to
// the corner speed at the piece's point, refreshed every nextActionTime; the piece just behind the
// car turns white.
class ZUVOraceLineRendererUpdate : public engine::Component {
    KESTREL_COMPONENT(ZUVOraceLineRendererUpdate, engine::Component)

public:
    engine::Color lineRendererColor{0.0f, 0.0f, 0.0f, 0.0f};
    float myMaxSpeed = 0.0f;  // m/s
    int myNumber = 0;         // racing-line index of this piece
    engine::Ref<engine::MeshRenderer> myRenderer;
    float startTime = 0.0f;       // s
    float nextActionTime = 0.2f;  // s between refreshes
    float ellapsedT = 0.0f;       // s since the last refresh

    float TimerStart() const;
    float getEllapsedTime(float startTime1) const;

    void Start() override;
    void Update() override;

private:
    void SetColour(engine::Color colour);
};
