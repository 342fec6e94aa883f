#include "platform/engine/script/DriveScript.h"

#include <gtest/gtest.h>

using engine::DriveScript;
using engine::ValueKind;
using engine::ValueShape;

TEST(DriveScript, SplitsWordsWithQuotesJsonAndComments) {
    std::vector<std::string> words;
    std::string error;
    ASSERT_TRUE(DriveScript::SplitWords(R"(call PrefsCodec SetArray "My Key" ["a b","",  "c]"] 3 # tail)", words, error));
    EXPECT_EQ(words, (std::vector<std::string>{"call", "PrefsCodec", "SetArray", "My Key", R"(["a b","",  "c]"])", "3"}));
    EXPECT_FALSE(DriveScript::SplitWords("call \"open", words, error));
    EXPECT_FALSE(DriveScript::SplitWords("call [1, 2", words, error));
}

TEST(DriveScript, WordsBecomeArgumentsOfTheDeclaredShapes) {
    std::vector<nlohmann::json> args;
    std::string error;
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
    EXPECT_TRUE(DriveScript::SameText("1 0.5 2", "1 0.50001 2"));
    EXPECT_FALSE(DriveScript::SameText("1 0.5 2", "1 0.51 2"));
    EXPECT_TRUE(DriveScript::SameText("[1,\"a\"]", "[1.00001,\"a\"]"));
    EXPECT_FALSE(DriveScript::SameText("abc", "abd"));
    // A range takes what an uneven frame time may move, ends included.
    EXPECT_TRUE(DriveScript::SameText("48..50", "50"));
    EXPECT_TRUE(DriveScript::SameText("a 0.5..1.5 b", "a 0.5 b"));
    EXPECT_FALSE(DriveScript::SameText("48..50", "51"));
    EXPECT_FALSE(DriveScript::SameText("48..50", "x"));
    EXPECT_FALSE(DriveScript::SameText("Loading...", "Loading"));
    EXPECT_EQ(DriveScript::ValueToText(nlohmann::json::parse("[1,0.25,3]"), ValueShape{3, ValueKind::Array}), "1 0.25 3");
    EXPECT_EQ(DriveScript::ValueToText(nlohmann::json::parse("[\"a\",\"\"]"), ValueShape{1, ValueKind::Array}), "[\"a\",\"\"]");
}

#include "platform/engine/testing/LifecycleProbe.h"
#include "tests/support/EngineFixture.h"

namespace {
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
        engine::Engine::Get().Reset();
        EXPECT_EQ(Play(c.script), c.exitCode) << c.script;
    }
}
