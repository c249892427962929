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
            forms::posix::install_stop();
            if (forms::posix::stop_fd() < 0 || readable(forms::posix::stop_fd(), 0))
                return 2;
            raise(signal);
            return readable(forms::posix::stop_fd(), 1000) ? 3 : 4;
        });
        ASSERT_TRUE(WIFEXITED(status)) << "signal " << signal << ", status " << status;
        EXPECT_EQ(WEXITSTATUS(status), 3) << "signal " << signal;
    }
}

TEST(StopSignal, AProgramThatDoesNotEndInTimeEndsAtTheDeadlineWithZero) {
    int const status = in_child([] {
        forms::posix::install_stop();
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
        forms::posix::install_stop();
        raise(SIGINT);
        return readable(forms::posix::stop_fd(), 100) ? 6 : 7;
    });
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 7);
}

// The loops' one wait: what it says for a connection (a pipe here) and for a stop beside it.
TEST(StopSignal, TheWaitBesideItSaysWhatWokeIt) {
    int fds[2] = {-1, -1};
    ASSERT_EQ(pipe(fds), 0);
    forms::posix::Woken const idle = forms::posix::wait_beside_stop(fds[0], 0);
    EXPECT_TRUE(idle.timed_out);
    EXPECT_FALSE(idle.readable || idle.hung_up || idle.stop || idle.failed);
    char const byte = 1;
    ASSERT_EQ(write(fds[1], &byte, 1), 1);
    forms::posix::Woken const data = forms::posix::wait_beside_stop(fds[0], 1000);
    EXPECT_TRUE(data.readable);
    EXPECT_FALSE(data.timed_out || data.hung_up || data.stop || data.failed);
    char got = 0;
    ASSERT_EQ(read(fds[0], &got, 1), 1);
    close(fds[1]);
    forms::posix::Woken const gone = forms::posix::wait_beside_stop(fds[0], 1000);
    EXPECT_TRUE(gone.hung_up);
    EXPECT_FALSE(gone.timed_out || gone.stop);
    close(fds[0]);

    // A stop wakes a wait that has no time limit, with nothing on the connection.
    int const status = in_child([] {
        int p[2] = {-1, -1};
        if (pipe(p) != 0)
            return 2;
        forms::posix::install_stop();
        raise(SIGTERM);
        forms::posix::Woken const w = forms::posix::wait_beside_stop(p[0]);
        return w.stop && !w.readable && !w.timed_out ? 3 : 4;
    });
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 3);
}
