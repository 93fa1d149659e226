#pragma once

// Another program on the same files, for tests of several programs at once: a child process running
// the work, which can wait for the parent's word and answers through its exit code. Fork it before
// the parent opens the files it shares: a connection must not be carried into a child.

#include <csignal>
#include <cstdio>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace TestSupport {

class OtherProgram {
public:
    explicit OtherProgram(std::function<int(OtherProgram&)> work)
    {
        if (pipe(FToChild) != 0 || pipe(FToParent) != 0)
            return;
        std::fflush(nullptr);
        FPid = fork();
        // The parent lets go of the child's end of what the child sends, so that a child that ends
        // shows as the end of it (the parent keeps the child's end of its own word: a word to a child
        // that has ended is not a broken pipe).
        if (FPid == 0) {
            CloseEnd(FToChild[1]);
            CloseEnd(FToParent[0]);
            int code = 99;
            try {
                code = work(*this);
            } catch (...) {
                code = 98;
            }
            _exit(code);
        }
        CloseEnd(FToParent[1]);
    }
    ~OtherProgram()
    {
        if (FPid > 0 && !FDone)
            Finish();
        for (int* fd : {&FToChild[0], &FToChild[1], &FToParent[0], &FToParent[1]})
            CloseEnd(*fd);
    }
    // In the child: tells the parent it has reached its point, then waits for the parent's word.
    void Ready() { [[maybe_unused]] auto n = write(FToParent[1], "r", 1); }
    void WaitForWord()
    {
        char c;
        [[maybe_unused]] auto n = read(FToChild[0], &c, 1);
    }
    // In the parent: waits for the child's next Ready; false when the child ended without one.
    bool WaitUntilReady()
    {
        char c;
        return read(FToParent[0], &c, 1) == 1;
    }
    pid_t Pid() const { return FPid; }
    void Resume() { [[maybe_unused]] auto n = write(FToChild[1], "g", 1); }
    int Finish()
    {
        Resume();
        int status = 0;
        waitpid(FPid, &status, 0);
        FDone = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // In the parent: ends the program at once, as a crash or a power cut would (SIGKILL).
    void Kill()
    {
        if (FPid <= 0 || FDone)
            return;
        kill(FPid, SIGKILL);
        int status = 0;
        waitpid(FPid, &status, 0);
        FDone = true;
    }

private:
    static void CloseEnd(int& fd)
    {
        if (fd >= 0)
            close(fd);
        fd = -1;
    }
    pid_t FPid = -1;
    int FToChild[2] = {-1, -1};
    int FToParent[2] = {-1, -1};
    bool FDone = false;
};

} // namespace TestSupport
