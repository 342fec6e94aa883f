/*
 * Checks WAV decoding, playback of sources, clip loading, reverb levels and the OpenAL back end.
 * The tests built on the fixture start the audio system before their body and stop it afterwards;
 * they advance the engine with Seconds() or Frames() and then read positions and flags back. Times
 * are compared with a tolerance because playback moves on in frame steps. The listener's volume
 * and pause are static, so they are shared between tests and have to be put back.
 */
#include <cstdlib>

#include "platform/engine/audio/AudioSource.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

// Builds a clip of constant samples, which is enough where only length and format matter. The
// frame count is cut to a whole number before it is multiplied by the channels, so the buffer ends
// on a complete frame: 0.5 s at 8000 Hz in mono gives 4000 samples.
std::shared_ptr<AudioClip> Tone(float seconds, int channels = 1, int rate = 8000) {
    auto c = std::make_shared<AudioClip>();
    c->name = "tone";
    c->channels = channels;
    c->frequency = rate;
    c->samples.assign(static_cast<size_t>(seconds * rate) * channels, 1000);
    return c;
}

class NullAudioTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The audio system comes up after the base fixture and goes down before it, so it runs
        // only while the engine does.
        AudioSystem::Start(true);
        AudioListener::volume = 1.0f;
        AudioListener::pause = false;
    }
    void TearDown() override {
        AudioSystem::Stop();
        // The pause flag outlives the audio system; left set, it would hold the sources of a later
        // test.
        AudioListener::pause = false;
        EngineTest::TearDown();
    }
    // Returns a source on a new active object. The object is inactive while the component is set
    // up, so clip and playOnAwake are in place before activation can start playback.
    static AudioSource* Source(std::shared_ptr<AudioClip> clip, bool playOnAwake = false) {
        SceneObject* o = SceneObject::Create("Speaker");
        o->SetActive(false);
        auto* s = o->AddComponent<AudioSource>();
        s->clip = std::move(clip);
        s->playOnAwake = playOnAwake;
        o->SetActive(true);
        return s;
    }
};

}  // namespace

TEST(AudioClip, WavFilesOfEveryCommonEncodingReadAndBadOnesAreReported) {
    const auto mono = Tone(0.5f, 1, 8000);
    auto back = AudioClip::FromWav(AudioClip::ToWav(*mono), "mono");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->samples, mono->samples);
    EXPECT_FLOAT_EQ(back->Length(), 0.5f);

    // A hand-made header for the other encodings: 2 frames of stereo.
    auto wav = [](int format, int bits, int channels, std::vector<uint8_t> data) {
        // The RIFF size field stays 0, so the good cases below also require the reader to accept a
        // header without a true total size.
        std::vector<uint8_t> b = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0};
        // Both writers put the low byte first, as WAV files store their numbers.
        auto put16 = [&](int v) { b.push_back(v & 255), b.push_back((v >> 8) & 255); };
        auto put32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) b.push_back((v >> (8 * i)) & 255); };
        // Byte rate and frame size follow from the other values: 16-bit stereo at 8000 Hz gives
        // 32000 bytes per second and 4 bytes per frame.
        put16(format), put16(channels), put32(8000), put32(8000 * channels * bits / 8), put16(channels * bits / 8), put16(bits);
        b.insert(b.end(), {'d', 'a', 't', 'a'});
        put32(static_cast<uint32_t>(data.size()));
        b.insert(b.end(), data.begin(), data.end());
        return b;
    };
    // The expected value is the first sample after conversion to 16 bits. An unsigned 8-bit 255
    // lies 127 above the middle of 128 and is shifted up to 32512; 24-bit data keeps its upper two
    // bytes; the float 0.5 times 32767 is cut to 16383.
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        int16_t first;
    } cases[] = {
        {"8-bit", wav(1, 8, 1, {255, 128}), 127 << 8},
        {"24-bit", wav(1, 24, 1, {0x00, 0x34, 0x12}), 0x1234},
        {"float", wav(3, 32, 1, {0, 0, 0, 0x3f}), 16383},  // 0.5
        {"stereo", wav(1, 16, 2, {1, 0, 2, 0, 3, 0, 4, 0}), 1},
    };
    for (const Case& c : cases) {
        auto clip = AudioClip::FromWav(c.bytes, c.what);
        ASSERT_TRUE(clip) << c.what;
        EXPECT_EQ(clip->samples[0], c.first) << c.what;
    }
    // SampleCount counts frames, not single values: 8 bytes of 16-bit stereo hold four values but
    // two frames.
    EXPECT_EQ(AudioClip::FromWav(cases[3].bytes, "stereo")->SampleCount(), 2);

    // In order: a file that ends after its tag, 12-bit samples, three channels, and a format code
    // other than the 1 and 3 used above.
    const std::vector<uint8_t> bad[] = {
        {'R', 'I', 'F', 'F'},
        wav(1, 12, 1, {0, 0}),
        wav(1, 16, 3, {0, 0, 0, 0, 0, 0}),
        wav(2, 16, 1, {0, 0}),
    };
    for (const auto& b : bad) {
        // A new capture per file keeps the message of an earlier one from satisfying this check.
        LogCapture log;
        EXPECT_FALSE(AudioClip::FromWav(b, "broken"));
        EXPECT_TRUE(log.Contains(LogLevel::Error, "AudioClip \"broken\""));
    }
}

