#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Asset.h"

namespace engine {

// A sound in memory: 16-bit samples, interleaved when stereo.
class AudioClip : public Asset {
public:
    ~AudioClip() override;
    std::string name;
    int channels = 1;
    int frequency = 44100;  // samples per second per channel
    std::vector<int16_t> samples;

    // Samples per channel.
    int SampleCount() const { return channels > 0 ? static_cast<int>(samples.size() / channels) : 0; }
    // Seconds.
    float Length() const { return frequency > 0 ? static_cast<float>(SampleCount()) / frequency : 0.0f; }

    // Reads a RIFF WAVE file in memory: PCM 8, 16, 24 or 32 bit or 32-bit float, mono or stereo.
    // nullptr with a logged error naming the clip when it is not one.
    static std::shared_ptr<AudioClip> FromWav(const std::vector<uint8_t>& bytes, const std::string& nameForLog);
    // 16-bit PCM WAVE bytes of a clip (for tools and tests).
    static std::vector<uint8_t> ToWav(const AudioClip& clip);
};

}  // namespace engine
