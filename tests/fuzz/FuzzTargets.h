#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Inputs that nothing may crash on: each target takes any bytes. libFuzzer drives them in the fuzz
// build (scripts/fuzz); the test suite replays the checked-in corpus of each (tests/fuzz/corpus/NAME).
namespace fuzz {

struct Target {
    const char* name;
    int (*run)(const uint8_t* data, size_t size);
};

// Set-up the targets share: a headless engine, a quiet log, a private folder for files.
void Prepare();

// Preference strings: colours and string lists read from any stored text, and string lists made
// from the input round-trip.
int SaveCodec(const uint8_t* data, size_t size);
// Scene and asset JSON: the input as a scene file and as an asset file, loaded and run for a frame.
int SceneJson(const uint8_t* data, size_t size);
// A drive script: parsed, and played for a few frames on the test fixtures.
int DriveScriptText(const uint8_t* data, size_t size);
// A save file: opened, written to and opened again; a kept file must pass the integrity check.
int SaveFile(const uint8_t* data, size_t size);
// A font file: checked, laid out and drawn at a few sizes with kerning.
int FontFile(const uint8_t* data, size_t size);
// A picture file (PNG, JPEG, TGA, BMP): decoded within the size limits.
int ImageFile(const uint8_t* data, size_t size);
// A sound file (WAV): decoded into a clip.
int SoundFile(const uint8_t* data, size_t size);
// A mesh file (OBJ text): read into a mesh.
int MeshFile(const uint8_t* data, size_t size);

const std::vector<Target>& Targets();

}  // namespace fuzz
