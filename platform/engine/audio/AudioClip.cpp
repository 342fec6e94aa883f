/*
 * Converts WAVE bytes to 16-bit samples and back. FromWav walks the chunks, noting the format
 * fields and where the sample data lies, and checks that both were found only after the walk, so
 * they may come in either order; then it brings each sample to 16 bits. ToWav writes a 44-byte
 * header and the samples. Both go through helpers that handle one byte at a time, so the host's
 * byte order does not matter.
 */
#include "platform/engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/engine/Log.h"
#include "platform/engine/audio/AudioBackend.h"

namespace engine {

// Called before the members are destroyed, so the clip is still whole when the back end is told
// about it.
AudioClip::~AudioClip() { AudioBackend::ForgetClip(this); }

namespace {

// The top byte is widened to unsigned first, as shifting an int by 24 could reach the sign bit.
uint32_t Le32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::FromWav(const std::vector<uint8_t>& b, const std::string& nameForLog) {
    auto fail = [&](const std::string& why) {
        Log::Error("AudioClip \"" + nameForLog + "\": " + why);
        return nullptr;
    };
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
        return fail("not a RIFF WAVE file");
    int format = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    const uint8_t* data = nullptr;
    size_t dataSize = 0;
    size_t pos = 12;
    while (pos + 8 <= b.size()) {
        const uint32_t size = Le32(&b[pos + 4]);
        const uint8_t* body = &b[pos + 8];
        const size_t avail = b.size() - pos - 8;
        if (std::memcmp(&b[pos], "fmt ", 4) == 0) {
            // At least 16 bytes must be there, since the bit depth is read at offsets 14 and 15.
            if (size < 16 || size > avail) return fail("short format chunk");
            format = Le16(body);
            channels = Le16(body + 2);
            rate = Le32(body + 4);
            bits = Le16(body + 14);
            if (format == 0xFFFE && size >= 26) format = Le16(body + 24);  // extensible: the sub-format
        } else if (std::memcmp(&b[pos], "data", 4) == 0) {
            data = body;
            dataSize = std::min<size_t>(size, avail);  // a truncated file keeps what it has
        }
        // Chunks are padded to an even length: a 5-byte body moves pos by 8 + 5 + 1 = 14.
        pos += 8 + static_cast<size_t>(size) + (size & 1);
    }
    if (!format) return fail("no format chunk");
    if (!data) return fail("no data chunk");
    if (channels < 1 || channels > 2) return fail("unsupported channel count " + std::to_string(channels));
    if (rate < 1000 || rate > 384000) return fail("unsupported sample rate " + std::to_string(rate));
    const bool pcm = format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    const bool flt = format == 3 && bits == 32;
    if (!pcm && !flt)
        return fail("unsupported encoding (format " + std::to_string(format) + ", " + std::to_string(bits) + " bits)");
    auto clip = std::make_shared<AudioClip>();
    clip->name = nameForLog;
    clip->channels = channels;
    clip->frequency = static_cast<int>(rate);
    const size_t bytesPer = bits / 8;
    // The division drops an incomplete last frame: 10 bytes of 16-bit stereo give 2 frames, so 4
    // samples.
    const size_t frames = dataSize / (bytesPer * channels);
    clip->samples.resize(frames * channels);
    for (size_t i = 0; i < clip->samples.size(); ++i) {
        const uint8_t* p = data + i * bytesPer;
        int32_t v = 0;
        if (flt) {
            float f;
            std::memcpy(&f, p, 4);
            // NaN would pass through the clamp unchanged, and casting it to an integer is
            // undefined.
            if (!std::isfinite(f)) f = 0.0f;
            v = static_cast<int32_t>(std::clamp(f, -1.0f, 1.0f) * 32767.0f);
        } else if (bits == 8) {
            // 8-bit samples are unsigned around 128: 0 gives -32768, 128 gives 0 and 255 gives
            // 32512.
            v = (static_cast<int32_t>(p[0]) - 128) << 8;
        } else if (bits == 16) {
            v = static_cast<int16_t>(Le16(p));
        } else if (bits == 24) {
            // Keeps the upper two bytes; the lowest is dropped without rounding.
            v = static_cast<int16_t>(Le16(p + 1));
        } else {
            v = static_cast<int16_t>(Le16(p + 2));
        }
        clip->samples[i] = static_cast<int16_t>(v);
    }
    return clip;
}

std::vector<uint8_t> AudioClip::ToWav(const AudioClip& clip) {
    std::vector<uint8_t> out;
    const uint32_t dataBytes = static_cast<uint32_t>(clip.samples.size() * 2);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The size counts what follows the first 8 bytes: the other 36 header bytes and the samples.
    Put32(out, 36 + dataBytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put32(out, 16);
    Put16(out, 1);
    Put16(out, static_cast<uint16_t>(clip.channels));
    Put32(out, static_cast<uint32_t>(clip.frequency));
    Put32(out, static_cast<uint32_t>(clip.frequency * clip.channels * 2));
    Put16(out, static_cast<uint16_t>(clip.channels * 2));
    Put16(out, 16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    Put32(out, dataBytes);
    for (int16_t s : clip.samples) Put16(out, static_cast<uint16_t>(s));
    return out;
}

}  // namespace engine
