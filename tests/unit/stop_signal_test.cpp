// The stop signals: they make the descriptor readable, and end a program that does not
// get to its own end within the deadline. Each case runs in a child of its own, since
// the handlers are process-wide.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

#include <chrono>
#include <thread>

#include "ui/unix/stop_signal.h"

namespace {

// Runs `child` in a fork and returns its wait status, or -1 if it runs past `limit`.
template <class F>
int in_child(F child, std::chrono::seconds limit = std::chrono::seconds(5)) {
    pid_t const pid = fork();
    if (pid == 0)
        _exit(child());
    auto const end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > end) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return status;
}

bool readable(int fd, int timeout_ms) {
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, timeout_ms) == 1 && (p.revents & POLLIN) != 0;
}

}  // namespace

TEST(StopSignal, TermAndIntMakeTheDescriptorReadable) {
    for (int const signal : {SIGTERM, SIGINT}) {
        int const status = in_child([signal] {
            unix_stop::install();
            if (unix_stop::fd() < 0 || readable(unix_stop::fd(), 0))
                return 2;
            raise(signal);
            return readable(unix_stop::fd(), 1000) ? 3 : 4;
        });
        ASSERT_TRUE(WIFEXITED(status)) << "signal " << signal << ", status " << status;
        EXPECT_EQ(WEXITSTATUS(status), 3) << "signal " << signal;
    }
}

TEST(StopSignal, AProgramThatDoesNotEndInTimeEndsAtTheDeadlineWithZero) {
    int const status = in_child([] {
        unix_stop::install();
        raise(SIGTERM);
        // Stuck: never looks at the descriptor.
        for (int i = 0; i < 100; ++i)
            sleep(1);
        return 5;
    });
    ASSERT_NE(status, -1) << "the child outlived the deadline by far";
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(StopSignal, AnIgnoredInterruptStaysIgnored) {
    int const status = in_child([] {
        signal(SIGINT, SIG_IGN);
        unix_stop::install();
        raise(SIGINT);
        return readable(unix_stop::fd(), 100) ? 6 : 7;
    });
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 7);
}
