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

// Writes bytes to a file, creating it or replacing its content. A regular file is replaced
// only once its new content is completely written and on the disk: a temporary file beside
// it, readable by the user alone while it is written, is filled and renamed over it, keeping
// the old file's permission bits and group (a new file gets 0666 less the umask). Something
// that is not a regular file (/dev/null, a FIFO, a terminal) is written in place, never
// replaced; so is a stream the program has open that the path names through the system's own
// links to it (/dev/stdout, /dev/fd/N), where whoever opened it decides whether it appends.
// Throws Failure with "Cannot create file "PATH". REASON" when the file cannot be created or
// replaced (a read-only file of that name included, or one whose group the user may not
// keep) and "Stream write error" when writing fails afterwards; either way an old file is
// left as it was and no temporary file stays behind. PATH is shown as given, never the
// temporary file's.
void WriteTextFile(const std::string& path, std::string_view bytes, Links links = Links::Follow);

// The failure WriteTextFile raises, with its parts, for a front end that words it otherwise
// (the command line names the file in full and the cause of a failed write). what() is the
// text above.
class FileFailure : public Failure {
public:
    enum class Step { Create, Write };

    FileFailure(Step step, const std::string& path, int error)
        : Failure(step == Step::Create ? CannotCreate(path, error) : Failure("Stream write error")),
          step(step), path(path), error(error)
    {
    }

    Step step;
    std::string path;  // as given
    int error;         // the system's error number
};

#ifndef _WIN32
// As WriteTextFile, for the file called name in the open folder: only name is looked up, so
// renaming or replacing the folder meanwhile changes nothing. Failures show the file as shown.
void WriteTextFileIn(int folder, const std::string& name, const std::string& shown, std::string_view bytes,
                     Links links);

// Removes the temporary file of a write in progress, if there is one. Safe in a signal
// handler: a program that ends on SIGINT, SIGTERM or SIGHUP calls it there so that nothing is
// left behind. One write at a time is covered, as a program with one writing thread has.
void RemoveUnfinishedFile() noexcept;
#endif

}  // namespace quorvex
