// What a replaced file's new content takes over from the old file. POSIX systems only.
#pragma once

#include <sys/stat.h>

#include <string>

namespace quorvex {

// Gives the new file (to) what the old one (from, described by old) had: owner and group,
// extended attributes, access control list and, last, the permission bits, so that the new
// file never grants anyone more than the old one did: it is made for the user alone, and the
// list that may deny a member of the group is in place before the mode that grants the group.
// Throws FileFailure, naming the file as shown, when one cannot be carried over.
void CarryOver(const std::string& shown, int to, int from, const struct stat& old);

}  // namespace quorvex
