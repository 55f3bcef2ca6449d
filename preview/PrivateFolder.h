// A folder that only its user and root can change, found by walking its path from the root
// the way OpenSSH checks the path of a key file it trusts. POSIX systems only.
#pragma once

#include <sys/types.h>

#include <string>

#include "OpenFolder.h"

namespace quorvex {

// What a missing folder on the way means.
enum class Missing { Refuse, Make };

// The folder, open for writing names in it, and its real path; or no folder and the reason.
struct PrivateFolder {
    OpenFolder folder;
    std::string path;     // with every link on the way resolved: only the user and root can change it
    std::string problem;  // the user's text, empty when the folder is fit
};

// Opens the folder at the absolute path for the user, one component at a time from the root,
// each without following a link. Every folder on the way must belong to the user or root and
// be writable by no one else, by its mode bits or its access control list; one writable by
// others is allowed above the last only with the sticky bit, where no one but an entry's owner
// may move it. The user's own private group (one whose only member is the user) counts as the
// user. A link is followed only when it belongs to the user or root, and then only through
// folders checked the same way. The last folder must be the user's own, writable by no one
// else, and give no one else write to the files made in it. Missing::Make makes missing
// folders, for the user alone.
PrivateFolder OpenPrivateFolder(const std::string& path, uid_t user, Missing missing);

}  // namespace quorvex
