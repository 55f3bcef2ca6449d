#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace quorvex::test {

// Windows: runs program with the arguments (UTF-8) in folder, standard input empty and the
// output streams written to the files; gives its exit status, or -1 when it cannot be run. A
// start the system fails (as wine now and then does) is tried again, up to three starts in all,
// and each failed start is reported on standard error.
int RunProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
               const std::filesystem::path& folder, const std::filesystem::path& out,
               const std::filesystem::path& err);

}  // namespace quorvex::test
