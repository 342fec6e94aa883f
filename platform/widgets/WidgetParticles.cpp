#include "platform/widgets/WidgetParticles.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Time.h"

namespace widgets {

using namespace engine;

KESTREL_REGISTER(WidgetParticles) {
    KESTREL_FIELDS(WidgetParticles, count, seed, lifetime, delay, loop, playOnEnable, ignoreTimeScale, speed,
                   speedSpread, angle, arc, drag, gravity, pieceWidth, pieceHeight, spin, fadeFrom, colors);
    KESTREL_METHODS(WidgetParticles, Play, Stop, IsPlaying, Age);
}

namespace {

uint32_t Mix(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

const std::vector<Color>& BrightMix() {
    static const std::vector<Color> mix = {{1.0f, 0.8f, 0.15f, 1.0f}, {1.0f, 0.35f, 0.3f, 1.0f},
                                           {0.3f, 0.75f, 1.0f, 1.0f}, {0.45f, 0.9f, 0.4f, 1.0f},
                                           {0.95f, 0.45f, 0.9f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}};
    return mix;
}

}  // namespace

void WidgetParticles::Play() {
    playing_ = true;
    age_ = 0.0f;
    cycle_ = 0;
}

void WidgetParticles::Stop() {
    playing_ = false;
}

void WidgetParticles::OnEnable() {
    Widget::OnEnable();
    if (playOnEnable) Play();
}

void WidgetParticles::Update() {
    Widget::Update();
    Advance(ignoreTimeScale ? Time::UnscaledDeltaTime() : Time::DeltaTime());
}

void WidgetParticles::Advance(float dt) {
    if (!playing_) return;
    age_ += std::max(0.0f, dt);
    const float life = std::max(lifetime, 0.01f);
    if (age_ - delay < life) return;
    if (!loop) {
        playing_ = false;  // every piece has faded out
        return;
    }
    const int bursts = static_cast<int>((age_ - delay) / life);
    cycle_ += bursts;
    age_ -= static_cast<float>(bursts) * life;
}

float WidgetParticles::Draw(int index, int k) const {
    const uint32_t key = Mix(static_cast<uint32_t>(seed) * 0x9e3779b9U + static_cast<uint32_t>(cycle_)) ^
                         Mix(static_cast<uint32_t>(index) * 16U + static_cast<uint32_t>(k) + 1U);
    return static_cast<float>(Mix(key) >> 8) / static_cast<float>(1U << 24);
}

bool WidgetParticles::PieceAt(int index, Piece& out) const {
    const float t = Age();
    const float life = std::max(lifetime, 0.01f);
    if (!playing_ || index < 0 || index >= count || t < 0.0f || t >= life) return false;
    // Each piece lives a little less than the longest, so the burst thins out instead of ending at once.
    const float own = life * (0.75f + 0.25f * Draw(index, 0));
    if (t >= own) return false;
    const float heading = (angle + (Draw(index, 1) - 0.5f) * arc) * Mathf::kDeg2Rad;
    const float throwSpeed = speed * (1.0f - speedSpread * Draw(index, 2));
    const float flown = drag > 0.0f ? (1.0f - std::exp(-drag * t)) / drag : t;  // seconds of the throw kept
    const float swayPhase = Draw(index, 3) * (2.0f * Mathf::kPi);
    const float sway = 14.0f * std::sin(swayPhase + t * (4.0f + 3.0f * Draw(index, 4)));
    out.position = {std::cos(heading) * throwSpeed * flown + sway,
                    std::sin(heading) * throwSpeed * flown - 0.5f * gravity * t * t};
    const float size = 0.7f + 0.3f * Draw(index, 5);
    // Turning about its own length: the piece shows its face, then its edge.
    const float flip = std::abs(std::cos(Draw(index, 6) * (2.0f * Mathf::kPi) + t * (5.0f + 5.0f * Draw(index, 7))));
    out.width = pieceWidth * size;
    out.height = pieceHeight * size * std::max(0.15f, flip);
    out.rotation = Draw(index, 8) * 360.0f + (Draw(index, 9) * 2.0f - 1.0f) * spin * t;
    const std::vector<Color>& palette = colors.empty() ? BrightMix() : colors;
    out.color = palette[std::min(palette.size() - 1, static_cast<size_t>(Draw(index, 10) * palette.size()))];
    const float fadeStart = own * std::clamp(fadeFrom, 0.0f, 1.0f);
    if (t > fadeStart) out.color.a *= std::max(0.0f, 1.0f - (t - fadeStart) / std::max(own - fadeStart, 1e-3f));
    return out.color.a > 0.0f;
}

void WidgetParticles::Fill(DrawList& list, const Rect& rect, const Color& tint, float pixelScale) {
    (void)pixelScale;
    // Pieces are pictures a player looks at, not controls or texts: a list that keeps no geometry (a
    // headless frame, the layout check's pass) has nothing to gain from them.
    if (!playing_ || !list.KeepsGeometry() || tint.a <= 0.0f) return;
    const Vec2 centre{rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f};
    Piece p;
    for (int i = 0; i < count; ++i) {
        if (!PieceAt(i, p)) continue;
        // The draw list counts y downwards and turns clockwise for a positive angle.
        const Vec2 at{centre.x + p.position.x, centre.y - p.position.y};
        Color c = p.color * tint;
        c.a = p.color.a * tint.a;
        list.PushTransform(Affine2D::RotationAround(-p.rotation, at));
        list.DrawRect(Rect(at.x - p.width * 0.5f, at.y - p.height * 0.5f, p.width, p.height), c, Path());
        list.PopTransform();
    }
}

}  // namespace widgets
