// Costs of the interface layers per frame, headless: laying out and batching text, drawing a widget
// menu, and an immediate-mode pass.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/canvas/DrawList.h"
#include "platform/engine/gui/GUI.h"
#include "platform/engine/gui/GuiSystem.h"
#include "platform/widgets/WidgetLabel.h"
#include "platform/widgets/WidgetPanel.h"
#include "platform/widgets/WidgetSprite.h"
#include "platform/widgets/WidgetSystem.h"

using namespace engine;

namespace {

// Each iteration stands for one frame: the list is emptied and refilled, so the time covers
// drawing the labels but not setting up the style.
void BM_TextLabelsPerFrame(benchmark::State& state) {
    Log::SetEcho(false);
    const int count = static_cast<int>(state.range(0));
    DrawList list;
    TextStyle style;
    style.settings.fontSize = 24;
    for (auto _ : state) {
        list.Clear();
        for (int i = 0; i < count; ++i) {
            // Rows wrap after 30 labels, so label 31 is drawn at y = 24, on top of label 1; the
            // number at the end gives each label its own text.
            list.DrawText(Rect(10.0f, static_cast<float>(i % 30) * 24.0f, 400, 24), "CASH 12,500 / LEVEL " + std::to_string(i),
                          style, "HUD/Label");
        }
        benchmark::DoNotOptimize(list.Vertices().data());
    }
    // Clear runs at the start of an iteration, so after the loop the list still holds the last
    // frame and its batches can be counted.
    state.counters["batches"] = static_cast<double>(list.Batches().size());
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_TextLabelsPerFrame)->Arg(100)->Arg(500);

void BM_WidgetMenuDraw(benchmark::State& state) {
    Log::SetEcho(false);
    // DrawAll is given no root, so widgets left from an earlier run could otherwise be drawn and
    // timed as well.
    Engine::Get().Reset();
    SceneObject* root = SceneObject::Create("UI Root");
    root->AddComponent<widgets::WidgetRoot>();
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        SceneObject* o = SceneObject::Create("Item" + std::to_string(i));
        o->transform().SetParent(&root->transform(), false);
        // Twenty items per row: item 45 falls in column 5 of row 2, at x = 5 * 60 - 600 = -300 and
        // y = 2 * 40 - 300 = -220.
        o->transform().SetLocalPosition({static_cast<float>(i % 20) * 60.0f - 600.0f, static_cast<float>(i / 20) * 40.0f - 300.0f, 0});
        auto* s = o->AddComponent<widgets::WidgetSprite>();
        s->width = 50;
        s->height = 30;
        // Even items carry a label, so 200 items make 200 sprites and 100 labels, while the count
        // reported below stays at 200 per frame.
        if (i % 2 == 0) {
            SceneObject* l = SceneObject::Create("Label");
            l->transform().SetParent(&o->transform(), false);
            auto* label = l->AddComponent<widgets::WidgetLabel>();
            label->text = std::to_string(i * 100);
            label->width = 50;
            label->height = 30;
        }
    }
    DrawList list;
    for (auto _ : state) {
        list.Clear();
        widgets::WidgetSystem::DrawAll(&list);
        benchmark::DoNotOptimize(list.Vertices().data());
    }
    state.SetItemsProcessed(state.iterations() * count);
    Engine::Get().Reset();
}
BENCHMARK(BM_WidgetMenuDraw)->Arg(200)->Arg(600);

void BM_GuiPass(benchmark::State& state) {
    Log::SetEcho(false);
    const int count = static_cast<int>(state.range(0));
    DrawList list;
    int clicks = 0;
    for (auto _ : state) {
        list.Clear();
        GuiSystem::BeginPass(GuiInput{}, &list);
        GuiSystem::BeginOwner("Bench");
        for (int i = 0; i < count; ++i) {
            const float y = static_cast<float>(i % 25) * 28.0f;
            GUI::Label(Rect(10, y, 120, 24), "Driver " + std::to_string(i));
            if (GUI::Button(Rect(140, y, 60, 24), "+")) ++clicks;
        }
        GuiSystem::EndPass();
        benchmark::DoNotOptimize(clicks);
    }
    // Each row issues a label and a button, so 50 rows count as 100 controls per pass.
    state.SetItemsProcessed(state.iterations() * count * 2);
}
BENCHMARK(BM_GuiPass)->Arg(50)->Arg(200);

}  // namespace
