#pragma once

namespace engine {
class Transform;
}

// Needle turning for the race HUD's gauges.
class ZUVOUIUtility {
public:
    enum class Axis : int { yAxis = 0, xAxis = 1, zAxis = 2 };

    // Turns the transform about z to lerp(stop, top, current / total), the share held within 0..1;
    // nothing for a missing transform or a total of 0 or less.
    static void UpdateRotation(engine::Transform* transform, float current, float total, float stopAngle,
                               float topAngle);
    // The same about the given local axis, keeping the other two angles.
    static void UpdateRotation(engine::Transform* transform, float current, float total, float stopAngle,
                               float topAngle, Axis axis);
};
