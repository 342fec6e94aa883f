#include "core/TheManager.h"

#include "core/Keys.h"
#include "platform/engine/Prefs.h"

using engine::Prefs;

int TheManager::currentGraphicsLevel() {
    return Prefs::GetInt(Keys::kCurrentGraphicsLevel);
}

int TheManager::currentGearShiftingType() {
    return Prefs::GetInt(CareerKey(currentPlayerName, Keys::kCurrentGearShiftingType));
}

float TheManager::stockCarViewDistance() {
    return Prefs::GetFloat(CarKey(currentCar, Keys::kStockCarViewDistance));
}
