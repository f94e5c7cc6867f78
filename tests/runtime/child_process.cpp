/*
 * Forks the process and runs the body in the child, with its standard output and error sent into
 * two pipes. The parent reads both pipes until each reaches end of file, then waits for the child
 * and decodes how it ended. Reading both pipes in one poll loop keeps a child that fills one pipe
 * from stalling while the parent waits on the other.
 */
#include "child_process.hpp"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdlib>

namespace lorvan::testing {

ChildResult run_in_child(const std::function<int()>& body) {
    int out_pipe[2];
    int err_pipe[2];
    if (::pipe(out_pipe) != 0 || ::pipe(err_pipe) != 0) std::abort();
    const pid_t pid = ::fork();
    // The child keeps only its standard output and error as write ends, and the parent closes its
    // own write ends below, so each pipe reaches end of file once the child exits.
    if (pid == 0) {
        ::dup2(out_pipe[1], STDOUT_FILENO);
        ::dup2(err_pipe[1], STDERR_FILENO);
        ::close(out_pipe[0]);
        ::close(err_pipe[0]);
        ::close(out_pipe[1]);
        ::close(err_pipe[1]);
        ::_exit(body());
    }
    ::close(out_pipe[1]);
    ::close(err_pipe[1]);
    ChildResult result;
    std::array<pollfd, 2> fds{{{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}}};
    std::string* sinks[] = {&result.out, &result.err};
    int open = 2;
    while (open > 0) {
        if (::poll(fds.data(), fds.size(), -1) < 0) continue;
        for (std::size_t i = 0; i < fds.size(); ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            char buffer[4096];
            const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
            // A read of zero (end of file) or an error retires that pipe, and the loop ends when
            // both are retired.
            if (got <= 0) {
                ::close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            } else {
                sinks[i]->append(buffer, static_cast<std::size_t>(got));
            }
        }
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // If neither branch matches, the defaults stay: exited false, exit_code -1, signal 0.
    if (WIFEXITED(status)) {
        result.exited = true;
        result.exit_code = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.signal = WTERMSIG(status);
    }
    return result;
}

}  // namespace lorvan::testing
