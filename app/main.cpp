#include "platform/engine/Application.h"

int main(int argc, char** argv) {
    engine::RunOptions options;
    int exitCode = 0;
    if (!engine::Application::ParseArgs(argc, argv, options, exitCode)) return exitCode;
    return engine::Application::Run(options);
}
