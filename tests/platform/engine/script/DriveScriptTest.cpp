/*
 * Exercises DriveScript from splitting a line into words up to whole scripts that run in the
 * engine. Some tests call static helpers on plain values; others load a script, add it as an
 * engine module and step frames of a fixed length, through Play or the DriveCommandTest fixture.
 * Engine and input are shared between tests, so cases start from a reset state, and a script
 * leaves the engine before it is destroyed. Exit codes tell outcomes apart: 0 for a pass, 1 for a
 * failed step, 2 for a malformed script.
 */
#include "platform/engine/script/DriveScript.h"

#include <gtest/gtest.h>

using engine::DriveScript;
using engine::ValueKind;
using engine::ValueShape;

TEST(DriveScript, SplitsWordsWithQuotesJsonAndComments) {
    std::vector<std::string> words;
    std::string error;
    // The bracketed word keeps its blanks and quotes as written, and the ] in "c]" does not close
    // it because it stands inside a string.
    ASSERT_TRUE(DriveScript::SplitWords(R"(call PrefsCodec SetArray "My Key" ["a b","",  "c]"] 3 # tail)", words, error));
    EXPECT_EQ(words, (std::vector<std::string>{"call", "PrefsCodec", "SetArray", "My Key", R"(["a b","",  "c]"])", "3"}));
    // A quote or bracket still open at the end of the line is an error, not a word that ends
    // there.
    EXPECT_FALSE(DriveScript::SplitWords("call \"open", words, error));
    EXPECT_FALSE(DriveScript::SplitWords("call [1, 2", words, error));
}

TEST(DriveScript, WordsBecomeArgumentsOfTheDeclaredShapes) {
    std::vector<nlohmann::json> args;
    std::string error;
    // The first number of a shape is how many words it takes: seven words split as 1 + 4 + 1 + 1.
    // Four words gather into one array, while a one-word array is read as JSON.
    const std::vector<ValueShape> shapes{{1, ValueKind::String}, {4, ValueKind::Array}, {1, ValueKind::Bool},
                                         {1, ValueKind::Array}};
    ASSERT_TRUE(DriveScript::WordsToArgs({"Key", "1", "0", "0.5", "1", "true", "[\"x\"]"}, shapes, args, error)) << error;
    EXPECT_EQ(args[1], nlohmann::json::parse("[1,0,0.5,1]"));
    EXPECT_EQ(args[2], true);
    EXPECT_EQ(args[3][0], "x");
    EXPECT_FALSE(DriveScript::WordsToArgs({"Key", "1", "0"}, shapes, args, error));
    EXPECT_FALSE(DriveScript::WordsToArgs({"Key", "1", "0", "z", "1", "true", "[]"}, shapes, args, error));
    EXPECT_FALSE(DriveScript::WordsToArgs({"Key", "1", "0", "0", "1", "true", "[]", "extra"}, shapes, args, error));
}

TEST(DriveScript, ComparesResultsWordByWordWithNumbersToATolerance) {
    // The tolerance lies between the 0.00001 that passes and the 0.01 that fails; numbers inside a
    // JSON word get it too.
    EXPECT_TRUE(DriveScript::SameText("1 0.5 2", "1 0.50001 2"));
    EXPECT_FALSE(DriveScript::SameText("1 0.5 2", "1 0.51 2"));
    EXPECT_TRUE(DriveScript::SameText("[1,\"a\"]", "[1.00001,\"a\"]"));
    EXPECT_FALSE(DriveScript::SameText("abc", "abd"));
    // A range takes what an uneven frame time may move, ends included.
    EXPECT_TRUE(DriveScript::SameText("48..50", "50"));
    EXPECT_TRUE(DriveScript::SameText("a 0.5..1.5 b", "a 0.5 b"));
    EXPECT_FALSE(DriveScript::SameText("48..50", "51"));
    EXPECT_FALSE(DriveScript::SameText("48..50", "x"));
    // Dots without a number on both sides are plain text, so this is no range.
    EXPECT_FALSE(DriveScript::SameText("Loading...", "Loading"));
    // The shape decides the form, as in WordsToArgs: a count of 3 gives three words, a count of 1
    // gives one JSON word.
    EXPECT_EQ(DriveScript::ValueToText(nlohmann::json::parse("[1,0.25,3]"), ValueShape{3, ValueKind::Array}), "1 0.25 3");
    EXPECT_EQ(DriveScript::ValueToText(nlohmann::json::parse("[\"a\",\"\"]"), ValueShape{1, ValueKind::Array}), "[\"a\",\"\"]");
}

#include "platform/engine/testing/LifecycleProbe.h"
#include "tests/support/EngineFixture.h"

