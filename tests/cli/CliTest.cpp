// quorvex-cli from the outside: its exit status, standard output, standard error and files.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>

#include "Fields.h"
#include "SourceLines.h"
#include "Unit3.h"
#include "Snippets.h"
#include "TempDir.h"
#include "Unprivileged.h"

namespace quorvex::test {
namespace {

namespace fs = std::filesystem;
using enum Field;

struct Result {
    int status = -1;  // exit status, or -1 when the program did not exit normally
    std::string out;
    std::string err;
};

std::string Shown(const std::vector<std::string>& args)
{
    std::string shown = "quorvex-cli";
    for (const std::string& arg : args)
        shown += " [" + arg + "]";
    return shown;
}

// Where standard output goes and what the process may do.
struct RunSetup {
    std::string stdoutPath{};  // empty: a file in the test's folder, read back into out
    bool pipeWithoutReader = false;  // a pipe whose reader has gone before anything is written
    int readerTakes = -1;  // >= 0: a pipe whose reader closes after that many bytes
    bool unprivileged = false;  // run as nobody when we are root
    rlim_t fileSizeLimit = RLIM_INFINITY;
};


class Cli : public TempDir {
protected:
    void SetUp() override
    {
        TempDir::SetUp();
        fs::create_directory(dir_ / "work");
        // Reachable by the unprivileged user some cases run as.
        fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    }
    // Runs the program in the folder "work" of the test's own temporary folder. SIGPIPE is
    // ignored there, so a vanished reader shows as a failed write, as under many shells.
    Result Run(const std::vector<std::string>& args, const RunSetup& setup = {}) const
    {
        const bool piped = setup.pipeWithoutReader || setup.readerTakes >= 0;
        const fs::path out = setup.stdoutPath.empty() ? dir_ / "stdout" : fs::path(setup.stdoutPath);
        const fs::path err = dir_ / "stderr";
        std::vector<char*> argv{const_cast<char*>(QUORVEX_CLI)};
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        std::optional<Account> account;
        if (setup.unprivileged && !(account = Unprivileged())) {
            ADD_FAILURE() << "no unprivileged user to run as";
            return {};
        }
        int pipeEnds[2] = {-1, -1};
        if (piped && pipe(pipeEnds) != 0)
            return {};
        if (setup.pipeWithoutReader)
            close(pipeEnds[0]);

        const pid_t child = fork();
        if (child == 0) {
            std::signal(SIGPIPE, SIG_IGN);
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{setup.fileSizeLimit, setup.fileSizeLimit};
            const int in = open("/dev/null", O_RDONLY);
            const int o = piped ? pipeEnds[1] : open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (in < 0 || o < 0 || e < 0 || dup2(in, 0) < 0 || dup2(o, 1) < 0 || dup2(e, 2) < 0 ||
                setrlimit(RLIMIT_FSIZE, &limit) != 0 || (account && !BecomeUnprivileged(*account)) ||
                chdir((dir_ / "work").c_str()) != 0)
                _exit(127);
            if (piped && !setup.pipeWithoutReader)
                close(pipeEnds[0]);
            execv(QUORVEX_CLI, argv.data());
            _exit(127);
        }
        Result result;
        if (piped) {
            close(pipeEnds[1]);
            if (setup.readerTakes >= 0) {
                std::string taken(std::size_t(setup.readerTakes), '\0');
                for (std::size_t got = 0; got < taken.size();) {
                    const ssize_t n = read(pipeEnds[0], taken.data() + got, taken.size() - got);
                    if (n <= 0)
                        break;
                    got += std::size_t(n);
                }
                close(pipeEnds[0]);
            }
        }
        int status = 0;
        if (child < 0 || waitpid(child, &status, 0) != child) {
            ADD_FAILURE() << "cannot run " << QUORVEX_CLI;
            return result;
        }
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (setup.stdoutPath.empty() && !piped)
            result.out = Read(out);
        result.err = Read(err);
        return result;
    }

