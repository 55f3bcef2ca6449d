#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <cstdio>
#include <string>

#include "Failure.h"
#include "Preview.h"

extern char** environ;

namespace quorvex {

namespace {

constexpr auto kLauncher = "xdg-open";

std::string NotOpened(const std::string& why, const std::string& path)
{
    return "The preview did not open in a browser: " + why + ". It is saved as \"" + path +
           "\"; open that file in your browser yourself";
}

// xdg-open's exit statuses, as its manual lists them.
std::string LauncherEnded(int waitStatus)
{
    if (WIFSIGNALED(waitStatus))
        return "xdg-open was ended by signal " + std::to_string(WTERMSIG(waitStatus));
    const int status = WEXITSTATUS(waitStatus);
    const std::string number = " (status " + std::to_string(status) + ")";
    switch (status) {
    case 2:
        return "xdg-open did not find the file" + number;
    case 3:
        return "xdg-open found no program that opens web pages; install a web browser" + number;
    case 4:
        return "the browser that xdg-open chose failed" + number;
    default:
        return "xdg-open ended with an error" + number;
    }
}

void Tell(const LaterFailure& report, const std::string& text)
{
    // Called from the event loop: nothing may be thrown from here, and the reporter shows
    // what it is given without throwing.
    try {
        if (report)
            report(text);
        else
            std::fprintf(stderr, "quorvex: %s\n", ShownText(text).c_str());
    } catch (...) {
        // Nowhere left to report to.
    }
}

// Reaps the launcher once it ends and reports an error it ended with. It may end at once
// (no browser) or only when the browser it started is closed, so the program waits for it
// in its event loop, never blocked. Watchers still waiting when the program quits go with
// the application object; the launcher, in a session of its own, runs on.
void WatchLauncher(pid_t pid, std::string path, LaterFailure report)
{
    const auto ended = [pid, path = std::move(path), report = std::move(report)] {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) != pid)
            return false;
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            Tell(report, NotOpened(LauncherEnded(status), path));
        return true;
    };
    QObject* const application = QCoreApplication::instance();
    // By the system call: glibc 2.36 declares its wrapper without C linkage.
    const int descriptor = int(syscall(SYS_pidfd_open, pid, 0));
    if (descriptor >= 0) {
        auto* notifier = new QSocketNotifier(descriptor, QSocketNotifier::Read, application);
        QObject::connect(notifier, &QSocketNotifier::activated, notifier, [notifier, descriptor, ended] {
            notifier->setEnabled(false);
            notifier->deleteLater();
            ::close(descriptor);
            ended();
        });
        return;
    }
    // A kernel without process descriptors: look every quarter second.
    auto* timer = new QTimer(application);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, ended] {
        if (!ended())
            return;
        timer->stop();
        timer->deleteLater();
    });
    timer->start(250);
}

}  // namespace

// The desktop's default browser through xdg-open, the path as a single argument and no shell
// in between, so blanks in it need no quoting.
void OpenInBrowser(const std::string& path, OwnerWindow, const LaterFailure& reportLater)
{
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    // A session of its own: a signal to the program's process group (Ctrl+C in the terminal
    // it was started from) does not reach the browser.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &pipe);

    std::string launcher = kLauncher;
    std::string argument = path;
    char* arguments[] = {launcher.data(), argument.data(), nullptr};
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, kLauncher, nullptr, &attributes, arguments, environ);
    posix_spawnattr_destroy(&attributes);

    if (error == ENOENT)
        throw Failure(NotOpened("xdg-open was not found; it comes with the package xdg-utils", path));
    if (error != 0)
        throw Failure(NotOpened("xdg-open could not be started (" + SystemReason(error) + ")", path));
    WatchLauncher(pid, path, reportLater);
}

}  // namespace quorvex
