#pragma once

#include "platform/engine/Component.h"

// Marks the depth point child of a placed car, a spot ahead of it that the race camera collects.
class ZUVOObjectDepthPointFinder : public engine::Component {
    KESTREL_COMPONENT(ZUVOObjectDepthPointFinder, engine::Component)
};
