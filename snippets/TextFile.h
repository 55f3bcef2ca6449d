#pragma once

#include <string>
#include <string_view>

#include "Failure.h"

namespace quorvex {

// What a symbolic link at the path itself means to WriteTextFile.
enum class Links {
    Follow,   // the file it points to gets the content: what a user saving over a link means
    Replace,  // the link is replaced by a file and whatever it points to is never touched
};

// What a FIFO that nothing reads yet means to WriteTextFile.
enum class NoReader {
    Wait,    // opening waits for a reader, as the shell's '>' does: a command line may
    Refuse,  // fails at once, nothing written: a window must never freeze in a write
};

// Where a regular file's new content waits until it is complete.
enum class NewFiles {
    Unnamed,  // a file without a name where the file system keeps them (Linux's O_TMPFILE)
    Named,    // a hidden temporary name beside the target, as where it keeps none
};

class WriteStop;

// How WriteTextFile writes, besides what and where.
struct WriteOptions {
    Links links = Links::Follow;
    NoReader noReader = NoReader::Wait;
    NewFiles newFiles = NewFiles::Unnamed;
    // Asked by the front end to stop a write that waits for a stream or, abandoned, one that
    // has not named its file yet; none: the write goes on to its end.
    const WriteStop* stop = nullptr;
};

// Writes bytes to a file, creating it or replacing its content. On POSIX systems (Windows
// below) a regular file is replaced only once its new content is completely written and on
// the disk: the content goes into a file without a name in the target's folder (a hidden
// temporary name where the file system has no such files, or where options ask for one),
// which gets the file's name only when it is complete, so that no partial file is ever seen
// under the file's name. A replaced file keeps its owner, group, permission bits, access
// control list and extended attributes; the new content is the user's alone until it has the
// old file's list, then its mode. A new file gets what the shell's '>' gives it: 0666 less
// the umask, or the folder's default access control list. A regular file with more than one
// name (a hard link) is written in place, as '>' writes it, so that every name shows the new
// content: not atomically (in a sticky folder that everyone may write, where another user
// could have made the second name, it is replaced as any file). So is a file that is a mount
// point, which cannot be renamed over. Something that is not a regular file (/dev/null, a
// FIFO, a terminal) is written in place, never replaced; so is a stream the program has open
// that the path names through the system's own links to it (/dev/stdout, /dev/fd/N), where
// whoever opened it decides whether it appends.
// Every decision is made on what was opened, never on a name looked up again. A symbolic link
// in a sticky folder that everyone may write is followed only where the kernel's rule for such
// folders allows (the link is the user's own or the folder owner's), at every step of the
// path, else refused with "Permission denied".
// Signals are the front end's: a size limit and a pipe whose reader left are failures
// (EFBIG, EPIPE) where the process ignores SIGXFSZ and SIGPIPE, as the front ends do.
// Throws Failure with "Cannot create file "PATH". REASON" when the file cannot be created or
// replaced (a read-only file of that name included, one whose group the user may not keep, or
// one whose access control list or extended attributes cannot be carried over) and "Stream
// write error" when writing fails afterwards; either way an old file that is replaced whole is
// left as it was and no temporary file stays behind. PATH is shown as given, never the
// temporary file's. A stopped write fails with ECANCELED.
// On Windows the content goes into a temporary file beside the target, which the system
// deletes if the program ends before it is complete, and takes the name only once complete. An
// existing file is replaced by ReplaceFileW and keeps its attributes, security descriptor and
// other streams; a new file takes the name by MoveFileExW and gets the folder's
// inherited security. A read-only file is not replaced; a device or a pipe is written in place,
// and a name Windows keeps for a device (AUX.html) is refused; links, FIFOs, options.newFiles
// and options.stop play no part. REASON reads as the same failure does on Linux where there is
// such a failure, else in Windows' own words.
void WriteTextFile(const std::string& path, std::string_view bytes, const WriteOptions& options = {});

inline void WriteTextFile(const std::string& path, std::string_view bytes, Links links,
                          NoReader noReader = NoReader::Wait)
{
    WriteTextFile(path, bytes, WriteOptions{links, noReader});
}

// The failure WriteTextFile raises, with its parts, for a front end that words it otherwise
// (the command line names the file in full and the cause of a failed write). what() is the
// text above.
class FileFailure : public Failure {
public:
    enum class Step { Create, Write };

    // reason: the text shown for the cause where the system's text for error would mislead.
    FileFailure(Step step, const std::string& path, int error, const std::string& reason = {})
        : Failure(step == Step::Create ? CannotCreate(path, reason.empty() ? SystemReason(error) : reason)
                                       : Failure("Stream write error")),
          step(step), path(path), error(error), reason(reason.empty() ? SystemReason(error) : reason)
    {
    }

    Step step;
    std::string path;    // as given
    int error;           // the system's error number
    std::string reason;  // the cause as shown
};

#ifndef _WIN32
// As WriteTextFile, for the file called name in the open folder: only name is looked up, so
// renaming or replacing the folder meanwhile changes nothing. Failures show the file as shown.
void WriteTextFileIn(int folder, const std::string& name, const std::string& shown, std::string_view bytes,
                     const WriteOptions& options);

inline void WriteTextFileIn(int folder, const std::string& name, const std::string& shown, std::string_view bytes,
                            Links links, NoReader noReader)
{
    WriteTextFileIn(folder, name, shown, bytes, WriteOptions{links, noReader});
}
#else
// Makes sure that a program about to end leaves no unfinished file behind. A console control
// handler runs in a thread of its own and the system deletes an unfinished file when the
// program ends: it waits until a complete file that is being given its name has it, and keeps
// any later write from naming its file, so that the program never ends between the two.
void RemoveUnfinishedFile() noexcept;
#endif

}  // namespace quorvex
