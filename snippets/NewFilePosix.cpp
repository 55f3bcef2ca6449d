/*
 * Holds a file's new content behind a descriptor and later gives it the target's name by a link or
 * a rename within one folder. The caller writes through Fd() between construction and
 * PutInPlaceOf. While name_ is empty the destructor has no name to remove, which holds for an
 * unnamed file and again after the rename.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <random>

#include "NewFile.h"
#include "WriteStop.h"

namespace quorvex {

// For "report.html" the stem is ".report.html.", and Named adds at most nine digits, so a name
// takes at most 211 bytes.
NewFile::NewFile(const std::string& shown, int folder, const std::string& target, mode_t mode, NewFiles kind)
    : folder_(folder), stem_("." + target.substr(0, 200) + '.')  // leaves room for the suffix
{
    if (kind == NewFiles::Unnamed) {
        fd_ = ::openat(folder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
        if (fd_ >= 0)
            return;
        // Not every file system keeps unnamed files.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            throw FileFailure(FileFailure::Step::Create, shown, errno);
    }
    if (Named([&](const char* name) {
            fd_ = ::openat(folder, name, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, mode);
            return fd_ < 0 ? -1 : 0;
        }) != 0)
        throw FileFailure(FileFailure::Step::Create, shown, errno);
}

NewFile::~NewFile()
{
    if (!name_.empty())
        ::unlinkat(folder_, name_.c_str(), 0);
    if (fd_ >= 0)
        ::close(fd_);
}

bool NewFile::PutInPlaceOf(const std::string& target, bool replacing, const WriteStop* stop)
{
    if (name_.empty()) {
        // Through /proc, which any user may; the descriptor itself serves where /proc is
        // missing and the user may (root).
        const auto link = [&](const char* name) {
            const std::string self = "/proc/self/fd/" + std::to_string(fd_);
            // The /proc entry is itself a symbolic link, so without AT_SYMLINK_FOLLOW the call
            // would try to link that entry and not the open file.
            return ::linkat(AT_FDCWD, self.c_str(), folder_, name, AT_SYMLINK_FOLLOW) == 0 ||
                           ::linkat(fd_, "", folder_, name, AT_EMPTY_PATH) == 0
                       ? 0
                       : -1;
        };
        // linkat never replaces an existing name, so a target that appeared meanwhile makes this
        // fail and is not overwritten.
        if (!replacing)
            return link(target.c_str()) == 0;
        if (Named(link) != 0)
            return false;
    }
    if (stop && stop->Abandoned()) {
        errno = ECANCELED;
        return false;
    }
    if (::renameat(folder_, name_.c_str(), folder_, target.c_str()) != 0)
        return false;
    name_.clear();
    return true;
}

template <typename Make>
int NewFile::Named(Make make)
{
    std::mt19937 random{std::random_device{}()};
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = stem_ + std::to_string(random() % 1000000000);
        if (make(name.c_str()) == 0) {
            name_ = name;
            return 0;
        }
        // Only a taken name is worth another number; any other error would just repeat.
        if (errno != EEXIST)
            return -1;
    }
    return -1;
}

}  // namespace quorvex
