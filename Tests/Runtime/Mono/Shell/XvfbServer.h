#pragma once
// A virtual X server of the test's own: Xvfb picks a free display number and says it through a
// pipe; DISPLAY names it while the server runs, which keeps accepting clients when its last one
// goes (no reset). Every wait is bounded; the server is ended by its process id.

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

class XvfbServer
{
public:
    // The screen's size as Xvfb takes it, "<width>x<height>".
    explicit XvfbServer(const char* size = "320x240")
    {
        const std::string screen = std::string(size) + "x24";
        const char* saved = std::getenv("DISPLAY");
        m_SavedDisplay = saved != nullptr ? std::make_optional(std::string(saved)) : std::nullopt;
        int fds[2];
        if (pipe(fds) != 0)
            return;
        m_Pid = fork();
        if (m_Pid == 0)
        {
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp", "-noreset",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        pollfd waiting = {fds[0], POLLIN, 0};
        char c = 0;
        // The number comes as digits and a newline once the server accepts clients.
        while (m_Pid > 0 && poll(&waiting, 1, 10000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (number.empty())
            return;
        m_Display = ":" + number;
        setenv("DISPLAY", m_Display.c_str(), 1);
    }
    ~XvfbServer()
    {
        if (m_SavedDisplay)
            setenv("DISPLAY", m_SavedDisplay->c_str(), 1);
        else
            unsetenv("DISPLAY");
        if (m_Pid <= 0)
            return;
        kill(m_Pid, SIGTERM);
        for (int i = 0; i < 200; ++i)
        {
            if (waitpid(m_Pid, nullptr, WNOHANG) == m_Pid)
                return;
            usleep(10000);
        }
        kill(m_Pid, SIGKILL);
        waitpid(m_Pid, nullptr, 0);
    }
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    bool Started() const { return !m_Display.empty(); }
    const std::string& Display() const { return m_Display; }

private:
    pid_t m_Pid = -1;
    std::string m_Display;
    std::optional<std::string> m_SavedDisplay;
};
