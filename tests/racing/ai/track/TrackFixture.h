#pragma once

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "racing/ai/track/ZUVOManager.h"
#include "racing/ai/track/ZUVOSpeedLimits.h"
#include "racing/ai/track/ZUVOWPManager.h"

// Small tracks built in code: a root with the race manager, the track manager below it and the four
// point containers beside it, as a track scene lays them out.
namespace trackfixture {

using engine::SceneObject;
using engine::Vec3;

struct Point {
    Vec3 position;
    Vec3 heading;     // along the line, horizontal
    std::string tag;  // "LFT", "RGT" or nothing
};

struct Layout {
    std::vector<Point> racing, right, left, pit;
};

struct Built {
    SceneObject* root = nullptr;
    ZUVOManager* race = nullptr;
    ZUVOWPManager* manager = nullptr;
};

inline SceneObject* AddPoints(SceneObject* parent, const std::string& name, const std::vector<Point>& points,
                              bool speedLimits) {
    SceneObject* container = SceneObject::Create(name);
    container->transform().SetParent(&parent->transform());
    for (size_t i = 0; i < points.size(); ++i) {
        SceneObject* p = SceneObject::Create(name + std::to_string(i));
        p->transform().SetParent(&container->transform());
        p->transform().SetPositionAndRotation(points[i].position,
                                              engine::QuatOps::LookRotation(points[i].heading));
        if (!points[i].tag.empty()) p->tag = points[i].tag;
        if (speedLimits) p->AddComponent<ZUVOSpeedLimits>();
    }
    return container;
}

// Builds the hierarchy; containers of empty lines are left out. The track manager wakes (publishes)
// after configure has set its fields.
inline Built Build(const Layout& layout, const std::function<void(ZUVOWPManager&)>& configure = {}) {
    Built b;
    b.root = SceneObject::Create("Track");
    b.race = b.root->AddComponent<ZUVOManager>();
    if (!layout.racing.empty()) AddPoints(b.root, "RacingLine", layout.racing, true);
    if (!layout.right.empty()) AddPoints(b.root, "trackLimitRight", layout.right, false);
    if (!layout.left.empty()) AddPoints(b.root, "trackLimitLeft", layout.left, false);
    if (!layout.pit.empty()) AddPoints(b.root, "PitLine_Track", layout.pit, false);
    SceneObject* managerObject = SceneObject::Create("TrackManager");
    managerObject->transform().SetParent(&b.root->transform());
    engine::Scene* scene = engine::Scene::Current();
    scene->BeginLoading();
    b.manager = managerObject->AddComponent<ZUVOWPManager>();
    if (configure) configure(*b.manager);
    scene->EndLoading({managerObject});
    return b;
}

// A circle of the given radius turning left, starting at (radius, 0, 0) heading +z; its right
// (outside) limit raised and its left limit lowered so that the road is banked by bankDegrees.
inline Layout Circle(float radius, int points, float width, float bankDegrees) {
    Layout l;
    const float lift = width * 0.5f * std::tan(bankDegrees * engine::Mathf::kDeg2Rad);
    for (int i = 0; i < points; ++i) {
        const float a = 2.0f * engine::Mathf::kPi * static_cast<float>(i) / static_cast<float>(points);
        const Vec3 p(radius * std::cos(a), 0.0f, radius * std::sin(a));
        const Vec3 h(-std::sin(a), 0.0f, std::cos(a));
        const Vec3 right(h.z, 0.0f, -h.x);
        l.racing.push_back({p, h, "LFT"});
        l.right.push_back({p + right * (width * 0.5f) + Vec3(0.0f, lift, 0.0f), h, ""});
        l.left.push_back({p - right * (width * 0.5f) - Vec3(0.0f, lift, 0.0f), h, ""});
    }
    return l;
}

// A straight along +z from the origin, one point every `step` metres, limits 5 m either side.
inline Layout Straight(int points, float step) {
    Layout l;
    for (int i = 0; i < points; ++i) {
        const Vec3 p(0.0f, 0.0f, step * static_cast<float>(i));
        l.racing.push_back({p, engine::kVecForward, ""});
        l.right.push_back({p + Vec3(5.0f, 0.0f, 0.0f), engine::kVecForward, ""});
        l.left.push_back({p - Vec3(5.0f, 0.0f, 0.0f), engine::kVecForward, ""});
    }
    return l;
}

}  // namespace trackfixture
