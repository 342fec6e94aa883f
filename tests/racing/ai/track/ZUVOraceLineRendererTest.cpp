#include "platform/engine/render/Material.h"
#include "platform/engine/render/MeshRenderer.h"
#include "racing/ai/track/ZUVOraceLineRenderer.h"
#include "racing/ai/track/ZUVOraceLineRendererUpdate.h"
#include "tests/racing/ai/track/NavigatorFixture.h"
#include "tests/racing/ai/track/TrackFixture.h"

using engine::Color;
using engine::SceneObject;
using engine::Vec3;
namespace tf = trackfixture;

namespace {

class RaceLineTest : public navfixture::RaceStateTest {
protected:
    ZUVOraceLineRenderer* AddDisplay(int maxMarks = 1024) {
        SceneObject* o = SceneObject::Create("RaceLineDisplay");
        auto* display = o->AddComponent<ZUVOraceLineRenderer>();
        display->maxMarks = maxMarks;
        navfixture::Step();  // built on its first frame
        return display;
    }
    static const engine::Mesh& MeshOf(const ZUVOraceLineRenderer& d, int piece) {
        return *d.raceLine[static_cast<size_t>(piece)]->GetComponent<engine::MeshFilter>()->GetSharedMesh();
    }
    // Quads of a piece's mesh (none without a mesh).
    static size_t QuadsOf(const ZUVOraceLineRenderer& d, int piece) {
        const auto mesh =
            d.raceLine[static_cast<size_t>(piece)]->GetComponent<engine::MeshFilter>()->GetSharedMesh();
        if (!mesh) return 0;
        EXPECT_EQ(mesh->TriangleCount(), mesh->vertices.size() / 2);
        return mesh->vertices.size() / 4;
    }
    static Color ColourOf(const ZUVOraceLineRenderer& d, int piece) {
        return d.raceLine[static_cast<size_t>(piece)]
            ->GetComponent<engine::MeshRenderer>()
            ->GetSharedMaterial()
            ->GetColor("_Color");
    }
};

const Color kCyan(0.0f, 1.0f, 1.0f, 1.0f);

}  // namespace

