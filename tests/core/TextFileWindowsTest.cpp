// The Windows writer: a replaced file keeps what ReplaceFileW keeps (its attributes, security
// descriptor and other streams), and a failure with no POSIX counterpart reads in Windows'
// own words. Where the system under the test (wine) cannot hold one of these, the case says
// so and is skipped.
#include <gtest/gtest.h>
#include <windows.h>

#include <sddl.h>

#include <filesystem>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "TempDir.h"
#include "TextFile.h"
#include "WideText.h"

namespace quorvex::test {
namespace {

namespace fs = std::filesystem;

using ReplacedFileTest = TempDir;

std::string Utf8(const fs::path& path)
{
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

std::set<std::wstring> NamesIn(const fs::path& folder)
{
    std::set<std::wstring> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().wstring());
    return names;
}

std::string ReadWide(const std::wstring& path)
{
    std::ifstream file(fs::path(path), std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The attributes a user sets on a page (Hidden, Archive cleared, Not content indexed) stay.
TEST_F(ReplacedFileTest, KeepsItsAttributes)
{
    const fs::path page = dir_ / "page.html";
    WriteTextFile(Utf8(page), "old\r\n");
    const DWORD set = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    ASSERT_TRUE(SetFileAttributesW(page.c_str(), set));
    const DWORD before = GetFileAttributesW(page.c_str());
    if ((before & FILE_ATTRIBUTE_HIDDEN) == 0)
        GTEST_SKIP() << "this file system keeps no Hidden attribute (attributes " << before << ")";

    WriteTextFile(Utf8(page), "new\r\n");

    EXPECT_EQ(Read(page), "new\r\n");
    EXPECT_EQ(GetFileAttributesW(page.c_str()), before);
    EXPECT_EQ(NamesIn(dir_), std::set<std::wstring>{L"page.html"});
}

// A file given a security descriptor of its own (only its owner and the administrators may
// touch it, nothing inherited) keeps it.
TEST_F(ReplacedFileTest, KeepsItsSecurityDescriptor)
{
    const fs::path page = dir_ / "page.html";
    WriteTextFile(Utf8(page), "old\r\n");
    PSECURITY_DESCRIPTOR wanted = nullptr;
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P(A;;FA;;;OW)(A;;FR;;;BA)", SDDL_REVISION_1,
                                                                     &wanted, nullptr));
    const BOOL set = SetFileSecurityW(page.c_str(), DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                                      wanted);
    LocalFree(wanted);
    ASSERT_TRUE(set) << GetLastError();
    const auto dacl = [&page] {
        DWORD size = 0;
        GetFileSecurityW(page.c_str(), DACL_SECURITY_INFORMATION, nullptr, 0, &size);
        std::string bytes(size, '\0');
        if (!GetFileSecurityW(page.c_str(), DACL_SECURITY_INFORMATION, bytes.data(), size, &size))
            return std::wstring(L"(unreadable)");
        wchar_t* text = nullptr;
        ConvertSecurityDescriptorToStringSecurityDescriptorW(bytes.data(), SDDL_REVISION_1, DACL_SECURITY_INFORMATION,
                                                             &text, nullptr);
        std::wstring shown = text ? text : L"(none)";
        LocalFree(text);
        return shown;
    };
    const std::wstring before = dacl();
    if (before.find(L"D:P") == std::wstring::npos)
        GTEST_SKIP() << "this system keeps no security descriptor of a file's own: "
                     << fs::path(before).string();

    WriteTextFile(Utf8(page), "new\r\n");

    EXPECT_EQ(Read(page), "new\r\n");
    EXPECT_EQ(fs::path(dacl()).string(), fs::path(before).string());
}

// A stream beside the file's content (a note, the zone a download came from) stays.
TEST_F(ReplacedFileTest, KeepsItsOtherStreams)
{
    const fs::path page = dir_ / "page.html";
    WriteTextFile(Utf8(page), "old\r\n");
    const std::wstring stream = page.wstring() + L":notes";
    {
        std::ofstream(fs::path(stream), std::ios::binary) << "my notes";
    }
    if (NamesIn(dir_) != std::set<std::wstring>{L"page.html"} || ReadWide(stream) != "my notes")
        GTEST_SKIP() << "this file system keeps no streams beside a file's content";

    WriteTextFile(Utf8(page), "new\r\n");

    EXPECT_EQ(Read(page), "new\r\n");
    EXPECT_EQ(ReadWide(stream), "my notes");
    EXPECT_EQ(NamesIn(dir_), std::set<std::wstring>{L"page.html"});
}

// A named pipe whose one instance is taken: Windows' words for it, which POSIX has none
// for, not "Input/output error".
TEST(WriteTextFileWindows, AFailureWithoutPosixWordsIsToldInWindowsWords)
{
    const std::string pipe = "\\\\.\\pipe\\quorvex-test-" + std::to_string(GetCurrentProcessId());
    const std::wstring name = WideFromUtf8(pipe);
    const HANDLE server = CreateNamedPipeW(name.c_str(), PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 0, 4096,
                                           0, nullptr);
    ASSERT_NE(server, INVALID_HANDLE_VALUE) << GetLastError();
    const HANDLE client = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(client, INVALID_HANDLE_VALUE) << GetLastError();

    std::string caught;
    int error = 0;
    try {
        WriteTextFile(pipe, "text\r\n");
    } catch (const FileFailure& failure) {
        caught = failure.what();
        error = failure.error;
    }
    CloseHandle(client);
    CloseHandle(server);

    // Windows' words, and wine's.
    const std::set<std::string> words{"Cannot create file \"" + pipe + "\". All pipe instances are busy",
                                      "Cannot create file \"" + pipe + "\". Pipe busy"};
    EXPECT_TRUE(words.count(caught)) << caught;
    EXPECT_EQ(error, EIO);
}

}  // namespace
}  // namespace quorvex::test
