#include "racing/race/input/ZUVOPlayerControls.h"

#include "racing/ai/driver/ZUVOCarControllerAI.h"

KESTREL_REGISTER(ZUVOPlayerControls) {}

void ZUVOPlayerControls::Start() {
    const ZUVOCarControllerAI* ai = GetComponent<ZUVOCarControllerAI>();
    isAISystemActive = ai != nullptr && ai->IsEnabled();
}
