/*
 * Polls three keys and acts on the placed cars through the grid placement found in Start and the
 * race statistics. R leaves the whole restart to the placement, while Y moves the existing cars
 * itself and then resets the statistics. Without a placement none of the keys does anything, Space
 * included.
 */
#include "racing/race/scripts/RestartRace.h"

#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/physics/Rigidbody.h"
#include "racing/ai/driver/ZUVOCarControllerAI.h"
#include "racing/race/camera/ZUVOCarCamera.h"
#include "racing/race/setup/ZUVOPlaceCars.h"
#include "racing/race/standings/ZUVOStatistics.h"

using engine::KeyCode;

KESTREL_REGISTER(RestartRace) {
    KESTREL_FIELDS(RestartRace, placeCars);
}

void RestartRace::Start() {
    placeCars = engine::Ref<ZUVOPlaceCars>(ZUVOPlaceCars::Instance());
}

void RestartRace::Update() {
    if (!placeCars) return;
    // Acts on release, so holding the key down gives one restart.
    if (engine::Input::GetKeyUp(KeyCode::R)) {
        placeCars->RestartRaceAutoPositionCarsOnGrid();
        ZUVOCarCamera::SetInitialView(true);
    }
    if (engine::Input::GetKeyUp(KeyCode::Space)) {
        if (ZUVOStatistics* stats = ZUVOStatistics::Instance()) {
            for (const auto& car : stats->GetAllDriversList()) {
                if (car)
                    engine::Log::Info(car->GetCarName() + "  " + std::to_string(car->myGridPosition) + " " +
                                      std::to_string(car->racePosition));
            }
        }
    }
    if (engine::Input::GetKeyUp(KeyCode::Y)) {
        const auto grid = placeCars->GetGridPositions();
        size_t i = 0;
        // Slots are handed out in the order the search returns the cars, not by race position.
        for (ZUVOCarControllerAI* car : engine::SceneObject::FindObjectsOfType<ZUVOCarControllerAI>()) {
            // Cars beyond the grid stay where they are.
            if (i + 1 >= grid.size()) break;
            // The index advances before use, so entry 0 goes to no car: with 4 entries the first
            // three cars take 1, 2 and 3, and a fourth stops the loop because 3 + 1 >= 4.
            const engine::Transform* slot = grid[++i];
            car->transform()->SetPositionAndRotation(slot->GetPosition(), slot->GetRotation());
            if (auto* body = car->GetComponent<engine::Rigidbody>()) {
                // Moving the transform leaves the body's speed as it was, so both velocities are
                // cleared to keep the car from driving or spinning off its slot.
                body->SetVelocity(engine::Vec3(0.0f));
                body->SetAngularVelocity(engine::Vec3(0.0f));
            }
        }
        ZUVOStatistics::RestartRaceWithoutDestroyingCars();
    }
}
