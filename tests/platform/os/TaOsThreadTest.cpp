/*
 * Sets names on short-lived worker threads and reads them back there, so the test runner's thread
 * keeps its own name. A name over fifteen bytes is accepted and comes back as its first fifteen;
 * null is refused.
 */
#include "platform/os/TaOsThread.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

TEST(TaOsThread, NamesAreCutToTheKernelLimit)
{
    struct Case
    {
        const char* name;
        const char* expected;
    };
    const Case cases[] = {
        {"Talvo Main", "Talvo Main"},
        {"exactly15-bytes", "exactly15-bytes"},
        {"a name far longer than fifteen bytes", "a name far long"},
        {"", ""},
    };
    for (const Case& c : cases)
    {
        bool ok = false;
        std::string seen;
        std::thread worker([&]() {
            ok = TaOsSetCurrentThreadName(c.name);
            seen = TaOsGetCurrentThreadName();
        });
        // The join comes before the checks because the worker writes ok and seen by reference.
        worker.join();
        EXPECT_TRUE(ok) << c.name;
        EXPECT_EQ(seen, c.expected);
    }
    EXPECT_FALSE(TaOsSetCurrentThreadName(nullptr));
}
