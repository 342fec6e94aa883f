#pragma once

#include <cstdint>
#include <vector>

#include "platform/widgets/Widget.h"

namespace widgets {

// A burst of confetti thrown out from the widget's centre: `count` pieces leave at once when the widget
// shows (or on Play), slow in the air, fall, spin, flutter and fade out over their lifetime. Each piece
// follows a closed formula of the seed, its number and its age, so a burst looks the same every time
// and nothing is simulated frame by frame: a frame that draws nothing (headless) only moves the clock.
class WidgetParticles : public Widget {
    KESTREL_COMPONENT(WidgetParticles, Widget)
public:
    int count = 40;
    int seed = 1;
    float lifetime = 2.5f;      // seconds a piece lives
    float delay = 0.0f;         // seconds from Play to the burst
    bool loop = false;          // a new burst (with the next seed) each lifetime
    bool playOnEnable = true;
    bool ignoreTimeScale = true;
    float speed = 600.0f;       // virtual pixels per second of the fastest throw
    float speedSpread = 0.6f;   // the slowest throw is speed * (1 - speedSpread)
    float angle = 90.0f;        // degrees, the middle of the throw (0 right, 90 up)
    float arc = 360.0f;         // degrees of the throw round that direction
    float drag = 1.6f;          // per second: how fast the air takes the throw's speed
    float gravity = 500.0f;     // virtual pixels per second squared, downwards
    float pieceWidth = 16.0f;   // virtual pixels
    float pieceHeight = 9.0f;
    float spin = 540.0f;        // degrees per second at most, either way
    float fadeFrom = 0.7f;      // share of the lifetime after which a piece fades out
    std::vector<engine::Color> colors;  // none: a bright mix

    // One piece as it stands now, in the widget's own space (virtual pixels from its centre, y up).
    struct Piece {
        engine::Vec2 position{0.0f};
        float width = 0.0f, height = 0.0f;
        float rotation = 0.0f;  // degrees, counter-clockwise
        engine::Color color{1.0f};
    };

    // Starts the burst again from its first piece.
    void Play();
    void Stop();
    bool IsPlaying() const { return playing_; }
    // Seconds since the current burst left (negative during the delay).
    float Age() const { return age_ - delay; }
    // The piece as it stands at the current age; false once it faded out or before the burst.
    bool PieceAt(int index, Piece& out) const;
    // Moves the clock on by dt seconds (what Update does with the frame's time).
    void Advance(float dt);

    void OnEnable() override;
    void Update() override;
    void Fill(engine::DrawList& list, const engine::Rect& rect, const engine::Color& tint, float pixelScale) override;

private:
    // A value in 0..1 for the piece's k-th property, the same on every platform.
    float Draw(int index, int k) const;
    bool playing_ = false;
    float age_ = 0.0f;  // seconds since Play, counting the delay
    int cycle_ = 0;     // bursts since Play (a looping burst takes the next seed)
};

}  // namespace widgets
