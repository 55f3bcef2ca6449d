// Writing files and the text of the failures the user reads.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "Failure.h"

namespace quorvex::test {
namespace {

namespace fs = std::filesystem;

class TempDir : public testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "quorvex-core-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    std::string PathOf(std::string_view name) const { return (dir_ / name).string(); }

    static std::string Read(const std::string& path)
    {
        std::ifstream file(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

    fs::path dir_;
};

std::string EveryByte()
{
    std::string bytes;
    for (int i = 0; i < 256; ++i)
        bytes += char(i);
    return bytes + "\r\n\n\r" + std::string(200000, 'q') + "\r\n";
}

using WriteTextFileTest = TempDir;

TEST_F(WriteTextFileTest, WritesTheBytesExactly)
{
    for (const std::string& bytes : {EveryByte(), std::string{}, std::string("a\r\nb\r\n")}) {
        const std::string path = PathOf("out.html");
        WriteTextFile(path, bytes);
        EXPECT_TRUE(Read(path) == bytes) << bytes.size() << " bytes";
    }
}

TEST_F(WriteTextFileTest, ReplacesALongerFileCompletely)
{
    const std::string path = PathOf("old.html");
    WriteTextFile(path, std::string(5000, 'o'));
    WriteTextFile(path, "new\r\n");
    EXPECT_EQ(Read(path), "new\r\n");
}

void ExpectFailure(const std::string& path, const std::string& expected)
{
    try {
        WriteTextFile(path, "text\r\n");
        ADD_FAILURE() << "no failure for " << path;
    } catch (const Failure& failure) {
        EXPECT_EQ(std::string(failure.what()), expected);
    }
}

TEST_F(WriteTextFileTest, MissingFolderCannotBeCreatedAndNothingIsLeft)
{
    const std::string path = PathOf("no-such-folder/out.html");
    ExpectFailure(path, "Cannot create file \"" + path + "\". No such file or directory");
    EXPECT_TRUE(fs::is_empty(dir_));
}

TEST_F(WriteTextFileTest, PathIsShownAsGiven)
{
    const std::string relative = "quorvex-no-such-folder/sub/../out.html";
    ExpectFailure(relative, "Cannot create file \"" + relative + "\". No such file or directory");
}

TEST_F(WriteTextFileTest, AFolderIsNoFile)
{
    ExpectFailure(dir_.string(), "Cannot create file \"" + dir_.string() + "\". Is a directory");
}

TEST(WriteTextFile, FullDeviceIsAStreamWriteError)
{
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full here";
    // Small texts fail only when flushed, large ones while writing; both must be caught.
    for (const std::string& bytes : {std::string("x\r\n"), std::string(1 << 20, 'x')}) {
        try {
            WriteTextFile("/dev/full", bytes);
            ADD_FAILURE() << "no failure for " << bytes.size() << " bytes";
        } catch (const Failure& failure) {
            EXPECT_STREQ(failure.what(), "Stream write error");
        }
    }
}

TEST(ShownText, AddsAFullStopAfterCharactersAboveIt)
{
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"", ""},
        {"Stream write error", "Stream write error."},
        {"Cannot create file \"x\". Permission denied", "Cannot create file \"x\". Permission denied."},
        {"ends with a stop.", "ends with a stop."},
        {"exclaims!", "exclaims!"},
        {"dash-", "dash-"},
        {"comma,", "comma,"},
        {"quoted \"x\"", "quoted \"x\""},
        {"blank ", "blank "},
        {"slash/", "slash/."},
        {"digit 7", "digit 7."},
        {"colon:", "colon:."},
        {"Gr\xC3\xBC\xC3\x9F" "e", "Gr\xC3\xBC\xC3\x9F" "e."},
        {"\xC3\xBC", "\xC3\xBC."},
        {"caf\xE9", "caf\xE9."},
    };
    for (const auto& [text, shown] : cases)
        EXPECT_EQ(ShownText(text), shown) << '"' << text << '"';
}

TEST(SystemReason, IsTheSystemTextWithoutTrailingStopsOrBlanks)
{
    EXPECT_EQ(SystemReason(ENOENT), "No such file or directory");
    EXPECT_EQ(SystemReason(EACCES), "Permission denied");
    for (int error = 1; error < 140; ++error) {
        const std::string reason = SystemReason(error);
        ASSERT_FALSE(reason.empty()) << error;
        EXPECT_NE(reason.back(), '.') << error;
        EXPECT_NE(reason.back(), ' ') << error;
        EXPECT_NE(reason.back(), '\n') << error;
    }
}

}  // namespace
}  // namespace quorvex::test
