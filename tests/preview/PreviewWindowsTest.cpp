// The Windows preview: the file beside the program, whatever its folder is called, and the
// shell's request for it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "Preview.h"
#include "Process.h"
#include "ShellExecute.h"
#include "Snippets.h"
#include "SourceLines.h"
#include "TempFolder.h"
#include "Unit3.h"
#include "WideText.h"

namespace quorvex::test {
namespace {

namespace fs = std::filesystem;

fs::path FromUtf8(const std::string& path) { return fs::path(std::u8string(path.begin(), path.end())); }

std::string Read(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

fs::path ThisProgram()
{
    std::wstring name(32768, L'\0');
    name.resize(GetModuleFileNameW(nullptr, name.data(), DWORD(name.size())));
    return name;
}

// The test runs in the program's own folder (ctest starts it there; the copy below is
// started in its own): the preview must land there, and the browser be sent to it.
TEST(PreviewWindows, GoesBesideTheProgramAndTheBrowserIsSentThere)
{
    const Feature& feature = *FeatureKeyed("popup-page");
    FieldSet values;
    values.Set(Field::Edit12, "b\xC3\xBC" "cher.html");
    LineBuffer lines;
    std::vector<std::string> opened;
    ShowPreview(feature.write, values, lines, 0, [&](const std::string& path, OwnerWindow) { opened.push_back(path); });

    const fs::path expected = fs::current_path() / "preview.html";
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(opened[0].ends_with("\\preview.html")) << opened[0];
    EXPECT_TRUE(fs::equivalent(FromUtf8(opened[0]), expected)) << opened[0];
    EXPECT_EQ(Read(expected), SnippetText(feature.write, values));
    EXPECT_EQ(lines.Text(), "");
}

TEST(PreviewWindows, AFolderNameOutsideTheCodePageWorks)
{
    const fs::path temp = MakeTempFolder("quorvex-preview");
    const std::string name = "Vorschau \xE2\x9C\x93 \xCE\xA9";
    const fs::path folder = temp / FromUtf8(name);
    fs::create_directory(folder);
    fs::copy_file(ThisProgram(), folder / "preview_tests.exe");
    const int status = RunProgram(folder / "preview_tests.exe",
                                  {"--gtest_filter=PreviewWindows.GoesBesideTheProgramAndTheBrowserIsSentThere"},
                                  folder, temp / "out.txt", temp / "err.txt");
    EXPECT_EQ(status, 0) << Read(temp / "out.txt") << Read(temp / "err.txt");
    EXPECT_TRUE(fs::exists(folder / "preview.html"));
    std::error_code ignored;
    fs::remove_all(temp, ignored);
}

// A copy in a folder the user cannot write (unpacked under C:\Program Files, on a read-only
// share) previews into the user's local application data folder. Run by read-only-wine.sh
// from such a folder; from any other it would write beside itself.
TEST(PreviewWindows, DISABLED_FromAFolderItCannotWriteGoesToLocalAppData)
{
    const Feature& feature = *FeatureKeyed("popup-page");
    FieldSet values;
    LineBuffer lines;
    std::vector<std::string> opened;
    ShowPreview(feature.write, values, lines, 0, [&](const std::string& path, OwnerWindow) { opened.push_back(path); });

    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], LocalPreviewPath());
    const char* localAppData = std::getenv("LOCALAPPDATA");
    ASSERT_NE(localAppData, nullptr);
    EXPECT_EQ(opened[0], std::string(localAppData) + "\\Quorvex\\preview.html");
    EXPECT_EQ(Read(FromUtf8(opened[0])), SnippetText(feature.write, values));
    EXPECT_FALSE(fs::exists(FromUtf8(ProgramFolder()) / "preview.html"));
    EXPECT_EQ(lines.Text(), "");
}

struct ShellCall {
    HWND owner;
    std::wstring operation, file, parameters;
    bool noDirectory;
    INT show;
};
ShellCall recorded;

HINSTANCE WINAPI RecordShellCall(HWND owner, LPCWSTR operation, LPCWSTR file, LPCWSTR parameters, LPCWSTR directory,
                                 INT show)
{
    recorded = {owner, operation, file, parameters, directory == nullptr, show};
    return reinterpret_cast<HINSTANCE>(33);
}

// Internet Explorer is asked to open the file in a new window, the path unquoted and
// followed by one blank, in UTF-16 so that any folder name reaches it.
TEST(PreviewWindows, TheShellGetsTheRequestInUtf16)
{
    const std::string path = "C:\\My Pages \xE2\x9C\x93\\preview.html";
    SendToShell(PreviewShellRequest(path), OwnerWindow(0x1234), &RecordShellCall);
    EXPECT_EQ(recorded.owner, reinterpret_cast<HWND>(0x1234));
    EXPECT_EQ(recorded.operation, L"open");
    EXPECT_EQ(recorded.file, L"iexplore.exe");
    EXPECT_EQ(recorded.parameters, L"-new C:\\My Pages \u2713\\preview.html ");
    EXPECT_TRUE(recorded.noDirectory);
    EXPECT_EQ(recorded.show, SW_SHOWNORMAL);
}

}  // namespace
}  // namespace quorvex::test