TEST_F(NullAudioTest, SourcesPlayForTheirClipsLengthLoopAndStop) {
    AudioSource* s = Source(Tone(0.5f));
    EXPECT_FALSE(s->IsPlaying());
    s->Play();
    EXPECT_TRUE(s->IsPlaying());
    Seconds(0.25f);
    EXPECT_NEAR(s->GetTime(), 0.25f, 0.03f);
    // Together with the first step this makes 0.6 s, past the end of the 0.5 s clip.
    Seconds(0.35f);
    EXPECT_FALSE(s->IsPlaying()) << "a clip that does not loop ends";

    s->loop = true;
    s->Play();
    // 1.2 s passes the end of the clip twice, so the position must have wrapped to stay below 0.5.
    Seconds(1.2f);
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_LT(s->GetTime(), 0.5f);
    s->Stop();
    EXPECT_FALSE(s->IsPlaying());

    // Pitch runs the clip faster; pause holds it; the listener's pause holds every source.
    s->loop = false;
    s->pitch = 2.0f;
    s->Play();
    Seconds(0.2f);
    // 0.2 s at double pitch moves 0.4 s through the clip, still short of its end.
    EXPECT_NEAR(s->GetTime(), 0.4f, 0.05f);
    s->Pause();
    EXPECT_FALSE(s->IsPlaying());
    const float held = s->GetTime();
    Seconds(0.2f);
    EXPECT_FLOAT_EQ(s->GetTime(), held);
    s->UnPause();
    EXPECT_TRUE(s->IsPlaying());
    AudioListener::pause = true;
    Seconds(0.5f);
    // Unlike Pause() on the source, the listener's pause leaves IsPlaying true while the position
    // stands still.
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_NEAR(s->GetTime(), held, 0.04f);
    AudioListener::pause = false;
    // About 0.1 s of the clip is left, which double pitch plays in half that time, so 0.2 s is
    // enough to finish.
    Seconds(0.2f);
    EXPECT_FALSE(s->IsPlaying());
}

TEST_F(NullAudioTest, VolumeStaysWithinRangeThroughAFadeAndOneShotsEnd) {
    AudioSource* s = Source(Tone(2.0f), true);
    s->loop = true;
    EXPECT_TRUE(s->IsPlaying()) << "plays on awake";
    s->SetVolume(1.7f);
    EXPECT_FLOAT_EQ(s->GetVolume(), 1.0f);
    s->volume = -3.0f;  // as scene data may hold
    // The field was written past SetVolume, so the range has to be applied on reading too, both
    // here and in the parameters meant for the back end.
    EXPECT_FLOAT_EQ(s->GetVolume(), 0.0f);
    EXPECT_FLOAT_EQ(s->Params().volume, 0.0f);

    // A fade out over half a second, step by step as game code does it.
    s->SetVolume(1.0f);
    // Thirty steps reach zero and the other ten push below it; clamping at each step is what makes
    // the final value exactly 0.
    for (int i = 0; i < 40; ++i) {
        s->SetVolume(s->GetVolume() - 1.0f / 30.0f);
        Frames(1);
    }
    EXPECT_FLOAT_EQ(s->GetVolume(), 0.0f);
    EXPECT_TRUE(s->IsPlaying()) << "a silent source still plays";
    s->mute = true;
    s->SetVolume(0.5f);
    // Mute silences the parameters only. The volume set meanwhile is kept and read back unchanged.
    EXPECT_FLOAT_EQ(s->Params().volume, 0.0f) << "muted";
    EXPECT_FLOAT_EQ(s->GetVolume(), 0.5f);

    AudioBackend& b = AudioSystem::Get()->Backend();
    s->PlayOneShot(Tone(0.3f), 0.5f);
    s->PlayOneShot(Tone(0.6f), 2.0f);
    // The count leaves out the looping clip of the source itself. After 0.4 s the 0.3 s shot is
    // over, and after 0.7 s the 0.6 s one is too.
    EXPECT_EQ(b.OneShotsPlaying(), 2);
    Seconds(0.4f);
    EXPECT_EQ(b.OneShotsPlaying(), 1);
    Seconds(0.3f);
    EXPECT_EQ(b.OneShotsPlaying(), 0);
    {
        LogCapture log;
        s->PlayOneShot(nullptr);
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "without a clip"));
    }

    // A source disabled while playing stops; one asked to play while inactive starts when enabled.
    s->SetEnabled(false);
    EXPECT_FALSE(s->IsPlaying());
    s->Play();
    EXPECT_FALSE(s->IsPlaying());
    s->SetEnabled(true);
    EXPECT_TRUE(s->IsPlaying());
}

