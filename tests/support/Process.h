#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace quorvex::test {

// Windows: runs program with the arguments (UTF-8) in folder, standard input empty and the
// output streams written to the files; gives its exit status, or -1 when it cannot be run.
int RunProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
               const std::filesystem::path& folder, const std::filesystem::path& out,
               const std::filesystem::path& err);

}  // namespace quorvex::test