    fs::path Work() const { return dir_ / "work"; }

};

std::string CoreText(std::string_view key, const std::vector<std::pair<Field, std::string>>& settings = {})
{
    FieldSet values;
    for (const auto& [field, text] : settings)
        values.Set(field, text);
    return quorvex::test::SnippetText(FeatureKeyed(key)->write, values);
}

// Byte-exact, but readable when it fails.
void ExpectSameBytes(const std::string& expected, const std::string& actual)
{
    if (expected == actual)
        return;
    std::size_t at = 0;
    while (at < expected.size() && at < actual.size() && expected[at] == actual[at])
        ++at;
    ADD_FAILURE() << "texts of " << expected.size() << " and " << actual.size() << " bytes differ from byte " << at
                  << "\n  expected: " << testing::PrintToString(expected.substr(at, 80))
                  << "\n  actual:   " << testing::PrintToString(actual.substr(at, 80));
}

TEST_F(Cli, ListGivesKeyTabNamePerFeature)
{
    const Result result = Run({"list"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out,
              "break-frames\tBreak Frames\n"
              "bookmark-us\tBookmark Us\n"
              "email-this-page\tEmail This Page\n"
              "set-homepage\tSet Homepage Link\n"
              "logo-branding\tLogo Branding\n"
              "frameless-popup\tFrameless Popup\n"
              "browser-entry\tBrowser-Specific Entry\n"
              "language\tLanguage\n"
              "metasearch\tTarsio metasearch\n"
              "popup-page\tPopup Page\n");
}

TEST_F(Cli, GenerateWithInitialValuesWritesTheCoreText)
{
    for (const Feature& feature : Catalogue()) {
        SCOPED_TRACE(feature.key);
        const Result result = Run({"generate", std::string(feature.key)});
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.err, "");
        ExpectSameBytes(CoreText(feature.key), result.out);
    }
}

struct SetCase {
    std::string_view title;
    std::vector<std::string> args;  // after "generate"
    std::vector<std::pair<Field, std::string>> settings;
};

TEST_F(Cli, GenerateInsertsSetValuesAsTheCoreDoes)
{
    const std::string longValue = std::string(20000, 'w') + "\"'\\";
    const SetCase cases[] = {
        {"blanks", {"popup-page", "--set", "url=  my page .html "}, {{Edit12, "  my page .html "}}},
        {"quotes", {"bookmark-us", "--set", R"(title=Joe's "best" \site)"}, {{Edit2, R"(Joe's "best" \site)"}}},
        {"empty value", {"bookmark-us", "--set", "url="}, {{Edit1, ""}}},
        {"equals sign in the value", {"set-homepage", "--set", "url=a=b=c"}, {{Edit3, "a=b=c"}}},
        {"leading dash in the value", {"popup-page", "--set", "seconds=-5"}, {{Edit13, "-5"}}},
        {"utf-8", {"set-homepage", "--set", "url=http://b\xC3\xBC" "cher.example/\xE2\x9C\x93"},
         {{Edit3, "http://b\xC3\xBC" "cher.example/\xE2\x9C\x93"}}},
        {"latin-1 bytes", {"logo-branding", "--set", "status=caf\xE9 \xFF"}, {{Edit4, "caf\xE9 \xFF"}}},
        {"script end", {"frameless-popup", "--set", "url=</script>"}, {{Edit7, "</script>"}}},
        {"long value", {"popup-page", "--set", "url=" + longValue}, {{Edit12, longValue}}},
        {"field names", {"popup-page", "--set", "Edit14=640", "--set", "Edit15=480"}, {{Edit14, "640"}, {Edit15, "480"}}},
        {"aliases", {"popup-page", "--set", "width=640", "--set", "height=480", "--set", "seconds=10"},
         {{Edit14, "640"}, {Edit15, "480"}, {Edit13, "10"}}},
        {"same alias, this feature's field", {"frameless-popup", "--set", "width=", "--set", "height=1"},
         {{Edit8, ""}, {Edit9, "1"}}},
        {"last set wins, alias after name", {"popup-page", "--set", "Edit12=first", "--set", "url=second"},
         {{Edit12, "second"}}},
        {"last set wins, name after alias", {"popup-page", "--set", "url=first", "--set", "Edit12=second"},
         {{Edit12, "second"}}},
        {"last set wins, emptied", {"popup-page", "--set", "url=first", "--set", "url="}, {{Edit12, ""}}},
        {"option with equals form", {"popup-page", "--set=url=x"}, {{Edit12, "x"}}},
        {"options before the feature", {"--set", "url=x", "popup-page"}, {{Edit12, "x"}}},
        {"spin text", {"logo-branding", "--set", "width=abc", "--set", "SpinEdit2=$FF"},
         {{SpinEdit1, "abc"}, {SpinEdit2, "$FF"}}},
        {"choice typed", {"frameless-popup", "--set", "autoclose=yes"}, {{ComboBox1, "yes"}}},
        {"browser pages", {"browser-entry", "--set", "ie-page=ie.html", "--set", "other-page=other.html"},
         {{Edit10, "ie.html"}, {Edit11, "other.html"}}},
    };
    for (const SetCase& c : cases) {
        SCOPED_TRACE(c.title);
        std::vector<std::string> args{"generate"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Result result = Run(args);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.err, "");
        const auto feature = std::find_if(c.args.begin(), c.args.end(),
                                          [](const std::string& arg) { return FeatureKeyed(arg) != nullptr; });
        ASSERT_NE(feature, c.args.end());
        ExpectSameBytes(CoreText(*feature, c.settings), result.out);
    }
}

// Every field that "fields FEATURE" lists can be set by its name and by its alias.
TEST_F(Cli, FieldsListsWhatGenerateAccepts)
{
    for (const Feature& feature : Catalogue()) {
        SCOPED_TRACE(feature.key);
        const Result listed = Run({"fields", std::string(feature.key)});
        ASSERT_EQ(listed.status, 0);
        EXPECT_EQ(listed.err, "");

        std::vector<Field> fields;
        std::istringstream lines(listed.out);
        for (std::string line; std::getline(lines, line);) {
            const std::string name = line.substr(0, line.find('\t'));
            const std::size_t aliasStart = name.size() + 1;
            const std::string alias = line.substr(aliasStart, line.find('\t', aliasStart) - aliasStart);
            const auto field = FieldNamed(name);
            ASSERT_TRUE(field) << line;
            fields.push_back(*field);
            for (const std::string& given : {name, alias}) {
                const std::string value = "<" + given + " value>";
                const Result result = Run({"generate", std::string(feature.key), "--set", given + "=" + value});
                EXPECT_EQ(result.status, 0) << given << ": " << result.err;
                ExpectSameBytes(CoreText(feature.key, {{*field, value}}), result.out);
            }
        }
        std::vector<Field> read = FieldsReadBy(feature);
        std::sort(read.begin(), read.end());
        EXPECT_EQ(fields, read);
    }
}

TEST_F(Cli, FieldsWithoutAFeatureListsEveryField)
{
    const Result result = Run({"fields"});
    ASSERT_EQ(result.status, 0);
    std::istringstream lines(result.out);
    std::vector<std::string> names;
    for (std::string line; std::getline(lines, line);)
        names.push_back(line.substr(0, line.find('\t')));
    std::vector<std::string> expected;
    for (const FieldInfo& info : FieldTable())
        expected.emplace_back(info.name);
    EXPECT_EQ(names, expected);
}

TEST_F(Cli, OutputWritesTheSameBytesToTheFileAndNothingToStdout)
{
    const std::string absolute = (dir_ / "absolute.html").string();
    fs::create_directory(Work() / "sub");
    std::ofstream(Work() / "sub" / "old.html") << std::string(10000, 'o');  // longer than the snippet
    struct Case {
        std::vector<std::string> args;
        fs::path written;
    };
    const Case cases[] = {
        {{"generate", "popup-page", "-o", "relative.html", "--set", "url=a b"}, Work() / "relative.html"},
        {{"generate", "popup-page", "--output", absolute, "--set", "url=a b"}, absolute},
        {{"generate", "popup-page", "--output=sub/old.html", "--set", "url=a b"}, Work() / "sub" / "old.html"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Shown(c.args));
        const Result result = Run(c.args);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "");
        ExpectSameBytes(CoreText("popup-page", {{Edit12, "a b"}}), Read(c.written));
    }
}

struct ErrorCase {
    std::string_view title;
    std::vector<std::string> args;
    std::string message;  // a line that standard error must hold; empty: any text
};

TEST_F(Cli, ErrorsExitNonZeroWithAnEmptyStdoutAndCreateNoFile)
{
    const std::string target = (dir_ / "never.html").string();
    const std::string missing = (dir_ / "no-such-folder" / "x.html").string();
    const ErrorCase cases[] = {
        {"no command", {}, ""},
        {"unknown command", {"frobnicate"}, "unknown command \"frobnicate\"; run with --help for the commands"},
        {"unknown command with a feature", {"produce", "popup-page", "-o", target}, ""},
        {"missing feature", {"generate", "-o", target}, ""},
        {"unknown feature", {"generate", "popup", "-o", target}, ""},
        {"feature named by its title", {"generate", "Popup Page", "-o", target}, ""},
        {"unknown feature for fields", {"fields", "nope"}, ""},
        {"unknown field", {"generate", "popup-page", "--set", "nope=1", "-o", target}, ""},
        {"field of another feature", {"generate", "popup-page", "--set", "Edit1=x", "-o", target}, ""},
        {"alias of another feature", {"generate", "break-frames", "--set", "url=x", "-o", target}, ""},
        {"field names are exact", {"generate", "popup-page", "--set", "edit12=x", "-o", target}, ""},
        {"set without equals", {"generate", "popup-page", "--set", "url", "-o", target}, ""},
        {"set with an empty name", {"generate", "popup-page", "--set", "=x", "-o", target}, ""},
        {"set without a value", {"generate", "popup-page", "-o", target, "--set"}, ""},
        {"output without a file", {"generate", "popup-page", "-o"}, ""},
        {"extra argument", {"generate", "popup-page", "more", "-o", target}, ""},
        {"unknown option", {"generate", "popup-page", "--colour", "-o", target}, ""},
        {"missing folder", {"generate", "popup-page", "-o", missing},
         "Cannot create file \"" + missing + "\". No such file or directory."},
        {"missing folder, relative", {"generate", "popup-page", "-o", "no-such-folder/x.html"},
         "Cannot create file \"" + (Work() / "no-such-folder" / "x.html").string() + "\". No such file or directory."},
        {"a folder", {"generate", "metasearch", "-o", Work().string()},
         "Cannot create file \"" + Work().string() + "\". Is a directory."},
        {"empty file name", {"generate", "metasearch", "-o", ""}, "Cannot create file \"\". No such file or directory."},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(std::string(c.title) + ": " + Shown(c.args));
        const Result result = Run(c.args);
        // 2 for a usage error, 1 for a file that cannot be written.
        EXPECT_EQ(result.status, c.message.starts_with("Cannot") || c.message.starts_with("Stream") ? 1 : 2);
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err, "");
        EXPECT_FALSE(fs::exists(target));
        if (!c.message.empty()) {
            const std::size_t at = result.err.find(c.message + "\n");
            EXPECT_NE(at, std::string::npos) << result.err;
            EXPECT_TRUE(at == 0 || result.err[at - 1] == ' ') << result.err;
        }
    }
}

