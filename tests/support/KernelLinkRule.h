// The kernel's rule for links in sticky folders, set for a test. Linux only.
#pragma once

#include <fstream>

namespace quorvex::test {

// fs.protected_symlinks set to a value for as long as it lives, where the system lets us.
class KernelLinkRule {
public:
    explicit KernelLinkRule(char value)
    {
        std::ifstream("/proc/sys/fs/protected_symlinks") >> before_;
        std::ofstream set("/proc/sys/fs/protected_symlinks");
        set_ = bool(set << value << std::flush);
    }
    KernelLinkRule(const KernelLinkRule&) = delete;
    KernelLinkRule& operator=(const KernelLinkRule&) = delete;
    ~KernelLinkRule()
    {
        if (set_)
            std::ofstream("/proc/sys/fs/protected_symlinks") << before_;
    }
    bool Set() const { return set_; }

private:
    char before_ = '1';
    bool set_ = false;
};

}  // namespace quorvex::test
