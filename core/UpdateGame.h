#pragma once

#include "platform/engine/Component.h"

// Brings saved data of older layouts up to the current one, once, at hub start-up. A component with
// no fields; its operations need no instance.
class UpdateGame : public engine::Component {
    KESTREL_COMPONENT(UpdateGame, engine::Component)

public:
    // Older saves kept each owned car's configuration under model ID + car number + name, shared by
    // every career owning that car. Copies those keys of every owned car of every listed career into
    // the career's own car keys (nickname + model ID + car number + name) and resets the window-sticker
    // IDs to "000". Absent legacy values are copied as their defaults. Deletes nothing.
    static void UpdateCareerCurrentCarBug();

    // The hub's version gate: runs the fix-up when "CurrentInstalledVersion" is 1..109, then stores
    // kCurrentLayoutVersion whatever it held. Returns true when the fix-up ran.
    static bool UpdateSavedDataLayout();

    static constexpr int kCurrentLayoutVersion = 200;
    static constexpr int kLastOldLayoutVersion = 109;
};