// Whatever a command writes to standard output, a failed write ends in exit status 1 and the
// message, never in 0: a full disk, or a reader that has gone (before the first byte, or after
// taking a little of an output larger than the pipe holds).
TEST_F(Cli, EveryFailedWriteToStdoutExitsOne)
{
    const std::string large = "url=" + std::string(100000, 'w');
    const std::vector<std::vector<std::string>> commands{
        {"list"},      {"fields"}, {"fields", "popup-page"}, {"--help"}, {"generate", "--help"},
        {"--version"}, {"generate", "language"}, {"generate", "popup-page", "--set", large},
    };
    struct Sink {
        const char* name;
        RunSetup setup;
    };
    const Sink sinks[] = {
        {"full disk", {.stdoutPath = "/dev/full"}},
        {"reader gone", {.pipeWithoutReader = true}},
    };
    for (const Sink& sink : sinks) {
        for (const std::vector<std::string>& args : commands) {
            SCOPED_TRACE(std::string(sink.name) + ": " + Shown(args));
            const Result result = Run(args, sink.setup);
            EXPECT_EQ(result.status, 1);
            EXPECT_EQ(result.err, "quorvex-cli: Stream write error.\n");
        }
    }
    const Result early = Run({"generate", "popup-page", "--set", large}, {.readerTakes = 100});
    EXPECT_EQ(early.status, 1);
    EXPECT_EQ(early.err, "quorvex-cli: Stream write error.\n");
}

