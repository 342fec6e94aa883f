/*
 * Turns a collider's shape description into a local box, then carries that box into world space
 * with the collider's own matrix.
 */
#pragma once

#include <algorithm>

#include "platform/engine/Transform.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/render/Mesh.h"

namespace engine {

// A collider's box in world space.
inline Bounds WorldBounds(const Collider& c) {
    const ShapeDesc d = c.Describe();
    Bounds local{d.center, Vec3(0.0f)};
    switch (d.kind) {
        case ShapeDesc::Kind::Box:
            local.extents = d.size * 0.5f;
            break;
        case ShapeDesc::Kind::Sphere:
            local.extents = Vec3(d.radius);
            break;
        case ShapeDesc::Kind::Capsule: {
            local.extents = Vec3(d.radius);
            const int axis = std::clamp(d.direction, 0, 2);
            // The height includes the round ends, and the radius is the lower limit: radius 0.5
            // with height 2 gives 1 along the axis, with height 0.6 it gives 0.5.
            local.extents[axis] = std::max(d.radius, d.height * 0.5f);
            break;
        }
        case ShapeDesc::Kind::Mesh:
            // Without vertices the box stays a single point at the shape's center.
            if (d.vertices && !d.vertices->empty()) {
                Vec3 lo = (*d.vertices)[0], hi = lo;
                for (const Vec3& v : *d.vertices) {
                    lo = glm::min(lo, v);
                    hi = glm::max(hi, v);
                }
                local = Bounds::FromMinMax(lo, hi);
            }
            break;
    }
    return local.Transformed(c.transform()->LocalToWorldMatrix());
}

}  // namespace engine
