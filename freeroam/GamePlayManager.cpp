#include "freeroam/GamePlayManager.h"

KESTREL_REGISTER(GamePlayManager) {
    // previousSceneName is class-wide; scripts reach it through the scene opener's tests.
}
