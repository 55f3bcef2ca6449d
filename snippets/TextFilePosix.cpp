// Writing a file: a regular file is replaced by a new one once that is complete and on the
// disk; a file with more names, a mount point, a device or a stream is written where it is.
// Every decision rests on the entry FindTarget opened, and the write goes through that
// entry's own descriptor, never through its name looked up again.
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "CarryOver.h"
#include "NewFile.h"
#include "Target.h"
#include "TextFile.h"
#include "WriteStop.h"

namespace quorvex {

namespace {

using Step = FileFailure::Step;

// A regular file takes the bytes in large pieces, checking for a stop between them.
constexpr std::size_t kPiece = std::size_t(1) << 20;
// How often a FIFO that nothing reads yet is looked at again while a reader is waited for.
constexpr int kReaderLookMs = 50;

bool Stopped(const WriteStop* stop) { return stop && stop->WaitingEnded(); }
bool Abandoned(const WriteStop* stop) { return stop && stop->Abandoned(); }

// Waits until fd is ready for events, or until timeout ms have passed (-1: no limit; fd -1:
// only the time). False, with errno set (ECANCELED for the stop), when the wait ended otherwise.
bool AwaitStream(int fd, short events, const WriteStop* stop, int timeout = -1)
{
    pollfd waits[2] = {{stop ? stop->Fd() : -1, POLLIN, 0}, {fd, events, 0}};
    for (;;) {
        if (Stopped(stop)) {
            errno = ECANCELED;
            return false;
        }
        const int ready = ::poll(waits, 2, timeout);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            return false;
        if (ready == 0 || waits[1].revents != 0)
            return true;
    }
}

// Writes bytes in pieces of at most piece bytes, each once ready() allows it (false, with
// errno set, ends the write). False with errno set when that fails.
template <typename Ready>
bool WriteInPieces(int fd, std::string_view bytes, std::size_t piece, Ready ready)
{
    while (!bytes.empty()) {
        if (!ready())
            return false;
        const ssize_t written = ::write(fd, bytes.data(), std::min(bytes.size(), piece));
        if (written < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (written <= 0) {
            if (written == 0)
                errno = ENOSPC;
            return false;
        }
        bytes.remove_prefix(std::size_t(written));
    }
    return true;
}

// The bytes into a regular file, which an abandoned write leaves between two pieces.
bool WriteFile(int fd, std::string_view bytes, const WriteStop* stop)
{
    return WriteInPieces(fd, bytes, kPiece, [stop] { return !Abandoned(stop) || (errno = ECANCELED, false); });
}

// The bytes into a stream (a pipe, a FIFO, a terminal, a device), which may wait for its
// reader as long as it likes: waited for in poll(), where a stop ends the wait. A blocking
// descriptor gets no more at a time than a pipe takes without blocking.
bool WriteStream(int fd, std::string_view bytes, const WriteStop* stop)
{
    const bool blocking = (::fcntl(fd, F_GETFL) & O_NONBLOCK) == 0;
    return WriteInPieces(fd, bytes, blocking ? PIPE_BUF : kPiece, [&] { return AwaitStream(fd, POLLOUT, stop); });
}

// A FIFO opened for writing once a reader has it open: without one, opening fails at once
// (ENXIO), so the wait is a look every little while, which a stop ends.
OpenDescriptor OpenFifo(const std::string& shown, const Target& target, const WriteOptions& options)
{
    for (;;) {
        try {
            return ReopenForWriting(shown, target, O_WRONLY | O_NONBLOCK);
        } catch (const FileFailure& failure) {
            if (failure.error != ENXIO)
                throw;
            if (options.noReader == NoReader::Refuse)
                throw FileFailure(Step::Create, shown, ENXIO, "No program is reading the pipe: nothing was written");
        }
        if (!AwaitStream(-1, 0, options.stop, kReaderLookMs))
            throw FileFailure(Step::Create, shown, errno);
    }
}

// Devices, FIFOs and the process's own streams are written where they are: a rename would
// put a plain file in their place (as root, even over /dev/null).
void WriteInPlace(const std::string& shown, const Target& target, std::string_view bytes,
                  const WriteOptions& options)
{
    const OpenDescriptor fd = S_ISFIFO(target.info.st_mode) ? OpenFifo(shown, target, options)
                                                            : ReopenForWriting(shown, target, O_WRONLY | O_NONBLOCK);
    if (!WriteStream(fd.Fd(), bytes, options.stop))
        throw FileFailure(Step::Write, shown, errno);
}

void WriteOwnStream(const std::string& shown, int fd, std::string_view bytes, const WriteOptions& options)
{
    if (!WriteStream(fd, bytes, options.stop))
        throw FileFailure(Step::Write, shown, errno);
}

// A regular file that a rename would not replace whole (a mount point, a file with more
// names) is written in place, as the shell's '>' writes it, with the space for the new
// content reserved first so that a full disk leaves it as it was.
void WriteOver(const std::string& shown, int fd, std::string_view bytes)
{
    if (::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, off_t(bytes.size())) != 0 && errno != EOPNOTSUPP && !bytes.empty())
        throw FileFailure(Step::Write, shown, errno);
    if (::lseek(fd, 0, SEEK_SET) != 0 || !WriteFile(fd, bytes, nullptr) || ::ftruncate(fd, off_t(bytes.size())) != 0 ||
        ::fsync(fd) != 0)
        throw FileFailure(Step::Write, shown, errno);
}

// The new content, named only once complete. old is the file it replaces, opened for
// writing; none for a new file, or a link that is replaced.
void WriteNewFile(const std::string& shown, const Target& target, std::string_view bytes,
                  const WriteOptions& options, const OpenDescriptor* old)
{
    // Replacing, the new content is the user's alone until it has the old file's permissions.
    NewFile file(shown, target.folder.Fd(), target.name, old ? 0600 : 0666, options.newFiles);
    if (!WriteFile(file.Fd(), bytes, options.stop))
        throw FileFailure(Step::Write, shown, errno);
    if (old)
        CarryOver(shown, file.Fd(), old->Fd(), target.info);
    if (::fsync(file.Fd()) != 0)
        throw FileFailure(Step::Write, shown, errno);
    if (!file.PutInPlaceOf(target.name, target.entry.Fd() >= 0, options.stop)) {
        if (errno == EBUSY && old)
            return WriteOver(shown, old->Fd(), bytes);
        throw FileFailure(errno == ECANCELED ? Step::Write : Step::Create, shown, errno);
    }
    // The new name on the disk as well; a failure here loses nothing that was there before.
    const OpenDescriptor folder(::openat(target.folder.Fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.Fd() >= 0)
        ::fsync(folder.Fd());
}

// A sticky folder that everyone may write (/tmp), where a second name of a file could be
// another user's doing (where the kernel lets anyone link any file): a file with more names
// is replaced there, as any file, never written in place through a name planted beside it.
bool SharedFolder(const std::string& shown, const Target& target)
{
    struct stat folder {};
    if (::fstat(target.folder.Fd(), &folder) != 0)
        throw FileFailure(Step::Create, shown, errno);
    return IsSharedFolder(folder);
}

void Write(const std::string& shown, const Target& target, std::string_view bytes, const WriteOptions& options)
{
    if (target.stream >= 0)
        return WriteOwnStream(shown, target.stream, bytes, options);
    if (target.entry.Fd() < 0 || S_ISLNK(target.info.st_mode))
        return WriteNewFile(shown, target, bytes, options, nullptr);
    if (S_ISDIR(target.info.st_mode))
        throw FileFailure(Step::Create, shown, EISDIR);
    if (!S_ISREG(target.info.st_mode))
        return WriteInPlace(shown, target, bytes, options);
    // A file the user may not write is not replaced either, though its folder may allow it.
    const OpenDescriptor old = ReopenForWriting(shown, target, O_WRONLY | O_NONBLOCK);
    if (target.info.st_nlink > 1 && !SharedFolder(shown, target))
        return WriteOver(shown, old.Fd(), bytes);
    WriteNewFile(shown, target, bytes, options, &old);
}

}  // namespace

void WriteTextFileIn(int folder, const std::string& name, const std::string& shown, std::string_view bytes,
                     const WriteOptions& options)
{
    Write(shown, FindTargetIn(shown, folder, name, options.links), bytes, options);
}

void WriteTextFile(const std::string& path, std::string_view bytes, const WriteOptions& options)
{
    if (path.empty())
        throw FileFailure(Step::Create, path, ENOENT);
    Write(path, FindTarget(path, path, options.links), bytes, options);
}

}  // namespace quorvex
