/*
 * Draws a small settings window in immediate mode: each OnGUI call passes the current field values
 * to the controls and stores back what they return, so the component's fields are the only state.
 */
#include "platform/engine/testing/GuiProbe.h"

#include <algorithm>

#include "platform/engine/gui/GUI.h"

namespace engine {

KESTREL_REGISTER(GuiProbe) {
    KESTREL_FIELDS(GuiProbe, title, laps, playerName, autoShift);
}

void GuiProbe::OnGUI() {
    windowRect = GUI::Window(
        2, windowRect,
        [this](int) {
            GUI::Label(Rect(15, 120, 120, 35), "No. Laps");
            if (GUI::Button(Rect(190, 120, 30, 30), "-")) --laps;
            if (GUI::Button(Rect(230, 120, 30, 30), "+")) ++laps;
            // Clamping before the label is drawn keeps a bad count off the screen: at 2, "-" gives
            // 1 and this restores 2.
            laps = std::clamp(laps, 2, 100);
            GUI::Label(Rect(140, 120, 25, 35), std::to_string(laps));
            GUI::Label(Rect(15, 175, 100, 35), "Name:");
            playerName = GUI::TextField(Rect(80, 175, 150, 40), playerName);
            autoShift = GUI::Toggle(Rect(100, 230, 100, 35), autoShift, "Auto-Shifting");
            GUI::DragWindow();
        },
        title);
}

}  // namespace engine
