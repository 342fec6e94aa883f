// Cop cars: keeping the chased car in view, following it onto a sub-track and, while it is off the
// track, over a trail of breadcrumbs until the cop is close enough to steer straight at it.
#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/SceneObject.h"
#include "racing/ai/driver/ZUVOCarControllerAI.h"
#include "racing/ai/track/ZUVOManager.h"
#include "racing/ai/track/ZUVONavigateTWaypoints.h"
#include "racing/vehicle/ZUVOCarControllInput.h"

using engine::Transform;
using engine::Vec3;

// Works on the target that opponentOvertake stored in copCurrentTarget. The reference survives
// while the car exists, this car is in cop mode and the gap stays within frontCollDist;
// CopChaseOffTrack then relies on it and on copTargetDist. On the way it arranges the turn onto
// the sub-track the target has taken.
void ZUVOCarControllerAI::CopTargetBookkeeping() {
    ZUVOCarControllerAI* target = copCurrentTarget.Get();
    if (!target || !copMode) {
        copCurrentTarget.Reset();
        copTargetDist = 0.0f;
        return;
    }
    ZUVONavigateTWaypoints* nav = navigateToWaypoints.Get();
    const ZUVONavigateTWaypoints* targetNav = target->GetNavigateTWaypoints();
    const ZUVOManager* race = GetManager();
    // Sub-tracks are numbered from one, so number k sits at mainManager[k - 1], and the size check
    // keeps that index inside the list.
    if (nav && targetNav && race && targetNav->currentTrack != 0 &&
        targetNav->currentTrack != nav->currentTrack &&
        targetNav->currentTrack <= static_cast<int>(race->mainManager.size())) {
        const int k = targetNav->currentTrack;
        const ZUVOManager::ZUVOSubTrackData& sub = race->mainManager[static_cast<size_t>(k - 1)];
        if (nav->currentTrack == sub.myMainTrackInitial) {
            // With the entrance already behind, the switch is made at once, but not beyond
            // copEntranceWP; with the entrance still ahead, k is queued instead.
            if (sub.mainTrackInitialWaypoint < nav->currentWaypoint) {
                if (nav->currentWaypointS <= sub.copEntranceWP)
                    nav->SwitchTrack(k, false, getNearestWayppoint(sub.waypointsSerialized));
            } else if (nav->nextTrackPath.empty() || nav->nextTrackPath.back() != k) {
                // Once is enough: the path is walked from its end.
                std::erase(nav->nextTrackPath, k);
                nav->nextTrackPath.push_back(k);
            }
        }
    }
    const Vec3 gap = target->transform()->GetPosition() - transform()->GetPosition();
    // Held squared to spare the root: a gap of 30 is stored as 900 and compared with frontCollDist
    // squared.
    copTargetDist = glm::dot(gap, gap);
    if (copTargetDist > frontCollDist * frontCollDist) {
        copCurrentTarget.Reset();
        copTargetDist = 0.0f;
    }
}

bool ZUVOCarControllerAI::CopChaseOffTrack() {
    ZUVOCarControllerAI* target = copCurrentTarget.Get();
    if (!target) return false;
    const Vec3 at = target->transform()->GetPosition();
    const auto layCrumb = [&] {
        ZUVOCopTrails crumb;
        crumb.position = at;
        crumb.rotation = target->transform()->GetRotation();
        const ZUVOCarControllInput* hub = target->GetCarInputs();
        const float steer = hub ? hub->inputSteer : target->steering;
        // Above 0.2 of steering the target's speed is noted; otherwise the crumb keeps its default
        // speed.
        if (std::fabs(steer) > 0.2f) crumb.speed = target->GetCarSpeed();
        copTrail.push_back(crumb);
    };
    overtakeOffsetX1 = overtakeOffsetX2 = overtakeOffsetX3 = 0.0f;
    if (copTargetDist <= copLockOnDistance) {
        copTrail.clear();
        SteerAtPoint(at);
        return true;
    }
    // The code below aims at index 1, so two crumbs must exist first. Until then a crumb is laid
    // per call, whatever the distance from the last.
    if (copTrail.size() < 2) {
        layCrumb();
        SteerAtPoint(copTrail.front().position);
        return true;
    }
    if (glm::length(at - copTrail.back().position) > 5.0f) layCrumb();
    SteerAtPoint(copTrail[1].position);
    if (Transform* marker = currentTrail.Get()) {
        marker->SetPositionAndRotation(copTrail.front().position, copTrail.front().rotation);
        const Transform* own = GetCenter() ? GetCenter() : transform();
        // In the crumb's frame z runs along the target's heading at that spot. With
        // lookAheadDistance 8 the crumb is dropped once the cop is less than 8 behind it.
        if (marker->InverseTransformPoint(own->GetPosition()).z > -lookAheadDistance)
            copTrail.erase(copTrail.begin());
    }
    return true;
}
