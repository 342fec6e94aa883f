/*
 * Takes the racing options and then the engine options off the command line, attaches the racing
 * runner when racing is requested, and runs the application, whose code becomes the exit code.
 */
#include <string>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "racing/race/RaceRunner.h"

int main(int argc, char** argv) {
    // The racing runner's own options come out first; the engine parses the rest.
    std::vector<std::string> args(argv, argv + argc);
    RaceRunner runner;
    if (!RaceRunner::TakeArguments(args, runner.options)) return 2;
    std::vector<char*> rest;
    for (std::string& a : args) rest.push_back(a.data());
    engine::RunOptions options;
    int exitCode = 0;
    if (!engine::Application::ParseArgs(static_cast<int>(rest.size()), rest.data(), options, exitCode))
        return exitCode;
    if (options.racing) {
        options.beforeFirstScene = [&runner](engine::RunOptions& o) { runner.Prepare(o); };
        engine::Engine::Get().AddModule(&runner, 1000);
    }
    const int code = engine::Application::Run(options);
    // The engine was handed a plain pointer to this local, so it comes out before runner is
    // destroyed.
    engine::Engine::Get().RemoveModule(&runner);
    return code;
}
