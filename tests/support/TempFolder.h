#pragma once

#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <system_error>

namespace quorvex::test {

// A new folder of the test's own in the system's temporary folder (mkdtemp is POSIX only).
inline std::filesystem::path MakeTempFolder(std::string_view stem)
{
    std::mt19937 random{std::random_device{}()};
    for (;;) {
        const std::filesystem::path folder =
            std::filesystem::temp_directory_path() / (std::string(stem) + "-" + std::to_string(random() % 1000000000));
        std::error_code error;
        if (std::filesystem::create_directory(folder, error))
            return folder;
        if (error)
            throw std::filesystem::filesystem_error("cannot make a temporary folder", folder, error);
    }
}

}  // namespace quorvex::test
