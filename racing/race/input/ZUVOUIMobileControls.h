#pragma once

#include <vector>

#include "platform/engine/Ref.h"
#include "racing/race/input/ZUVOPlayerControls.h"

// The scene's on-screen control layouts. A car whose player controls use the on-screen layouts steers
// with this list (shared, not copied); every layout starts hidden and shows while a car uses it.
class ZUVOUIMobileControls : public engine::Component {
    KESTREL_COMPONENT(ZUVOUIMobileControls, engine::Component)
public:
    std::vector<ZUVOPlayerControls::ZUVOMobileControlers> mobileControlsLayouts;
    bool dontDestroyOnLoad = false;
    static inline engine::Ref<ZUVOUIMobileControls> instance;

    // The registered holder, else the first live one in the loaded scenes; may be none.
    static ZUVOUIMobileControls* Instance();
    void DisableAllInputs();

    void Awake() override;
    void OnDestroy() override;
};
