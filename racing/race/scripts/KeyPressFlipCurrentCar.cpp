/*
 * Polls the key each frame, asks the current car to flip and keeps the answer in fliped, which
 * carries a refusal over to later frames.
 */
#include "racing/race/scripts/KeyPressFlipCurrentCar.h"

#include "platform/engine/input/Input.h"
#include "racing/ai/driver/ZUVOCarControllerAI.h"
#include "racing/race/standings/ZUVOStatistics.h"

KESTREL_REGISTER(KeyPressFlipCurrentCar) {
    KESTREL_FIELDS(KeyPressFlipCurrentCar, key, fliped);
}

void KeyPressFlipCurrentCar::Update() {
    if (engine::Input::GetKey(key) && ZUVOStatistics::GetCurrentCar())
        fliped = ZUVOStatistics::GetCurrentCar()->FlipCar();
    // Needs no key, so a refused flip goes on after release.
    if (!fliped && ZUVOStatistics::GetCurrentCar()) fliped = ZUVOStatistics::GetCurrentCar()->FlipCar();
}
