// A regular file's new content and how it gets the file's name. POSIX systems only.
#pragma once

#include <sys/types.h>

#include <string>

#include "TextFile.h"

namespace quorvex {

// The new content in one descriptor, in a file without a name in the target's folder where
// the file system keeps such files and NewFiles::Unnamed asks for one (the shape of systemd's
// open_tmpfile_linkable and link_tmpfile), else under a hidden temporary name beside the
// target. The temporary name is removed again unless the file was put in the target's place.
class NewFile {
public:
    // Made in the folder with the permissions mode asks for, less the umask or as the
    // folder's default access control list has it, as a file that open() creates.
    NewFile(const std::string& shown, int folder, const std::string& target, mode_t mode, NewFiles kind);
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;
    ~NewFile();

    int Fd() const { return fd_; }

    // Gives the complete file, on the disk, the name target in one step. Replacing says that
    // something has that name, which only a rename can replace: an unnamed file then gets a
    // hidden name first. A write abandoned (stop) before the rename leaves the old file. False
    // with errno set when that fails (ECANCELED when abandoned).
    bool PutInPlaceOf(const std::string& target, bool replacing, const WriteStop* stop);

private:
    // Gives the file a fresh hidden name by make (0, or -1 with errno set).
    template <typename Make>
    int Named(Make make);

    int folder_;
    std::string stem_;
    std::string name_;  // the temporary name, while the file has one
    int fd_ = -1;
};

}  // namespace quorvex
