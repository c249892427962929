// An error box where the window system has none of its own: the desktop's dialog program
// (zenity, else kdialog), run as a child with an argument vector, never through a shell.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace forms::wayland {

// The full path of an executable named `name` on $PATH, or "".
std::string find_on_path(const std::string& name);

// The dialog's argument vector for the first program `find` knows (given a name, its
// path or ""); empty when there is none. Title and text are passed as they are: no
// markup, and text that looks like an option stays text.
std::vector<std::string> dialog_command(std::string_view title, std::string_view text,
                                        const std::function<std::string(const std::string&)>& find = find_on_path);

// A dialog program running as our child; the process is ended by its PID when this goes.
class Dialog {
public:
    // Starts argv (argv[0] a full path) with stdin, stdout and stderr on /dev/null: what it
    // prints is none of ours. Throws std::runtime_error if it cannot be started.
    explicit Dialog(const std::vector<std::string>& argv);
    ~Dialog();
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;

    // Readable once the child has ended, for poll; -1 where the kernel has no pidfd.
    [[nodiscard]] int fd() const { return m_pidfd; }
    // Whether it ended; reaps it. `shown` tells whether it ran as a dialog does (it
    // exited 0 or 1, answered or dismissed), not failed to start or crashed.
    bool ended(bool& shown);
    // Blocks until it ends, and reaps it.
    void wait();

private:
    pid_t m_pid = -1;
    int m_pidfd = -1;
    bool m_done = false;
};

}  // namespace forms::wayland
