/*
 * Builds the menu car once the component wakes, at the position the scene gives it.
 */
#include "tuning/PerformanceManager.h"

#include "core/TheManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"

KESTREL_REGISTER(PerformanceManager) {
    KESTREL_FIELDS(PerformanceManager, car, carPosition, currentPartsName);
    KESTREL_METHODS(PerformanceManager, ApplyPerformanceChanges);
}

void PerformanceManager::Awake() {
    engine::SceneObject* position = carPosition.Get();
    if (!position) engine::Log::Error("PerformanceManager: no car position; the car is built at the origin");
    // A missing position is logged but does not stop the build: CreateCarForMenu then receives a
    // null transform.
    TheManager::CreateCarForMenu(position ? &position->transform() : nullptr, 1);
}

void PerformanceManager::ApplyPerformanceChanges() {}
