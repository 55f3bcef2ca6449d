/* Preloaded into a wine process: holds the writing thread for five seconds at one step of
 * writing a file, so that a Ctrl+C can be sent while the program stands there. The file is
 * the writer's unfinished one, whose name starts with a dot, in the folder $HOLD_IN; the step,
 * $HOLD_AT, is "fsync" (its content written, not yet named) or "close" (complete, closed on
 * its way to its name). Reaching the step creates the file $HOLD_REACHED. The thread sleeps
 * in a way that lets signals be handled meanwhile, as wine handles Ctrl+C. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static int (*real_close)(int);
static int (*real_fsync)(int);
static int held;

__attribute__((constructor)) static void find_real_calls(void)
{
    real_close = (int (*)(int))dlsym(RTLD_NEXT, "close");
    real_fsync = (int (*)(int))dlsym(RTLD_NEXT, "fsync");
}

static int is_unfinished_file(int fd, const char *folder)
{
    char link[64], target[4096];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, target, sizeof target - 1);
    if (n <= 0)
        return 0;
    target[n] = 0;
    const size_t length = strlen(folder);
    return strncmp(target, folder, length) == 0 && target[length] == '/' && target[length + 1] == '.';
}

static void hold(const char *step, int fd)
{
    const char *at = getenv("HOLD_AT"), *folder = getenv("HOLD_IN"), *reached = getenv("HOLD_REACHED");
    /* The wine server has the file open too; only the program is held. */
    if (held || !at || !folder || !reached || strcmp(at, step) != 0 ||
        strstr(program_invocation_short_name, "wineserver") || !is_unfinished_file(fd, folder))
        return;
    held = 1;
    const int mark = open(reached, O_WRONLY | O_CREAT, 0644);
    if (mark >= 0)
        real_close(mark);
    struct timespec left = {5, 0};
    while (nanosleep(&left, &left) == -1 && errno == EINTR) {
    }
}

int fsync(int fd)
{
    hold("fsync", fd);
    return real_fsync(fd);
}

int close(int fd)
{
    hold("close", fd);
    return real_close(fd);
}
