// Sound clips: WAV files by path and by folder.
#include <fstream>
#include <iterator>

#include "platform/engine/AssetStore.h"
#include "platform/engine/Log.h"
#include "platform/engine/audio/AudioClip.h"

namespace engine {

namespace {

std::shared_ptr<Asset> LoadWav(const std::string& path, const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Log::Error("AudioClip \"" + path + "\": cannot read " + file);
        return nullptr;
    }
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto clip = AudioClip::FromWav(bytes, path);
    if (clip) {
        // FromWav stored the whole path as the name; only the last part is kept, so "ui/click.wav"
        // becomes "click.wav".
        const size_t slash = path.find_last_of('/');
        clip->name = slash == std::string::npos ? path : path.substr(slash + 1);
    }
    return clip;
}

// The lambda runs during static initialization, and that registers LoadWav for the .wav extension.
[[maybe_unused]] const bool kRegistered = [] {
    AssetStore::RegisterLoader(".wav", LoadWav);
    return true;
}();

}  // namespace

}  // namespace engine
