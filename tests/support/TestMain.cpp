#include <gtest/gtest.h>

#include "platform/core/Log.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Tests read the captured log; keep the console quiet unless asked.
    gecko::Log::SetConsoleLevel(gecko::LogLevel::Error);
    return RUN_ALL_TESTS();
}
