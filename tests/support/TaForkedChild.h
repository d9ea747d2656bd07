// Waiting for a forked child (a test that needs the child's wait status: the
// signal that ended it), within the suite's one limit.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "support/TaTestSupport.h"

namespace ta_test_support
{

// The child's wait status once it has ended; a child still running after
// kTestWaitLimitMs is killed, and the result is -1 (as it is when the child
// cannot be waited for).
inline int WaitForChildStatus(pid_t child)
{
    const auto start = std::chrono::steady_clock::now();
    while (true)
    {
        int status = 0;
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child)
            return status;
        if (done < 0)
            return -1;
        if (std::chrono::steady_clock::now() - start > std::chrono::milliseconds(kTestWaitLimitMs))
        {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

} // namespace ta_test_support