namespace {
// Runs a script and returns its exit code, or -1 when it is still unfinished after 1000 frames or
// a quit request. No case expects -1, so a script that hangs fails its case.
int Play(const std::string& text) {
    DriveScript script;
    if (!script.LoadText(text, "test.ks")) return script.ExitCode();
    engine::Engine& e = engine::Engine::Get();
    e.AddModule(&script, -1000);
    for (int i = 0; i < 1000 && !e.QuitRequested(); ++i) e.Frame(engine::Application::kHeadlessFrameSeconds);
    e.RemoveModule(&script);
    return script.Finished() ? script.ExitCode() : -1;
}
}  // namespace

TEST_F(EngineTest, ScriptExitCodesTellPassFailAndMalformed) {
    struct Case {
        const char* script;
        int exitCode;
    } cases[] = {
        {"set-pref int A 3\nexpect-pref A 3\n", 0},
        {"set-pref int A 3\nexpect-pref A 4\n", 1},
        {"expect-pref Missing 1\n", 1},
        {"call NoSuchThing Method\n", 1},
        {"no-such-command 1\n", 2},
        {"frames x\n", 2},
        {"set-pref \"open\n", 2},
        {"load-scene Other\nexpect-call OtherProbe:LifecycleProbe BuddyName => none\nquit\n", 0},
        {"load-scene Other\nexpect-field OtherProbe noSuchField 1\n", 1},
        {"load-scene Other\nexpect-field OtherProbe:LifecycleProbe noSuchField 1\n", 1},
        {"load-scene Other\nset-field OtherProbe:LifecycleProbe noSuchField 1\n", 1},
        {"load-scene Other\ncall OtherProbe:LifecycleProbe NoSuchMethod\n", 1},
        // Members a static class does not have.
        {"expect-field Time noSuchField 1\n", 1},
        {"set-field Time noSuchField 1\n", 1},
        {"call Time NoSuchMethod\n", 1},
        {"expect-call Prefs NoSuchMethod => 1\n", 1},
        // Whole numbers past the int range are bad data, not cast.
        {"load-scene Other\nset-field OtherProbe:LifecycleProbe awakeCount 1e30\n", 1},
        {"load-scene Other\nset-field OtherProbe:LifecycleProbe awakeCount 2147483648\n", 1},
        {"load-scene Other\nset-field OtherProbe:LifecycleProbe awakeCount -2147483648\n"
         "expect-field OtherProbe:LifecycleProbe awakeCount -2147483648\n",
         0},
    };
    for (const Case& c : cases) {
        // A quit request left by an earlier script would end Play's loop before its first frame
        // and give -1.
        engine::Engine::Get().Reset();
        EXPECT_EQ(Play(c.script), c.exitCode) << c.script;
    }
}

TEST(DriveScript, RangesReadNumbersGroupedAsTheGameShowsThem) {
    EXPECT_TRUE(DriveScript::SameText("10,000..11,600", "10,200"));
    EXPECT_TRUE(DriveScript::SameText("0..1,600", "0"));
    EXPECT_FALSE(DriveScript::SameText("10,000..11,600", "9,800"));
    EXPECT_FALSE(DriveScript::SameText("10,000", "10,200"));
}

TEST_F(EngineTest, ScriptWaitsForWhatAScreenShowsLaterAndExpectsPrefsInARange) {
    struct Case {
        const char* script;
        int exitCode;
    } cases[] = {
        {"set-pref int A 1200\nexpect-pref A 1000..2600\n", 0},
        {"set-pref int A 1200\nexpect-pref A 0..1000\n", 1},
        {"set-pref float A 0.5\nexpect-pref A 0.25..0.75\n", 0},
        {"set-pref string A 3\nexpect-pref A 1..5\n", 1},  // a text is the text
        {"wait-for-active 0.5 Nowhere\n", 1},
        {"wait-for-active x Nowhere\n", 2},
        {"wait-for-text 0.5 * Anything\n", 1},
    };
    // The waits name things that do not appear and still end with 1, not -1, so they give up by
    // themselves within Play's frames.
    for (const Case& c : cases) {
        engine::Engine::Get().Reset();
        EXPECT_EQ(Play(c.script), c.exitCode) << c.script;
    }
}

#include <memory>

#include "platform/engine/input/Input.h"