TEST_F(RaceLineTest, EachPieceCarriesTheQuadThatEndsAtItsPoint) {
    tf::Build(tf::Straight(6, 4.0f), [](ZUVOWPManager& m) {
        m.AutoClose = false;
        m.pitsActive = false;
    });
    const ZUVOraceLineRenderer* d = AddDisplay();
    ASSERT_EQ(d->raceLine.size(), 6u);
    EXPECT_EQ(d->raceLine[4]->GetName(), "RaceLine4");
    EXPECT_EQ(d->raceLine[4]->transform().Parent(), d->transform());
    EXPECT_EQ(d->numMarks, 6);
    // Piece 0 has no mesh; every other piece one quad, from the point before it to its own point.
    EXPECT_EQ(QuadsOf(*d, 0), 0u);
    for (int piece = 1; piece < 6; ++piece) EXPECT_EQ(QuadsOf(*d, piece), 1u) << piece;
    // The first section takes the edges of the second: the quad of piece 1 has no length.
    const engine::Mesh& first = MeshOf(*d, 1);
    EXPECT_EQ(first.vertices[0], first.vertices[2]);
    EXPECT_EQ(first.vertices[1], first.vertices[3]);
    // Then 4 m long, 0.275 m wide, 0.02 m above the points, left edge on the left, ending at its point.
    const engine::Mesh& second = MeshOf(*d, 2);
    EXPECT_NEAR(glm::length(second.vertices[2] - second.vertices[0]), 4.0f, 1e-4f);
    EXPECT_NEAR(glm::length(second.vertices[1] - second.vertices[0]), 0.275f, 1e-4f);
    EXPECT_NEAR(second.vertices[0].y, 0.02f, 1e-6f);
    EXPECT_LT(second.vertices[0].x, second.vertices[1].x);
    EXPECT_NEAR((second.vertices[2].z + second.vertices[3].z) * 0.5f, 8.0f, 1e-4f);
    EXPECT_NEAR(MeshOf(*d, 5).vertices[2].z, 20.0f, 1e-4f);
    EXPECT_EQ(second.colors[0], Color(0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(second.uv[3], engine::Vec2(1.0f, 1.0f));
    EXPECT_EQ(ColourOf(*d, 3), kCyan);
    EXPECT_FALSE(d->raceLine[3]->GetComponent<engine::MeshRenderer>()->castShadows);
}

TEST_F(RaceLineTest, OlderSectionsDropOutOfTheRing) {
    tf::Build(tf::Straight(8, 4.0f), [](ZUVOWPManager& m) {
        m.AutoClose = false;
        m.pitsActive = false;
    });
    const ZUVOraceLineRenderer* d = AddDisplay(4);
    // Eight sections in a ring of four: each piece is built while its quad's sections are both there.
    for (int piece = 1; piece < 8; ++piece) EXPECT_EQ(QuadsOf(*d, piece), 1u) << piece;
    EXPECT_NEAR(MeshOf(*d, 7).vertices[2].z, 28.0f, 1e-4f);
}

TEST_F(RaceLineTest, ClosedLineGetsAClosingSectionAtPointTwo) {
    tf::Build(tf::Circle(30.0f, 12, 10.0f, 0.0f));
    const ZUVOraceLineRenderer* d = AddDisplay();
    EXPECT_EQ(d->numMarks, 13);
    // The closing quad, from the last point round to point 2, is piece 1's.
    const engine::Mesh& closing = MeshOf(*d, 1);
    ASSERT_EQ(QuadsOf(*d, 1), 1u);
    const Vec3 last = track::Point(ZUVOWPManager::waypoints, 11)->GetPosition();
    const Vec3 two = track::Point(ZUVOWPManager::waypoints, 2)->GetPosition();
    EXPECT_NEAR(glm::length((closing.vertices[0] + closing.vertices[1]) * 0.5f - last), 0.02f, 1e-3f);
    EXPECT_NEAR(glm::length((closing.vertices[2] + closing.vertices[3]) * 0.5f - two), 0.02f, 1e-3f);
}

TEST_F(RaceLineTest, PiecesAheadOfTheCurrentCarAreTintedByItsSpeedAndTheOneBehindTurnsWhite) {
    tf::Build(tf::Circle(50.0f, 200, 12.0f, 0.0f));
    const ZUVOraceLineRenderer* d = AddDisplay();
    navfixture::Car car = navfixture::AddCar("Car", Vec3(50, 0, 0), engine::kVecForward);
    navfixture::Step();
    car.nav->SetEnabled(false);  // hold the cursor where the test puts it
    car.nav->currentWaypointS = 20;
    std::fill(car.ai->maxSpeed.begin(), car.ai->maxSpeed.end(), 30.0f);
    car.ai->maxSpeed[21] = 31.0f;
    car.ai->maxSpeed[22] = 40.0f;
    car.hub->carSpeed = 30.0f;
    car.hub->SetEnabled(false);  // keep the speed as set

    // Before the start nothing changes.
    ZUVOStatistics::SetCurrentCar(car.ai);
    Seconds(0.5f);
    EXPECT_EQ(ColourOf(*d, 21), kCyan);

    ZUVOStatistics::canRace = true;
    Seconds(0.5f);
    struct Case {
        int piece;
        Color colour;
    };
    for (const Case& c : {Case{19, Color(1.0f)}, Case{20, kCyan}, Case{21, Color(1.0f, 0.5f, 0.5f, 1.0f)},
                          Case{22, Color(1.0f)}, Case{23, Color(1.0f, 0.0f, 0.0f, 1.0f)},
                          Case{119, Color(1.0f, 0.0f, 0.0f, 1.0f)}, Case{120, kCyan}, Case{18, kCyan}}) {
        SCOPED_TRACE(c.piece);
        const Color seen = ColourOf(*d, c.piece);
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(seen[k], c.colour[k], 1e-5f);
    }
    EXPECT_EQ(d->raceLine[21]->GetComponent<ZUVOraceLineRendererUpdate>()->myMaxSpeed, 31.0f);

    // Out of the window a tinted piece keeps its colour; paused, nothing is refreshed.
    car.nav->currentWaypointS = 150;
    car.hub->carSpeed = 0.0f;
    Seconds(0.5f);
    const Color kept = ColourOf(*d, 23);
    EXPECT_NEAR(kept.g, 0.0f, 1e-5f);
    EXPECT_NEAR(ColourOf(*d, 160).g, 1.0f, 1e-5f);
    engine::Time::SetTimeScale(0.0f);
    car.nav->currentWaypointS = 10;
    Frames(30);
    EXPECT_NEAR(ColourOf(*d, 23).g, 0.0f, 1e-5f);
}