struct DeviceState {
    bool characterDevice = false;
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const DeviceState&) const = default;
};

DeviceState StateOf(const char* path)
{
    struct stat info {};
    if (lstat(path, &info) != 0)
        return {};
    return {S_ISCHR(info.st_mode), info.st_rdev, info.st_ino};
}

// Run unprivileged: as root a wrong rename over a device file would succeed.
TEST_F(Cli, OutputToADeviceIsWrittenInPlace)
{
    if (!Unprivileged())
        GTEST_SKIP() << "no unprivileged user to run as";
    struct Case {
        const char* device;
        int status;
        std::string err;
    };
    const Case cases[] = {
        {"/dev/full", 1, "quorvex-cli: Stream write error.\n"},
        {"/dev/null", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        const DeviceState before = StateOf(c.device);
        ASSERT_TRUE(before.characterDevice);
        for (const std::string& size : {std::string("url=x"), "url=" + std::string(100000, 'w')}) {
            const Result result =
                Run({"generate", "popup-page", "--set", size, "-o", c.device}, {.unprivileged = true});
            EXPECT_EQ(result.status, c.status);
            EXPECT_EQ(result.err, c.err);
            EXPECT_EQ(StateOf(c.device), before);
        }
    }
}

std::set<std::string> NamesIn(const fs::path& folder)
{
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// -o replaces its file only once the new content is written: a failure leaves the old file,
// its permissions and nothing else.
TEST_F(Cli, AFailedOutputLeavesTheOldFile)
{
    struct Case {
        const char* title;
        rlim_t fileSizeLimit;
        bool unprivileged;
        fs::perms mode;
        std::string err;  // PATH stands for the file's full path
    };
    const Case cases[] = {
        // The file-size limit makes the write fail half-way for real, as a full disk does.
        {"disk full half-way", 4096, false, fs::perms(0640), "quorvex-cli: Stream write error.\n"},
        {"read-only file", RLIM_INFINITY, true, fs::perms(0444),
         "quorvex-cli: Cannot create file \"PATH\". Permission denied.\n"},
    };
    const std::string old = "<p>the old page</p>\r\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        if (c.unprivileged && !Unprivileged())
            continue;
        const fs::path folder = Work() / c.title;
        fs::create_directory(folder);
        const fs::path page = folder / "page.html";
        std::ofstream(page, std::ios::binary) << old;
        fs::permissions(page, c.mode);
        // Writable to all: only the file's own permission may stop the write.
        fs::permissions(folder, fs::perms::all);

        const Result result = Run({"generate", "popup-page", "--set", "url=" + std::string(100000, 'w'), "-o",
                                   (fs::path(c.title) / "page.html").string()},
                                  {.unprivileged = c.unprivileged, .fileSizeLimit = c.fileSizeLimit});
        std::string err = c.err;
        if (const std::size_t at = err.find("PATH"); at != std::string::npos)
            err.replace(at, 4, page.string());
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, err);
        EXPECT_EQ(Read(page), old);
        EXPECT_EQ(fs::status(page).permissions(), c.mode);
        EXPECT_EQ(NamesIn(folder), std::set<std::string>{"page.html"}) << "a temporary file was left";
    }
}

