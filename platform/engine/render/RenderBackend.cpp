/*
 * Keeps the pointer to the active back end, through which textures and meshes drop their GPU
 * copies, and implements the null back end's counting.
 */
#include "platform/engine/render/RenderBackend.h"

#include "platform/engine/render/Mesh.h"

namespace engine {

namespace {
// Not owned: nothing here deletes it, so it must be cleared before the back end dies.
RenderBackend* gCurrent = nullptr;
}

RenderBackend* RenderBackend::Current() { return gCurrent; }
void RenderBackend::SetCurrent(RenderBackend* backend) { gCurrent = backend; }

void RenderBackend::ForgetTexture(const Texture* t) {
    if (gCurrent) gCurrent->Forget(t);
}

void RenderBackend::ForgetMesh(const Mesh* m) {
    if (gCurrent) gCurrent->Forget(m);
}

// The frames count is left alone because it runs on from frame to frame.
void NullBackend::BeginFrame(int, int) { stats_.views = stats_.drawItems = stats_.drawCalls = 0, stats_.triangles = 0; }

void NullBackend::RenderView(const engine::RenderView& view) {
    ++stats_.views;
    stats_.drawItems += static_cast<int>(view.opaque.size() + view.transparent.size());
    for (const auto* list : {&view.opaque, &view.transparent})
        for (const DrawItem& d : *list) stats_.triangles += d.mesh->GetTriangles(d.subMesh).size() / 3;
}

}  // namespace engine
