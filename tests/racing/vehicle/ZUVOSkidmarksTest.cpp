/*
 * Feeds marks and particle requests to the skidmark component and inspects the mesh, the ring of
 * mark records and the emitters' counts. A mark is linked to the one before by passing back the
 * index that AddSkidMark returned, with -1 for a new trail. Marks only change the records; the
 * mesh follows on a later engine step, so the tests run one before they count drawn quads.
 */
#include <cmath>

#include "platform/engine/render/MeshRenderer.h"
#include "platform/engine/render/Particles.h"
#include "racing/vehicle/ZUVOSkidmarks.h"
#include "tests/racing/vehicle/RacingVehicleFixture.h"

using namespace engine;

namespace {

class ZUVOSkidmarksTest : public RacingVehicleTest {
protected:
    void SetUp() override {
        RacingVehicleTest::SetUp();
        SceneObject* o = Skidmarks();
        ASSERT_NE(o, nullptr);
        s = o->GetComponent<ZUVOSkidmarks>();
        Steps(1);
    }
    // A straight trail of n marks, 0.5 m apart.
    int Trail(int n, int last = -1, int from = 0) {
        for (int i = from; i < from + n; ++i)
            last = s->AddSkidMark(Vec3(0.0f, 0.0f, 0.5f * i), kVecUp, 0.8f, last, 0.3f);
        return last;
    }
    const Mesh& MarkMesh() { return *s->mesh; }
    ZUVOSkidmarks* s = nullptr;
};

TEST_F(ZUVOSkidmarksTest, FindsItsEmittersAndItsMesh) {
    EXPECT_TRUE(s->skidSmoke);
    EXPECT_TRUE(s->skidSmokeAnimator);
    EXPECT_TRUE(s->grassCuts);
    EXPECT_TRUE(s->skidPowder);
    ASSERT_NE(s->mesh, nullptr);
    EXPECT_EQ(s->gameObject()->GetComponent<MeshFilter>()->GetSharedMesh(), s->mesh);
    // Room for all 1024 quads is made up front, at four vertices and six indices each.
    EXPECT_EQ(s->vertices.size(), 4u * 1024u);
    EXPECT_EQ(s->triangles.size(), 6u * 1024u);
}

TEST_F(ZUVOSkidmarksTest, ATrailShowsFromItsSecondSection) {
    const int last = Trail(2);
    Steps(1);
    EXPECT_EQ(last, 1);
    EXPECT_EQ(s->DrawnSections(), 1);
    const Mesh& m = MarkMesh();
    EXPECT_EQ(m.vertices[0], m.vertices[2]) << "the first quad has no length";
    // Continues the trail with a third mark at z = 1.0, linked to the second.
    Trail(1, last, 2);
    Steps(1);
    EXPECT_EQ(s->DrawnSections(), 2);
    // Quad of the third mark: from the second to the third, 0.3 m wide, lifted 2 cm.
    EXPECT_NEAR(glm::length(m.vertices[4 + 2] - m.vertices[4 + 0]), 0.5f, 1e-5f);
    EXPECT_NEAR(glm::length(m.vertices[4 + 0] - m.vertices[4 + 1]), 0.3f, 1e-5f);
    EXPECT_NEAR(m.vertices[4].y, 0.02f, 1e-6f);
    // The mark's intensity ends up in the vertex alpha.
    EXPECT_FLOAT_EQ(m.colors[4 + 3].a, 0.8f);
    EXPECT_EQ(m.colors[4].r, 0.0f);
    const auto& t = m.GetTriangles();
    // Indices 6 to 11 belong to the second quad and refer to vertices 4 to 7.
    EXPECT_EQ((std::vector<uint32_t>{t[6], t[7], t[8], t[9], t[10], t[11]}),
              (std::vector<uint32_t>{4, 6, 5, 6, 7, 5}));
}

TEST_F(ZUVOSkidmarksTest, TheRingForgetsTheOldestMarks) {
    // Once the ring of 1024 is full, further marks replace old ones, so the number of quads stays
    // at 1022.
    for (const auto& [marks, quads] : {std::pair{1024, 1022}, std::pair{1025, 1022}, std::pair{1030, 1022}}) {
        // Counter and records are cleared by hand, so that each length starts on an empty ring.
        s->numMarks = 0;
        for (auto& section : s->skidmarks) section = ZUVOSkidmarks::MarkSection{};
        Trail(marks);
        Steps(1);
        EXPECT_EQ(s->DrawnSections(), quads) << marks;
    }
}

TEST_F(ZUVOSkidmarksTest, IntensityIsCappedAndNegativeMarksAreRefused) {
    const int first = s->AddSkidMark(Vec3(0.0f), kVecUp, 1.5f, -1, 0.3f);
    EXPECT_FLOAT_EQ(s->skidmarks[static_cast<size_t>(first)].intensity, 1.0f);
    const int count = s->numMarks;
    // The flag is lowered first, so that a refused mark can be seen not to ask for a rebuild.
    s->updated = false;
    // The -1 for a refused mark is also the value for no predecessor, so passing it on starts a
    // new trail.
    EXPECT_EQ(s->AddSkidMark(Vec3(0.0f, 0.0f, 1.0f), kVecUp, -0.1f, first, 0.3f), -1);
    EXPECT_EQ(s->numMarks, count);
    EXPECT_FALSE(s->updated);
}

TEST_F(ZUVOSkidmarksTest, APausedGameRebuildsTheMeshWhenTimeRunsAgain) {
    Trail(3);
    Time::SetTimeScale(0.0f);
    // While time stands still nothing is drawn but the updated flag stays raised, which is what
    // brings the quads back on the first running step.
    Steps(2);
    EXPECT_EQ(s->DrawnSections(), 0);
    EXPECT_TRUE(s->updated);
    Time::SetTimeScale(1.0f);
    Steps(1);
    EXPECT_EQ(s->DrawnSections(), 2);
}

TEST_F(ZUVOSkidmarksTest, ParticleCallsRestartNearTheContactAndReturnIt) {
    ParticleEmitter* smoke = s->skidSmoke.Get();
    const int before = smoke->EmittedTotal();
    const Vec3 at(3.0f, 0.0f, 7.0f);
    // A trail that starts within 0.1 m: the emitter's minimum emission, all at the contact point.
    EXPECT_EQ(s->addSmoke(at, kVecUp, 0.5f, Vec3(0.0f, 0.0f, 10.0f), 8.0f, at + Vec3(0.05f, 0.0f, 0.0f), 0.0f,
                          0.3f, false, false),
              at);
    // Particles are whole, so a fractional minimum rounds up.
    EXPECT_EQ(smoke->EmittedTotal() - before, static_cast<int>(std::ceil(smoke->minEmission)));
    for (const Particle& p : smoke->Particles()) EXPECT_EQ(p.position, at);
    // Grass and powder always throw something.
    ParticleEmitter* grass = s->grassCuts.Get();
    const int g0 = grass->EmittedTotal();
    EXPECT_EQ(s->addGrass(at, kVecUp, 0.01f, Vec3(0.0f), nullptr, at, Time::Now(), false), at);
    EXPECT_GE(grass->EmittedTotal() - g0, 1);
    ParticleEmitter* powder = s->skidPowder.Get();
    const int p0 = powder->EmittedTotal();
    EXPECT_EQ(s->addPowder(at, kVecUp, 0.01f, Vec3(0.0f), nullptr, at, Time::Now(), false), at);
    EXPECT_GE(powder->EmittedTotal() - p0, 1);
    // A long pause gives no bigger burst than the emitter's maximum.
    const int g1 = grass->EmittedTotal();
    // 100 seconds since the last emission would make a huge number due; the cap is the emitter's
    // maximum, rounded up.
    s->addGrass(at, kVecUp, 1.0f, Vec3(0.0f), nullptr, at + Vec3(0.0f, 0.0f, 5.0f), Time::Now() - 100.0f,
                false);
    EXPECT_LE(grass->EmittedTotal() - g1, static_cast<int>(std::ceil(grass->maxEmission)));
    // A missing emitter or record emits nothing and still returns the contact.
    EXPECT_EQ(s->addParticle(at, kVecUp, 1.0f, Vec3(0.0f), nullptr, Vec3(100.0f), 0.0f, 7, 0, false), at);
    EXPECT_EQ(s->addSmoke(at, kVecUp, 1.0f, Vec3(0.0f), 1.0f, at, 0.0f, 0.3f, false, true), at);
}

TEST_F(ZUVOSkidmarksTest, ASurfacesOwnParticlesRestartAfterAJump) {
    SceneObject* e = SceneObject::Create("KerbBits");
    ParticleEmitter* em = e->AddComponent<ParticleEmitter>();
    // With its own emission off, the emitter's count moves only through the calls made here.
    em->emit = false;
    // Equal bounds make the size of the burst exact.
    em->minEmission = 4.0f;
    em->maxEmission = 4.0f;
    ZUVOSkidmarks::ZUVONewParticles entry;
    entry.emitter = Ref<ParticleEmitter>(em);
    ASSERT_FALSE(s->physicsMaterials.empty());
    s->physicsMaterials[0].newParticlesEmitters = {entry};
    // The clock needs a second on it, so that the emission time one second ago used below is not
    // before its start.
    Seconds(1.0f);
    const Vec3 at(1.0f, 0.0f, 1.0f);
    // From 2 m away (a jump): restart at the contact, so nothing is due yet.
    EXPECT_EQ(
        s->addParticle(at, kVecUp, 1.0f, Vec3(0.0f), nullptr, at + Vec3(2.0f, 0.0f, 0.0f), 0.0f, 0, 0, false),
        at);
    EXPECT_EQ(em->EmittedTotal(), 0);
    // From 0.5 m, one second after the last emission: the ticks due, spread towards the contact.
    s->addParticle(at, kVecUp, 1.0f, Vec3(0.0f), nullptr, at + Vec3(0.5f, 0.0f, 0.0f), Time::Now() - 1.0f, 0,
                   0, false);
    EXPECT_EQ(em->EmittedTotal(), 4) << "capped at the maximum emission";
    // Four particles are spread from x = 1.5 towards the contact at 1.0, 0.125 apart: the first at
    // 1.5, the third at 1.5 - 2 × 0.125 = 1.25.
    EXPECT_NEAR(em->Particles()[0].position.x, 1.5f, 1e-5f);
    EXPECT_NEAR(em->Particles()[2].position.x, 1.25f, 1e-5f);
}

TEST_F(ZUVOSkidmarksTest, ATrailWhoseLastSectionWasOverwrittenStartsAfresh) {
    const int first = s->AddSkidMark(Vec3(0.0f), kVecUp, 0.8f, -1, 0.3f);
    const int slots = static_cast<int>(s->skidmarks.size());
    Trail(slots);  // another trail goes once round the ring
    // Indices keep counting past the ring size and are reduced modulo slots to find the record.
    // The first mark has index 0; of the 1024 that follow, the last has index 1024 and lands on
    // slot 0 again, so the link to it is dropped.
    const int next = s->AddSkidMark(Vec3(0.0f, 0.0f, 1.0f), kVecUp, 0.8f, first, 0.3f);
    EXPECT_EQ(s->skidmarks[static_cast<size_t>(next % slots)].lastIndex, -1)
        << "no quad back to a lost section";
    // The fresh section is still in the ring, so this mark links to it as usual.
    const int after = s->AddSkidMark(Vec3(0.0f, 0.0f, 1.5f), kVecUp, 0.8f, next, 0.3f);
    EXPECT_EQ(s->skidmarks[static_cast<size_t>(after % slots)].lastIndex, next);
}

}  // namespace