namespace {
// Plays a drive command on an object "Car" (no body: it stands) and reports the arrow keys it holds.
class DriveCommandTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Input::Reset();
        car = engine::SceneObject::Create("Car");
    }
    void TearDown() override {
        // A test may call TearDown before any Start, when there is no script yet. The module is
        // removed while the script still exists.
        if (script) engine::Engine::Get().RemoveModule(script.get());
        script.reset();
        engine::Input::Reset();
        EngineTest::TearDown();
    }
    void Start(const std::string& text) {
        // Held by the fixture because the engine goes on using it in later calls of Run.
        script = std::make_unique<engine::DriveScript>();
        ASSERT_TRUE(script->LoadText(text + "\nquit\n", "drive.ks"));
        engine::Engine::Get().AddModule(script.get(), -1000);
    }
    void Run(float seconds) {
        // Adding 0.5 rounds to the nearest frame count; truncation could drop a frame when the
        // division lands just under a whole number.
        const int n = static_cast<int>(seconds / engine::Application::kHeadlessFrameSeconds + 0.5f);
        for (int i = 0; i < n && !script->Finished(); ++i) {
            engine::Engine::Get().Frame(engine::Application::kHeadlessFrameSeconds);
            // Comes after the frame so that Held, read when Run returns, sees what the script
            // queued in the last one.
            engine::Input::BeginFrame(engine::Application::kHeadlessFrameSeconds);  // the queued keys
        }
    }
    static std::string Held() {
        using engine::KeyCode;
        // The order is fixed and each name ends with a blank, so "up right " matches whichever key
        // went down first.
        std::string out;
        for (auto [key, name] : {std::pair{KeyCode::UpArrow, "up "}, {KeyCode::DownArrow, "down "},
                                 {KeyCode::LeftArrow, "left "}, {KeyCode::RightArrow, "right "}})
            if (engine::Input::GetKey(key)) out += name;
        return out;
    }
    std::unique_ptr<engine::DriveScript> script;
    engine::SceneObject* car = nullptr;
};
}  // namespace

TEST_F(DriveCommandTest, DriveToSteersAtThePointOnTheGasAndLetsGoThere) {
    struct Case {
        const char* command;
        const char* held;
    } cases[] = {
        {"drive-to Car 10 40 2", "up right "},   // ahead, a little to the right (the car faces +z)
        {"drive-to Car -10 40 2", "up left "},
        {"drive-to Car 0 40 2", "up "},
        {"drive-to Car 5 -40 2 30", "up right "},  // behind: the nearer way round
        {"drive-to Car -5 -40 2 30", "up left "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // Each case gets a fresh engine, car and script. The calls still pair up: this undoes the
        // set-up made before the test body, and the framework's own TearDown undoes the last
        // SetUp.
        TearDown();
        SetUp();
        Start(c.command);
        Run(0.1f);
        EXPECT_EQ(Held(), c.held);
        EXPECT_FALSE(script->Finished());
    }
    // Arrived: the keys go up and the script goes on.
    car->transform().SetPosition(engine::Vec3(-5.0f, 0.0f, -39.0f));
    // The last case aims at x -5, z -40 with a radius of 2, and the car now stands 1 away.
    Run(0.1f);
    EXPECT_TRUE(script->Finished());
    EXPECT_EQ(script->ExitCode(), 0);
    EXPECT_EQ(Held(), "");
}

TEST_F(DriveCommandTest, AHeldUpDriveBacksOffThenGivesUpAfterAMinute) {
    Start("drive-to Car 0 40 2");
    Run(0.5f);
    EXPECT_EQ(Held(), "up ");
    Run(0.8f);  // on the gas and not moving for over a second
    EXPECT_EQ(Held(), "down ");
    Run(1.2f);
    EXPECT_EQ(Held(), "up ");
    // This carries the total to 62.5 seconds. The car has no body and never gets away, so the
    // command ends as failed and releases its keys.
    Run(60.0f);
    EXPECT_TRUE(script->Finished());
    EXPECT_EQ(script->ExitCode(), 1);
    EXPECT_EQ(Held(), "");
}

TEST_F(DriveCommandTest, SteerToHoldsTheWayRoundUntilTheHeadingAndStopEndsOnAStandingCar) {
    Start("steer-to Car right -90 20\nstop Car");
    // The car turns right at 30 degrees a second.
    float yaw = 0.0f;
    // Turns the car by hand, half a degree a frame. yaw is captured by reference, so the second
    // call goes on where the first ended. Turning right, heading -90 is reached at 270.
    const auto turnTo = [&](float to) {
        for (; yaw < to && !script->Finished(); yaw += 0.5f) {
            car->transform().SetRotation(engine::QuatOps::Euler(0.0f, yaw, 0.0f));
            Run(engine::Application::kHeadlessFrameSeconds);
        }
    };
    turnTo(180.0f);  // half way round: still turning
    EXPECT_EQ(Held(), "up right ");
    EXPECT_FALSE(script->Finished());
    // Let go of the steering a little before the heading, where the turn it has runs on to it; the
    // car stands, so the stop brakes for a frame and ends.
    turnTo(266.0f);
    Run(0.1f);
    EXPECT_TRUE(script->Finished());
    EXPECT_EQ(script->ExitCode(), 0);
    EXPECT_EQ(Held(), "");
}
