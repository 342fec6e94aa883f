#include "tuning/StatBarChange.h"

#include <cmath>
#include <string>

#include "platform/engine/SceneObject.h"
#include "platform/widgets/WidgetLabel.h"

KESTREL_REGISTER(StatBarChange) {
    KESTREL_FIELDS(StatBarChange, now, next, loss, figure, width, gainColor, lossColor);
}

void StatBarChange::LateUpdate() {
    engine::SceneObject* a = now.Get();
    engine::SceneObject* b = next.Get();
    if (!a || !b) return;
    const float from = a->transform().GetLocalScale().x;
    const float to = b->transform().GetLocalScale().x;
    const long change = std::lrint(static_cast<double>(to - from) * 100.0);
    if (engine::SceneObject* l = loss.Get()) {
        l->SetActive(change < 0);
        if (change < 0) {
            // The loss bar is as long as the others at scale 1: it starts where the package's bar
            // ends and reaches the end of the bar of now.
            const engine::Vec3 start = a->transform().GetLocalPosition();
            l->transform().SetLocalPosition(engine::Vec3(start.x + to * width, start.y, start.z));
            l->transform().SetLocalScale(engine::Vec3(from - to, 1.0f, 1.0f));
        }
    }
    if (widgets::WidgetLabel* f = figure.Get()) {
        const std::string text = change > 0 ? "+" + std::to_string(change)
                                 : change < 0 ? "-" + std::to_string(-change)
                                              : std::string();
        if (f->GetText() != text) f->SetText(text);
        f->color = change < 0 ? lossColor : gainColor;
    }
}
