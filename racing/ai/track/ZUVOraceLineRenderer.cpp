/*
 * Builds a visible ribbon along the racing line at start-up, as a row of separate objects with one
 * quad each. Start creates the pieces, then walks the track's points: AddRaceLine stores each
 * point as a section in a ring buffer, and drawMesh turns the newest section and its predecessor
 * into the mesh of one piece. The two are tied by the updated flag, so each drawMesh needs an
 * AddRaceLine before it. The closing section also reads the class-wide limit indices of
 * ZUVOWPManager, so the track has to be published before Start runs.
 */
#include "racing/ai/track/ZUVOraceLineRenderer.h"

#include <algorithm>

#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/MeshRenderer.h"
#include "platform/engine/render/Shader.h"
#include "racing/ai/track/ZUVOWPManager.h"
#include "racing/ai/track/ZUVOraceLineRendererUpdate.h"

using engine::Vec3;

KESTREL_REGISTER(ZUVOraceLineRenderer) {
    KESTREL_FIELDS(ZUVOraceLineRenderer, maxMarks, markWidth, groundOffset, minDistance, raceLine, shade,
                   indexShift, numMarks, updated);
}

void ZUVOraceLineRenderer::Start() {
    const ZUVOWPManager* track = engine::SceneObject::FindObjectOfType<ZUVOWPManager>();
    if (!track) {
        engine::Log::Error("Race line \"" + gameObject()->GetName() +
                           "\" finds no ZUVOWPManager in the scene; no line is drawn");
        return;
    }
    const int n = std::max(track->GetNumsegments(), 0);
    raceLine.assign(static_cast<size_t>(n), nullptr);
    // The ring is indexed modulo maxMarks, so it needs at least one slot.
    if (maxMarks < 1) maxMarks = 1;
    skidmarks.assign(static_cast<size_t>(maxMarks), MarkSection{});

    const engine::MeshRenderer* own = GetComponent<engine::MeshRenderer>();
    const std::shared_ptr<engine::Material> ownMaterial = own ? own->GetSharedMaterial() : nullptr;
    const std::shared_ptr<engine::Shader> shader = engine::Shader::Find(shade);
    const engine::Color cyan(0.0f, 1.0f, 1.0f, 1.0f);
    for (int i = 0; i < n; ++i) {
        engine::SceneObject* piece = engine::SceneObject::Create("RaceLine" + std::to_string(i));
        piece->AddComponent<engine::MeshFilter>();
        auto* renderer = piece->AddComponent<engine::MeshRenderer>();
        piece->AddComponent<ZUVOraceLineRendererUpdate>()->myNumber = i;
        // Each piece gets a material of its own, so a colour change on one leaves the others
        // alone; only the texture is taken from this object's material.
        auto material = std::make_shared<engine::Material>(shader);
        material->SetColor("_Color", cyan);
        material->SetColor("_Emission", cyan);
        material->SetColor("_Spec", engine::Color(0.0f, 0.0f, 0.0f, 1.0f));
        if (ownMaterial) material->mainTexture = ownMaterial->mainTexture;
        renderer->SetSharedMaterial(material);
        renderer->castShadows = renderer->receiveShadows = false;
        piece->transform().SetParent(transform());
        raceLine[static_cast<size_t>(i)] = engine::Ref<engine::SceneObject>(piece);
    }

    const TransformList& line = track->waypointsSerialized;
    const int points = track::Count(line);
    const int wrapAt = track::Count(ZUVOWPManager::currentWaypointRight);
    // Piece k carries the quad from point k - 1 to point k, so each piece is built from its own
    // section and the start-up work grows with the number of points.
    int last = -1;
    // A null point adds no section, and the next valid point links back to the last one stored, so
    // the ribbon bridges the gap. Points beyond the number of pieces are still stored, but
    // drawMesh finds no piece for them.
    for (int k = 0; k < points; ++k) {
        const engine::Transform* p = track::Point(line, k);
        if (!p) continue;
        last = AddRaceLine(p->GetPosition(), p->Up(), last);
        drawMesh(k);
    }
    int w = 1;  // where the walk over the points ends, wrapped

    // A closed line gets one more section, at point 2, rolled like the road across its limits there.
    engine::Transform* two = track::Point(line, 2);
    if (!track->AutoClose || !two) return;
    if (w >= wrapAt) w = 2;
    engine::Transform* right =
        track::Point(track->waypointsRightSerialized, track::At(ZUVOWPManager::currentWaypointRight, w));
    const engine::Transform* left =
        track::Point(track->waypointsLeftSerialized, track::At(ZUVOWPManager::currentWaypointLeft, w));
    float pitch = 0.0f;
    if (right && left) {
        // The limit point is turned towards the opposite limit only to read the slope of the road
        // from its x angle, then turned back, because it is a live scene object. If either limit
        // point is missing, the slope stays 0.
        const engine::Quat kept = right->GetRotation();
        right->LookAt(left->GetPosition());
        pitch = right->GetEulerAngles().x;
        right->SetRotation(kept);
    }
    // Point 2 is likewise rolled just long enough for its up vector to give the section a tilted
    // normal.
    const engine::Quat keptTwo = two->GetRotation();
    const Vec3 euler = two->GetEulerAngles();
    two->SetEulerAngles(Vec3(euler.x, euler.y, pitch));
    last = AddRaceLine(two->GetPosition(), two->Up(), last);
    two->SetRotation(keptTwo);
    // The closing quad, from the last point round to point 2, goes to piece 1, whose own quad from
    // point 0 has no length.
    drawMesh(1);
}

