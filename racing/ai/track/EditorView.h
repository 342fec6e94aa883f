#pragma once

#include <string_view>
#include <vector>

#include "platform/engine/Math.h"

// What the track tools draw into the editing view. The game has no editor window, so the shapes are
// kept in a list (tests and debugging read it) and each finished drawing pass is summed up in the log.
class EditorView {
public:
    enum class Shape { Line, Cube, Sphere };
    struct Item {
        Shape shape;
        engine::Vec3 from;  // line start, or the centre of a cube or sphere
        engine::Vec3 to;    // line end
        float size;         // cube edge or sphere radius, m
        engine::Color color;
    };

    static void DrawLine(engine::Vec3 from, engine::Vec3 to, engine::Color color);
    static void DrawCube(engine::Vec3 center, float edge, engine::Color color);
    static void DrawSphere(engine::Vec3 center, float radius, engine::Color color);
    // Logs what the pass drew ("what: N lines, N cubes, N spheres").
    static void EndPass(std::string_view what);

    static const std::vector<Item>& Items();
    static size_t Count(Shape shape);
    static void Clear();
};
