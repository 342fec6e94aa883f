#include <gtest/gtest.h>

#include "platform/engine/Log.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Tests read the log through captures; keep the console quiet unless asked.
    engine::Log::SetEcho(std::getenv("KESTREL_LOG_ECHO") != nullptr);
    return RUN_ALL_TESTS();
}