TEST_F(NullAudioTest, ClipsLoadByPathAndByFolderInNameOrder) {
    AssetStore::SetRoot(KESTREL_ASSETS);
    const auto clips = AssetStore::LoadAll<AudioClip>("Demo/Sounds");
    // An assertion rather than an expectation, because the lines below index both entries.
    ASSERT_EQ(clips.size(), 2u);
    EXPECT_EQ(clips[0]->name, "Beep");
    EXPECT_NEAR(clips[0]->Length(), 0.25f, 1e-3f);
    // Comparing the shared pointers compares addresses, so an equal second copy of the clip would
    // fail.
    EXPECT_EQ(clips[1], AssetStore::Load<AudioClip>("Demo/Sounds/Hum")) << "one shared clip per path";
    EXPECT_NEAR(clips[1]->Length(), 1.0f, 1e-3f);
}

TEST_F(NullAudioTest, ReverbZonesBlendWithTheListenersDistance) {
    SceneObject* ears = SceneObject::Create("Ears");
    ears->AddComponent<AudioListener>();
    auto* zone = SceneObject::Create("Tunnel")->AddComponent<AudioReverbZone>();
    zone->minDistance = 10.0f;
    zone->maxDistance = 20.0f;
    // The zone is left at its default position and the listener moves along x. At 15, halfway
    // between the two distances, the level is (20 - 15) / (20 - 10) = 0.5; it is full up to 10 and
    // gone from 20 on.
    struct Case {
        float x, level;
    } cases[] = {{0, 1}, {10, 1}, {15, 0.5f}, {20, 0}, {40, 0}};
    for (const Case& c : cases) {
        ears->transform().SetPosition({c.x, 0, 0});
        // A frame has to run after the move before the level is read.
        Frames(1);
        EXPECT_NEAR(AudioSystem::Get()->ReverbLevel(), c.level, 1e-4f) << c.x;
    }
}

TEST(OpenAL, APlayingSourceReportsPlayingUntilStopped) {
    // The null driver of OpenAL Soft mixes into nothing; it exercises the real back end without speakers.
    setenv("ALSOFT_DRIVERS", "null", 0);
    // The driver variable has to be set before this call. The final 0 passed to setenv keeps a
    // value that the environment already holds.
    auto al = CreateOpenALBackend();
    if (!al) GTEST_SKIP() << "no OpenAL device";
    auto clip = Tone(1.0f, 1, 22050);
    const int v = al->CreateVoice();
    VoiceParams p;
    p.loop = true;
    al->Play(v, *clip, p, 0.0f);
    EXPECT_TRUE(al->IsPlaying(v));
    al->Pause(v, true);
    EXPECT_TRUE(al->IsPlaying(v)) << "paused counts as still holding the clip";
    al->Stop(v);
    EXPECT_FALSE(al->IsPlaying(v));
    al->PlayOneShot(*clip, p);
    EXPECT_EQ(al->OneShotsPlaying(), 1);
    // The clip is forgotten while its one-shot still counts as playing, and before the local
    // pointer lets go of the samples.
    al->Forget(clip.get());
    al->DestroyVoice(v);
}
