#include <gtest/gtest.h>

#include <vector>

#include "platform/widgets/WidgetParticles.h"
#include "tests/platform/widgets/WidgetTestScene.h"

using namespace engine;
using namespace widgets;

namespace {

std::vector<WidgetParticles::Piece> Pieces(const WidgetParticles& p) {
    std::vector<WidgetParticles::Piece> out;
    WidgetParticles::Piece piece;
    for (int i = 0; i < p.count; ++i)
        if (p.PieceAt(i, piece)) out.push_back(piece);
    return out;
}

int DrawnPieces(const std::string& path, bool keepGeometry) {
    DrawList list;
    list.SetKeeping(keepGeometry, true);
    WidgetSystem::DrawAll(&list);
    int n = 0;
    for (const DrawnItem& item : list.Items()) n += item.path == path ? 1 : 0;
    return n;
}

}  // namespace

// A burst shows when its widget does, the same for the same seed and its own for another; its pieces
// fly out, the air slows them, gravity takes them down, and they fade out by the end of their life.
TEST_F(WidgetTest, ConfettiBurstIsSeededFliesOutFallsAndFades) {
    auto* a = AddWidget<WidgetParticles>(Child("ConfettiA", {0, 0}), 10, 10);
    auto* b = AddWidget<WidgetParticles>(Child("ConfettiB", {0, 0}), 10, 10);
    auto* c = AddWidget<WidgetParticles>(Child("ConfettiC", {0, 0}), 10, 10);
    c->seed = 2;
    Frames(1);
    for (auto* p : {a, b, c}) {
        ASSERT_TRUE(p->IsPlaying());
        p->Play();
        p->Advance(0.4f);
    }
    const auto early = Pieces(*a);
    ASSERT_EQ(early.size(), 40u);
    const auto same = Pieces(*b), other = Pieces(*c);
    int differing = 0;
    for (size_t i = 0; i < early.size(); ++i) {
        EXPECT_EQ(early[i].position, same[i].position) << i;
        EXPECT_EQ(early[i].color, same[i].color) << i;
        differing += early[i].position != other[i].position ? 1 : 0;
    }
    EXPECT_EQ(differing, 40);

    float spread = 0.0f, heightEarly = 0.0f;
    for (const auto& p : early) spread += glm::length(p.position), heightEarly += p.position.y;
    EXPECT_GT(spread / 40.0f, 60.0f);  // out from the centre
    a->Advance(1.2f);
    const auto late = Pieces(*a);
    ASSERT_FALSE(late.empty());
    float heightLate = 0.0f, alphaLate = 0.0f;
    for (const auto& p : late) heightLate += p.position.y, alphaLate += p.color.a;
    EXPECT_LT(heightLate / late.size(), heightEarly / 40.0f - 100.0f);  // falling
    EXPECT_LT(alphaLate / late.size(), 1.0f);                            // fading
    a->Advance(1.0f);
    EXPECT_TRUE(Pieces(*a).empty());
    EXPECT_FALSE(a->IsPlaying());
}

// Drawn only where geometry is kept: a headless frame and the layout check's pass draw no pieces.
// A looping burst starts again with its next seed; a delay holds it back.
TEST_F(WidgetTest, ConfettiDrawsOnlyForAPictureLoopsAndWaitsForItsDelay) {
    SceneObject* o = Child("Confetti", {0, 0});
    auto* p = AddWidget<WidgetParticles>(o, 10, 10);
    p->count = 12;
    p->loop = true;
    p->delay = 0.5f;
    Frames(1);
    p->Play();
    EXPECT_EQ(DrawnPieces(p->Path(), true), 0);  // still waiting
    p->Advance(0.6f);
    EXPECT_EQ(DrawnPieces(p->Path(), true), 12);
    EXPECT_EQ(DrawnPieces(p->Path(), false), 0);
    const auto first = Pieces(*p);
    p->Advance(p->lifetime);  // the next burst, as far into it
    ASSERT_TRUE(p->IsPlaying());
    const auto second = Pieces(*p);
    ASSERT_EQ(second.size(), first.size());
    EXPECT_NE(first[0].position, second[0].position);
    p->Stop();
    EXPECT_EQ(DrawnPieces(p->Path(), true), 0);
}