// Returns the section's running number, not its slot: with maxMarks 100, section 205 sits in slot
// 5. Callers pass that number back as lastIndex, with -1 for the start of a ribbon.
int ZUVOraceLineRenderer::AddRaceLine(Vec3 pos, Vec3 normal, int lastIndex) {
    const int index = numMarks % maxMarks;
    MarkSection& s = skidmarks[static_cast<size_t>(index)];
    s = MarkSection{};
    s.pos = pos + normal * groundOffset;
    s.normal = normal;
    s.lastIndex = lastIndex;
    if (lastIndex != -1) {
        MarkSection& prev = skidmarks[static_cast<size_t>(lastIndex % maxMarks)];
        // The cross product of travel direction and normal points sideways across the ribbon. Half
        // of markWidth goes to either side, so a width of 2 puts each edge 1 from the centre.
        const Vec3 d = engine::VecOps::Normalized(glm::cross(s.pos - prev.pos, normal));
        s.posl = s.pos + d * markWidth * 0.5f;
        s.posr = s.pos - d * markWidth * 0.5f;
        s.tangent = engine::Vec4(d, 1.0f);
        // The first section had no direction when it was stored, so it takes its edges from the
        // second. Both then share the same edges and the quad between them has no length.
        if (prev.lastIndex == -1) {
            prev.tangent = s.tangent;
            prev.posl = s.posl;
            prev.posr = s.posr;
        }
    }
    updated = true;
    return numMarks++;
}

void ZUVOraceLineRenderer::drawMesh(int w) {
    if (!updated) return;
    // The flag is cleared before the piece is looked up, so a call with an index out of range uses
    // up the section as well.
    updated = false;
    const engine::SceneObject* piece =
        w >= 0 && w < static_cast<int>(raceLine.size()) ? raceLine[static_cast<size_t>(w)].Get() : nullptr;
    engine::MeshFilter* filter = piece ? piece->GetComponent<engine::MeshFilter>() : nullptr;
    if (!filter) return;
    const std::shared_ptr<engine::Mesh> mesh = filter->GetMesh();
    mesh->Clear();

    // The newest section, when its predecessor is still in the ring.
    std::vector<const MarkSection*> taken;
    if (numMarks > 0) {
        const MarkSection& c = skidmarks[static_cast<size_t>((numMarks - 1) % maxMarks)];
        // With 10 sections stored and maxMarks 4, the ring holds 6 to 9; section 9 links to 8,
        // which is above 10 - 4, so the quad is built. Without a usable predecessor, as for the
        // first point, the piece ends up with an empty mesh.
        if (c.lastIndex != -1 && c.lastIndex > numMarks - maxMarks) taken.push_back(&c);
    }
    const size_t q = taken.size();
    mesh->vertices.resize(4 * q);
    mesh->normals.resize(4 * q);
    mesh->tangents.resize(4 * q);
    mesh->colors.assign(4 * q, engine::Color(0.0f, 0.0f, 0.0f, 1.0f));
    mesh->uv.resize(4 * q);
    std::vector<uint32_t> triangles(6 * q);
    for (size_t j = 0; j < q; ++j) {
        const MarkSection& c = *taken[j];
        const MarkSection& p = skidmarks[static_cast<size_t>(c.lastIndex % maxMarks)];
        const size_t v = 4 * j;
        mesh->vertices[v] = p.posl;
        mesh->vertices[v + 1] = p.posr;
        mesh->vertices[v + 2] = c.posl;
        mesh->vertices[v + 3] = c.posr;
        mesh->normals[v] = mesh->normals[v + 1] = p.normal;
        mesh->normals[v + 2] = mesh->normals[v + 3] = c.normal;
        mesh->tangents[v] = mesh->tangents[v + 1] = p.tangent;
        mesh->tangents[v + 2] = mesh->tangents[v + 3] = c.tangent;
        mesh->uv[v] = engine::Vec2(0.0f, 0.0f);
        mesh->uv[v + 1] = engine::Vec2(1.0f, 0.0f);
        mesh->uv[v + 2] = engine::Vec2(0.0f, 1.0f);
        mesh->uv[v + 3] = engine::Vec2(1.0f, 1.0f);
        const uint32_t b = static_cast<uint32_t>(v);
        // The corners are previous left, previous right, current left, current right. Both
        // triangles share the edge between corners 1 and 2 and run in the same rotational
        // direction, so they face the same side; changing the order of one would turn it over.
        const uint32_t tri[6] = {b, b + 2, b + 1, b + 2, b + 3, b + 1};
        std::copy(tri, tri + 6, triangles.begin() + static_cast<long>(6 * j));
    }
    mesh->SetTriangles(triangles);
    mesh->RecalculateBounds();
    mesh->MarkChanged();
}
