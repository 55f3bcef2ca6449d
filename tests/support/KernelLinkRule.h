// The kernel's rule for links in sticky folders, set for a test. Linux only.
#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <fstream>
#include <string>

namespace quorvex::test {

// One of the kernel's rules for links in sticky folders (fs.protected_symlinks by default,
// fs.protected_hardlinks) set to a value for as long as it lives, where the system lets us.
class KernelLinkRule {
public:
    explicit KernelLinkRule(char value, std::string rule = "/proc/sys/fs/protected_symlinks") : rule_(std::move(rule))
    {
        // The rule is the whole system's: tests that set it take turns, so that each gives
        // back the value it found rather than another test's.
        lock_ = ::open("/tmp/quorvex-kernel-link-rules.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (lock_ >= 0)
            ::flock(lock_, LOCK_EX);
        std::ifstream(rule_) >> before_;
        std::ofstream set(rule_);
        set_ = bool(set << value << std::flush);
    }
    KernelLinkRule(const KernelLinkRule&) = delete;
    KernelLinkRule& operator=(const KernelLinkRule&) = delete;
    ~KernelLinkRule()
    {
        if (set_)
            std::ofstream(rule_) << before_;
        if (lock_ >= 0)
            ::close(lock_);
    }
    bool Set() const { return set_; }

private:
    std::string rule_;
    int lock_ = -1;
    char before_ = '1';
    bool set_ = false;
};

}  // namespace quorvex::test
