#include <gtest/gtest.h>

#include <clocale>
#include <stdexcept>
#include <thread>

#include "platform/terminal/signals.hpp"

namespace veldoran {
namespace {

// Even where nothing can catch it (another thread, a constructor before the main loop), a
// failure ends with the one message and the status the manual page gives, never an abort.
TEST(InternalFailure, AnUncaughtExceptionEndsWithTheMessageAndStatus) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::setlocale(LC_ALL, "C.UTF-8");
            end_internal_failures_with(70, "внутренняя ошибка");
            std::thread([] { throw std::runtime_error("no room"); }).join();
        },
        ::testing::ExitedWithCode(70), "^veldoran: внутренняя ошибка: no room\n$");
}

}  // namespace
}  // namespace veldoran