// A file replaced by -o keeps its permission bits, and a link given as the file is followed:
// the file it points to gets the snippet, the link stays.
TEST_F(Cli, OutputKeepsPermissionsAndFollowsALink)
{
    const fs::path pages = Work() / "pages";
    fs::create_directory(pages);
    std::ofstream(pages / "real.html") << "old";
    fs::permissions(pages / "real.html", fs::perms(0640));
    fs::create_symlink("pages/real.html", Work() / "link.html");

    for (const char* given : {"pages/real.html", "link.html"}) {
        SCOPED_TRACE(given);
        const Result result = Run({"generate", "popup-page", "-o", given});
        EXPECT_EQ(result.status, 0) << result.err;
        ExpectSameBytes(CoreText("popup-page"), Read(pages / "real.html"));
        EXPECT_EQ(fs::status(pages / "real.html").permissions(), fs::perms(0640));
        EXPECT_TRUE(fs::is_symlink(Work() / "link.html"));
        EXPECT_EQ(NamesIn(pages), std::set<std::string>{"real.html"});
        std::ofstream(pages / "real.html") << "old";
    }
}

TEST_F(Cli, HelpAndVersionExitZero)
{
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--help"}, {"-h"}, {"generate", "--help"}, {"list", "--help"}}) {
        SCOPED_TRACE(Shown(args));
        const Result result = Run(args);
        EXPECT_EQ(result.status, 0);
        EXPECT_NE(result.out.find("Usage"), std::string::npos) << result.out;
        EXPECT_EQ(result.err, "");
    }
    const Result top = Run({"--help"});
    for (std::string_view command : {"list", "fields", "generate"})
        EXPECT_NE(top.out.find(command), std::string::npos) << command;
    EXPECT_NE(Run({"generate", "--help"}).out.find("--set"), std::string::npos);

    const Result version = Run({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.err, "");
    EXPECT_NE(version.out.find(QUORVEX_VERSION), std::string::npos) << version.out;
}

// Whether the parser or the program itself finds the mistake, the user reads one kind of
// message: the program's name first, exit status 2.
TEST_F(Cli, UsageErrorsStartWithTheProgramsName)
{
    const ErrorCase cases[] = {
        {"no command", {}, "A subcommand is required"},
        {"missing feature", {"generate"}, "FEATURE is required"},
        {"unknown option", {"generate", "popup-page", "--colour"}, "The following argument was not expected: --colour"},
        {"unknown top-level option", {"--colour"}, ""},
        {"extra argument", {"fields", "popup-page", "more"}, "The following argument was not expected: more"},
        {"option without its value", {"generate", "popup-page", "-o"}, "output"},
        {"unknown command", {"frobnicate"}, "unknown command"},
        {"unknown feature", {"generate", "popup"}, "unknown feature"},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(std::string(c.title) + ": " + Shown(c.args));
        const Result result = Run(c.args);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_TRUE(result.err.starts_with("quorvex-cli: ")) << result.err;
        const std::string first = result.err.substr(0, result.err.find('\n'));
        EXPECT_NE(first.find(c.message), std::string::npos) << result.err;
    }
}

}  // namespace
}  // namespace quorvex::test
