#pragma once

#include <string>

namespace quorvex {

// What the Windows shell is asked to do for a preview, in ShellExecute's terms: Internet
// Explorer opens the file in a new window. The path goes unquoted, followed by one blank;
// an empty directory means none.
struct ShellRequest {
    std::string operation;
    std::string file;
    std::string parameters;
    std::string directory;
    int showCommand = 1;  // SW_SHOWNORMAL

    bool operator==(const ShellRequest&) const = default;
};

inline ShellRequest PreviewShellRequest(const std::string& path)
{
    return {"open", "iexplore.exe", "-new " + path + " ", "", 1};
}

}  // namespace quorvex
