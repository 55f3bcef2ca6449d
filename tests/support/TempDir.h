// A fresh temporary folder for each test, removed with all it holds afterwards.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "TempFolder.h"

namespace quorvex::test {

// A derived fixture that overrides SetUp or TearDown must call these too, or dir_ is never made or
// never removed.
class TempDir : public testing::Test {
protected:
    void SetUp() override { dir_ = MakeTempFolder("quorvex-test"); }
    void TearDown() override
    {
        // The error_code overload keeps a failed removal from throwing out of TearDown.
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    std::string PathOf(std::string_view name) const { return (dir_ / name).string(); }

    static std::string Read(const std::filesystem::path& path)
    {
        // A file that cannot be opened reads as an empty string.
        std::ifstream file(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

    std::filesystem::path dir_;
};

}  // namespace quorvex::test
