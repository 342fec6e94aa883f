/*
 * Checks which audio sources the sound controller creates for a car and how their volume, pitch
 * and one-shots follow the car's state. Sources come into being on the first engine steps, so
 * anything that decides which ones exist is set before those run. Many tests then disable the
 * controller and the hub, write state into the car and call Update by hand, so that no engine step
 * overwrites the values or plays a sound in between. One-shots are counted as a difference,
 * because the back end reports how many are playing now.
 */
#include <cmath>

#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/audio/AudioSource.h"
#include "racing/vehicle/ZUVOSoundController.h"
#include "tests/racing/vehicle/RacingVehicleFixture.h"

using namespace engine;

namespace {

// The test car with its sounds, on the null audio back end; the sound controller's frame step is also
// run by hand on a hub whose state the test sets.
class ZUVOSoundControllerTest : public RacingVehicleTest {
protected:
    void SetUp() override {
        RacingVehicleTest::SetUp();
        // The audio system has to run before the car creates its sources, and it is stopped again
        // before the base tears the scene down.
        AudioSystem::Start(true);
        Track();
        car = Car();
        ASSERT_NE(car, nullptr);
        sound = car->GetComponent<ZUVOSoundController>();
        d = car->GetDrivetrain();
    }
    void TearDown() override {
        AudioSystem::Stop();
        RacingVehicleTest::TearDown();
    }
    int OneShots() { return AudioSystem::Get()->Backend().OneShotsPlaying(); }
    // One frame step of the sound on a car that stands, with the given speed.
    void Frame(float speed) {
        // The hub's speed is written directly; this lasts only while the hub is disabled or not
        // stepped.
        car->carSpeed = speed;
        sound->Update();
    }
    ZUVOCarControllInput* car = nullptr;
    ZUVOSoundController* sound = nullptr;
    ZUVODrivetrain* d = nullptr;
};

TEST_F(ZUVOSoundControllerTest, CreatesOneSourcePerClipAtSetUp) {
    // Has to be set before the first step, because the turbo sources are created then only if
    // there is boost pressure.
    d->PSI = 15.0f;  // a turbo car gets the turbo and blow-off layers
    Steps(1);
    for (const char* name :
         {"audioEngine", "audioWind", "audioBreakSound", "audioGrass Sound", "audioScratchSound", "audioSkid",
          "audioGravel", "audioBackFire", "audioCrash", "audioStart Engine", "audioPolice Siren",
          "audiogears", "audioTurbo", "audioBlowoffValve"}) {
        EXPECT_NE(car->transform()->Find(name), nullptr) << name;
    }
    EXPECT_TRUE(sound->GetEngineSource()->loop);
    EXPECT_TRUE(sound->GetEngineSource()->IsPlaying()) << "loops play from the start, shaped by their volume";
    EXPECT_FALSE(sound->GetCrashSource()->loop);
    EXPECT_FLOAT_EQ(sound->GetEngineSource()->spatialBlend, 1.0f);
    EXPECT_NEAR(sound->crashTime, 0.8f, 1e-3f) << "the longer of the two crash clips";
    EXPECT_NEAR(sound->backFireTime, 0.2f, 1e-3f);
    // One bump source per wheel, placed where its wheel is rather than at the car's origin.
    ASSERT_EQ(sound->GetTireBumpSource().size(), 4u);
    const Vec3 at = sound->GetTireBumpSource()[0]->transform()->GetLocalPosition();
    EXPECT_NEAR(glm::length(at - Vec3(-0.8f, 0.35f, 1.3f)), 0.0f, 1e-4f) << "at the wheel";
}

TEST_F(ZUVOSoundControllerTest, WithoutATurboThereIsNoTurboLayer) {
    Steps(1);
    EXPECT_EQ(sound->GetTurboSource(), nullptr);
    EXPECT_EQ(sound->GetBlowOffValveSource(), nullptr);
}

TEST_F(ZUVOSoundControllerTest, LayersAtAStandstillAndOnGravel) {
    // Two seconds let the set-up and the engine start pass, so that what follows is not mixed with
    // them.
    Seconds(2.0f);
    sound->SetEnabled(false);
    car->SetEnabled(false);  // the test sets the hub's state
    sound->scratchVolume = 0.5f;
    car->grassSound = car->gravelSound = true;
    car->onGround = true;
    Frame(0.1f);
    EXPECT_FLOAT_EQ(sound->speedRatio, 0.0f);
    EXPECT_FLOAT_EQ(sound->GetGravelSource()->GetVolume(), 0.0f);
    EXPECT_FLOAT_EQ(
        car->transform()->Find("audioWind")->gameObject()->GetComponent<AudioSource>()->GetVolume(), 0.0f);
    EXPECT_FLOAT_EQ(car->transform()->Find("audioWind")->gameObject()->GetComponent<AudioSource>()->pitch,
                    0.5f);
    // The scratch layer is not tied to speed: at this near standstill it plays at 0.3 of its own
    // volume of 0.5, which is 0.15.
    EXPECT_NEAR(
        car->transform()->Find("audioScratchSound")->gameObject()->GetComponent<AudioSource>()->GetVolume(),
        0.3f * 0.5f, 1e-6f);
    EXPECT_TRUE(sound->scratching);
    // 0.2 m/s: speed ratio 0.001, so the gravel sits at its lower bound.
    car->topSpeed = 200.0f;
    // Ground contact and gravelSound are still set from above. 0.2 / 200 = 0.001 is enough to lift
    // the gravel from silence to 0.5.
    Frame(0.2f);
    EXPECT_NEAR(sound->GetGravelSource()->GetVolume(), 0.5f, 1e-6f);
    sound->masterVolume = 0.5f;
    Frame(0.2f);
    EXPECT_NEAR(sound->GetGravelSource()->GetVolume(), 0.25f, 1e-6f) << "the master volume scales it";
    car->onGround = false;
    Frame(0.2f);
    EXPECT_FLOAT_EQ(sound->GetGravelSource()->GetVolume(), 0.0f);
}

TEST_F(ZUVOSoundControllerTest, EngineFadesWithoutIdleAndTheTurboFollowsTheThrottle) {
    d->PSI = 15.0f;
    Seconds(2.0f);
    sound->SetEnabled(false);
    car->SetEnabled(false);
    // The drivetrain is disabled too, so that rpm and throttle stay at the values written next.
    d->SetEnabled(false);
    d->minRPM = 800.0f;
    d->rpm = 3200.0f;
    d->throttle = 1.0f;
    Frame(0.0f);
    // At 3200 rpm over an idle of 800 the engine layer is at half its range: volume 0.6 × 0.5 +
    // 0.4 = 0.7 and pitch 0.5 + 1.3 × 0.5 = 1.15.
    EXPECT_NEAR(sound->GetEngineSource()->GetVolume(), 0.6f * 0.5f + 0.4f, 1e-5f);
    EXPECT_NEAR(sound->GetEngineSource()->pitch, 0.5f + 1.3f * 0.5f, 1e-5f);
    EXPECT_NEAR(sound->GetTurboSource()->GetVolume(), 0.8f, 1e-5f) << "0.3 + 0.6, then 0.1 less";
    // With no idle speed there is nothing to relate the rpm to, so the volume fades from where it
    // was: ten frames take 0.7 down to 0.6.
    d->minRPM = 0.0f;
    const float before = sound->GetEngineSource()->GetVolume();
    for (int i = 0; i < 10; ++i) Frame(0.0f);
    EXPECT_NEAR(sound->GetEngineSource()->GetVolume(), before - 0.1f, 1e-5f) << "0.01 a frame";
}

TEST_F(ZUVOSoundControllerTest, CrashesAreSpacedAndGradedByStrength) {
    Seconds(2.0f);
    sound->Crash(0.95f);
    EXPECT_TRUE(sound->collision);
    EXPECT_NEAR(sound->GetCrashSource()->GetVolume(), 0.975f, 1e-5f);
    const float first = sound->lastCrashTime;
    Seconds(0.4f);
    // Only 0.4 s have passed, less than the crashTime of 0.8 s, so neither the clip nor the time
    // changes.
    sound->Crash(0.9f);
    EXPECT_FLOAT_EQ(sound->lastCrashTime, first) << "within 0.8 s of the last crash: nothing";
    // Brings the total to 0.9 s, past the spacing.
    Seconds(0.5f);
    sound->crashLowVolume = 0.5f;
    // 0.9 is graded as weak where 0.95 was strong, so crashLowVolume applies: 0.9 × 0.5 = 0.45.
    sound->Crash(0.9f);
    EXPECT_GT(sound->lastCrashTime, first);
    EXPECT_NEAR(sound->GetCrashSource()->GetVolume(), 0.45f, 1e-5f) << "the weak clip at 0.9 of its volume";
}

TEST_F(ZUVOSoundControllerTest, TyreBumpsNeedAFastCompressionChangeAndHoldOffPerWheel) {
    Seconds(2.0f);
    sound->SetEnabled(false);
    car->SetEnabled(false);
    // Disabled wheels leave compresionRatio alone while the clock runs on in the Seconds calls
    // below.
    for (const Ref<ZUVOWheel>& w : car->wheels) w->SetEnabled(false);
    ZUVOWheel* w0 = Wheel(car, 0);
    ZUVOWheel* w1 = Wheel(car, 1);
    AudioSource* b0 = sound->GetTireBumpSource()[0].Get();
    AudioSource* b1 = sound->GetTireBumpSource()[1].Get();
    // The volume is a tenth of the ratio, held between 0 and 1: 12 gives 1, 5 gives 0.5 and -3
    // gives 0.
    w0->compresionRatio = 12.0f;
    w1->compresionRatio = -3.0f;
    const int shots = OneShots();
    Frame(0.0f);
    EXPECT_FLOAT_EQ(b0->GetVolume(), 1.0f);
    EXPECT_FLOAT_EQ(b1->GetVolume(), 0.0f) << "a falling wheel bumps silently";
    // The silent bump of the falling wheel is counted as well, since it is started at zero volume.
    EXPECT_EQ(OneShots() - shots, 2);
    // Back to rest, so that only the first wheel can bump from here on.
    w1->compresionRatio = 0.0f;
    w0->compresionRatio = 5.0f;
    Frame(0.0f);
    EXPECT_FLOAT_EQ(b0->GetVolume(), 1.0f) << "held off for 0.1 s";
    // 0.12 s is just past the hold-off, so the ratio of 5 that was ignored a moment ago now
    // sounds.
    Seconds(0.12f);
    Frame(0.0f);
    EXPECT_FLOAT_EQ(b0->GetVolume(), 0.5f);
    w0->compresionRatio = 2.0f;
    Seconds(0.12f);
    const int before = OneShots();
    Frame(0.0f);
    EXPECT_EQ(OneShots(), before) << "2 is not above the threshold";
}

// Builds an entry tied to one event, with every limit at its default. The clip is the same for
// all, since the tests look at when an entry plays and not at its sound.
ZUVOSoundController::ZUVOAudioClips Extra(ZUVOSoundController::ZUVOAudioEvents e) {
    ZUVOSoundController::ZUVOAudioClips c;
    c.audio = AssetStore::Load<AudioClip>("Racing/Sounds/Engine");
    c.events = {e};
    return c;
}

TEST_F(ZUVOSoundControllerTest, ExtraClipsPlayOnTheirEventsWithinTheirLimits) {
    using E = ZUVOSoundController::ZUVOAudioEvents;
    auto overtake = Extra(E::Overtake);
    overtake.isPerNumberOfPlays = true;
    auto place = Extra(E::PlaceOnRace);
    place.isPerNumberOfPlays = true;
    place.endRacePlaceNumber = 3;
    auto braking = Extra(E::Braking);
    auto viewed = Extra(E::Crash);
    viewed.playIfImCurrentCar = true;
    // The list is filled before time runs, so that set-up gives each entry its source.
    sound->extraAudioClips = {overtake, place, braking, viewed};
    Seconds(2.0f);
    sound->SetEnabled(false);
    car->SetEnabled(false);
    // The list holds copies, so play counts have to be read here and not from the locals above.
    auto& clips = sound->extraAudioClips;
    ASSERT_TRUE(clips[0].source);

    // Once per overtaking phase.
    sound->overtaking = true;
    for (int i = 0; i < 5; ++i) Frame(10.0f);
    EXPECT_EQ(clips[0].numberOfTimesPlayed, 1);
    sound->overtaking = false;
    // The count goes back to 0 when the flag drops, which lets the next overtaking phase play
    // again.
    Frame(10.0f);
    EXPECT_EQ(clips[0].numberOfTimesPlayed, 0);
    EXPECT_FLOAT_EQ(clips[0].source->dopplerLevel, 0.0f) << "playing by event takes the Doppler off";

    // Third place at the end of the race, and never another place.
    sound->raceEnded = true;
    sound->racePosition = 2;
    Frame(10.0f);
    EXPECT_EQ(clips[1].numberOfTimesPlayed, 0);
    sound->racePosition = 3;
    Frame(10.0f);
    // The second frame in third place must not play the clip again.
    Frame(10.0f);
    EXPECT_EQ(clips[1].numberOfTimesPlayed, 1);

    // No limits: a new one-shot every frame the brake is on.
    car->actualBrake = 0.5f;
    const int shots = OneShots();
    for (int i = 0; i < 4; ++i) Frame(10.0f);
    EXPECT_EQ(OneShots() - shots, 4);
    car->actualBrake = 0.0f;

    // A clip for the viewed car ignores a crash on another car.
    const int before = OneShots();
    sound->collision = true;
    Frame(10.0f);
    EXPECT_EQ(OneShots(), before);
    EXPECT_FALSE(sound->collision) << "the pass clears the event flags";
    sound->collision = true;
    // The pass clears currentCar along with the event flags, so it has to be set anew for every
    // frame in which it should count.
    sound->currentCar = true;
    Frame(10.0f);
    EXPECT_EQ(OneShots(), before + 1);
    EXPECT_FALSE(sound->currentCar);
}

TEST_F(ZUVOSoundControllerTest, ASurfaceClipIsHeardOnlyWhileAWheelTouchesItsMaterial) {
    using E = ZUVOSoundController::ZUVOAudioEvents;
    auto onTrack = Extra(E::Physic_Material);
    onTrack.loop = true;
    // Both loops play all the time; the surface under the wheels only decides which one is muted.
    onTrack.play = true;
    onTrack.materialName = AssetStore::Load<PhysicMaterial>("Racing/PhysicMaterials/Track");
    auto onGrass = Extra(E::Physic_Material);
    onGrass.loop = true;
    onGrass.play = true;
    onGrass.materialName = AssetStore::Load<PhysicMaterial>("Racing/PhysicMaterials/Grass");
    sound->extraAudioClips = {onTrack, onGrass};
    Seconds(2.0f);
    // Holds the positions in extraAudioClips of the entries bound to a material.
    EXPECT_EQ(sound->audioWithMaterialsIndex, (std::vector<int>{0, 1}));
    EXPECT_FALSE(sound->extraAudioClips[0].source->mute);
    EXPECT_TRUE(sound->extraAudioClips[1].source->mute);
}

TEST_F(ZUVOSoundControllerTest, APausedGameSilencesTheLayers) {
    d->PSI = 15.0f;
    Seconds(2.0f);
    car->setThrottleInput(1.0f);
    Seconds(1.0f);
    EXPECT_GT(sound->GetEngineSource()->GetVolume(), 0.0f);
    Time::SetTimeScale(0.0f);
    Steps(1);
    // Covers layers driven by engine, turbo and tyres, so that none keeps sounding at its last
    // volume.
    for (AudioSource* s : {sound->GetEngineSource(), sound->GetTurboSource(), sound->GetSkidSource()}) {
        EXPECT_FLOAT_EQ(s->GetVolume(), 0.0f);
    }
    Time::SetTimeScale(1.0f);
    Steps(1);
    EXPECT_GT(sound->GetEngineSource()->GetVolume(), 0.0f) << "back from the car's state on the first frame";
}

TEST_F(ZUVOSoundControllerTest, GearChangesAndTheEngineStartPlayOnce) {
    // Taken before the first step, because the engine start is requested during the steps that
    // follow.
    const int shots = OneShots();
    Steps(2);
    EXPECT_TRUE(d->startEngine);
    EXPECT_EQ(OneShots() - shots, 1) << "the start sound, once for the request";
    EXPECT_TRUE(sound->startedEngine);
    Seconds(2.0f);
    EXPECT_FALSE(sound->startedEngine);
    d->automatic = false;
    // Puts the last shift far enough back for the request to be accepted at once.
    d->lastTimeShifted = -10.0f;
    car->shiftUp();
    int started = 0;
    for (int i = 0; i < 50; ++i) {
        // Counts the steps in which the number of one-shots rises. A single difference over all
        // fifty steps could miss a sound that had already ended.
        const int before = OneShots();
        Steps(1);
        if (OneShots() > before) ++started;
    }
    EXPECT_EQ(d->gear, 3);
    EXPECT_EQ(started, 1) << "one gear sound for the change through neutral";
    EXPECT_FALSE(d->shiftingSoundSignal) << "the sound clears the signal";
}

}  // namespace
