#pragma once

#include <queue>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

class ZUVOSimplePhysics;

// A trigger below a simple-physics car that reports whether it touches the ground and on which
// material.
class ZUVOGroundCheck : public engine::Component {
    KESTREL_COMPONENT(ZUVOGroundCheck, engine::Component)
public:
    int groundLayers = 1;  // layer mask
    engine::Ref<ZUVOSimplePhysics> simplePhysics;
    std::queue<int> que;  // one entry per ground collider touched

    void Start() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerStay(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;
};
