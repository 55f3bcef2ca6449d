// Finding the file a path names, deciding only on what was opened. POSIX systems only.
#pragma once

#include <sys/stat.h>

#include <deque>
#include <string>

#include "OpenFolder.h"
#include "TextFile.h"

namespace quorvex {

// Where a path leads: the folder that holds the file and its name there, with the entry of
// that name opened as it was found, never followed (O_PATH|O_NOFOLLOW); or a stream the
// process has open, which the path names through the system's own links (/dev/stdout).
struct Target {
    OpenFolder folder;      // opened for looking names up (O_PATH)
    std::string name;
    OpenDescriptor entry;   // -1: nothing has the name
    struct stat info {};    // the entry's, as opened
    int stream = -1;        // the process's descriptor that the path names
};

// Walks the path one name at a time, as the kernel walks it for '>': each symbolic link on the
// way is opened without following it and followed, by the text it holds, only where the rule
// for sticky folders allows (fs.protected_symlinks' rule, whatever the system is set to); the
// last one only with Links::Follow. Throws FileFailure for a path that leads nowhere.
Target FindTarget(const std::string& shown, const std::string& path, Links links);

// A sticky folder that everyone may write (/tmp): another user may have put any name there.
bool IsSharedFolder(const struct stat& folder);

// As many links as the kernel follows in one path (Linux's MAXSYMLINKS).
constexpr int kMostLinks = 40;

// The names of a path in order, empty ones and "." left out.
std::deque<std::string> PathNames(const std::string& path);

// The text of an opened link (O_PATH|O_NOFOLLOW) that measured size, however long it has grown
// since. False, with errno set, when it cannot be read.
bool ReadLinkText(int link, std::size_t size, std::string& text);

// As FindTarget, for name in the open folder.
Target FindTargetIn(const std::string& shown, int folder, const std::string& name, Links links);

// The target's entry opened for writing with flags: reopened from its descriptor through
// /proc, the same file; where /proc is missing, by its name without following a link, and
// refused unless that is still the same file. Throws FileFailure when it cannot be opened.
OpenDescriptor ReopenForWriting(const std::string& shown, const Target& target, int flags);

}  // namespace quorvex
