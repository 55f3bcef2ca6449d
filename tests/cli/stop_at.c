/* Preloaded into quorvex-cli: stops the program (SIGSTOP) once at one step of writing a file in
 * the folder $HOLD_IN, so that a test can look at the folder and send a signal while it stands
 * there. $HOLD_AT is "fsync" (the new content written, not yet named) or "rename" (complete,
 * under a hidden name, about to replace the file). With $HOLD_NO_TMPFILE set, the file system
 * keeps no unnamed files: opening one fails as it does where O_TMPFILE is not supported. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static int held;

static int in_folder(int fd)
{
    const char *folder = getenv("HOLD_IN");
    char link[64], target[4096];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, target, sizeof target - 1);
    if (!folder || n <= 0)
        return 0;
    target[n] = 0;
    const size_t length = strlen(folder);
    return strncmp(target, folder, length) == 0 && (target[length] == '/' || target[length] == 0);
}

static void hold(const char *step, int fd)
{
    const char *at = getenv("HOLD_AT");
    if (held || !at || strcmp(at, step) != 0 || !in_folder(fd))
        return;
    held = 1;
    raise(SIGSTOP);
}

int fsync(int fd)
{
    static int (*real)(int);
    if (!real)
        *(void **)&real = dlsym(RTLD_NEXT, "fsync");
    struct stat info;
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode))
        hold("fsync", fd);
    return real(fd);
}

int renameat(int from, const char *old, int to, const char *new)
{
    static int (*real)(int, const char *, int, const char *);
    if (!real)
        *(void **)&real = dlsym(RTLD_NEXT, "renameat");
    hold("rename", from);
    return real(from, old, to, new);
}

static int open_at(const char *name, int dir, const char *path, int flags, mode_t mode)
{
    static int (*real)(int, const char *, int, ...);
    if (!real)
        *(void **)&real = dlsym(RTLD_NEXT, name);
    if ((flags & O_TMPFILE) == O_TMPFILE && getenv("HOLD_NO_TMPFILE")) {
        errno = EOPNOTSUPP;
        return -1;
    }
    return real(dir, path, flags, mode);
}

int openat(int dir, const char *path, int flags, ...)
{
    va_list rest;
    va_start(rest, flags);
    const mode_t mode = (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(rest, mode_t) : 0;
    va_end(rest);
    return open_at("openat", dir, path, flags, mode);
}

int openat64(int dir, const char *path, int flags, ...)
{
    va_list rest;
    va_start(rest, flags);
    const mode_t mode = (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(rest, mode_t) : 0;
    va_end(rest);
    return open_at("openat64", dir, path, flags, mode);
}
