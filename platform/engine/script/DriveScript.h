#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Json.h"
#include "platform/engine/TypeInfo.h"

namespace engine {

// One running command of a drive script: its words, and state kept while it runs over several frames.
class ScriptCommand {
public:
    enum class Status { Next, Yield, Fail, Malformed };

    std::vector<std::string> args;  // the words after the command name
    int lineNumber = 0;
    std::string lineText;
    int calls = 0;  // 0 on the first call, then 1, 2 ... on the frames after
    Json state;     // kept between calls

    // A failed expectation: prints the line, what was expected and what was seen.
    Status Fail(const std::string& expected, const std::string& seen);
    Status Malformed(const std::string& problem);
    std::string failureText;
};

// Plays a drive script: one command a line, "#" comments, double quotes around words with spaces, a
// JSON array or object as one word. Commands run at the start of a frame; those that wait yield until a
// later frame. A failed expectation ends the run with exit code 1, a malformed script with 2.
class DriveScript : public EngineModule {
public:
    using Handler = std::function<ScriptCommand::Status(ScriptCommand&)>;
    // Other layers add their commands (input, text, screenshots); registered before scripts load.
    static void RegisterCommand(const std::string& name, Handler handler);
    static bool HasCommand(const std::string& name);

    bool LoadFile(const std::string& path);
    bool LoadText(const std::string& text, const std::string& name);
    void BeginFrame() override;
    bool Finished() const { return finished_; }
    int ExitCode() const { return exitCode_; }
    const std::string& Name() const { return name_; }
    // What the script printed (results of calls, dumps), also written to stdout.
    const std::string& Output() const { return output_; }
    static void Print(const std::string& line);

    // Word helpers shared with the commands of other layers.
    static bool SplitWords(const std::string& line, std::vector<std::string>& words, std::string& error);
    // Converts words to arguments of the given shapes; false with a message when they do not fit.
    static bool WordsToArgs(const std::vector<std::string>& words, const std::vector<ValueShape>& shapes,
                            std::vector<Json>& args, std::string& error);
    static std::string ValueToText(const Json& value, const ValueShape& shape);
    // Compares two texts word by word, numbers to 1e-4; an expected word "MIN..MAX" takes any number
    // from MIN to MAX (what an uneven frame time may move), numbers grouped with "," as shown.
    static bool SameText(const std::string& expected, const std::string& seen);
    static bool InRange(const std::string& expected, const std::string& seen);

private:
    struct Line {
        int number;
        std::string text;
        std::vector<std::string> words;
    };
    void Finish(int exitCode);

    std::string name_;
    std::vector<Line> lines_;
    size_t next_ = 0;
    bool running_ = false;
    ScriptCommand current_;
    bool finished_ = false;
    int exitCode_ = 0;
    std::string output_;
};

}  // namespace engine
