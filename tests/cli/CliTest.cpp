// quorvex-cli from the outside: its exit status, standard output, standard error and files.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cctype>
#include <csignal>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>

#include "Compatibility.h"
#include "Fields.h"
#include "SourceLines.h"
#include "Unit3.h"
#include "Snippets.h"
#include "TempDir.h"
#ifdef _WIN32
#include "Process.h"
#else
#include "Unprivileged.h"
#endif

namespace quorvex::test {
namespace {

namespace fs = std::filesystem;
using enum Field;

struct Result {
    int status = -1;  // exit status, or -1 when the program did not exit normally
    int signal = 0;   // the signal that ended it, if one did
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
#ifndef _WIN32
    bool pipeWithoutReader = false;  // a pipe whose reader has gone before anything is written
    int readerTakes = -1;  // >= 0: a pipe whose reader closes after that many bytes
    bool ignoreSigpipe = false;  // started with SIGPIPE ignored, as some programs start others
    bool unprivileged = false;  // run as nobody when we are root
    rlim_t fileSizeLimit = RLIM_INFINITY;
    std::string shell{};  // a script for /bin/sh instead of the program, with $Q the program
#endif
};


#ifndef _WIN32
std::set<std::string> NamesIn(const fs::path& folder)
{
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}
#endif

class Cli : public TempDir {
protected:
    void SetUp() override
    {
        TempDir::SetUp();
        fs::create_directory(dir_ / "work");
#ifndef _WIN32
        // Reachable by the unprivileged user some cases run as.
        fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
#endif
    }
#ifdef _WIN32
    // Runs the program in the folder "work" of the test's own temporary folder. Standard
    // error is in text mode there, as on any Windows console: its line ends are read as LF.
    Result Run(const std::vector<std::string>& args, const RunSetup& setup = {}) const
    {
        const fs::path out = setup.stdoutPath.empty() ? dir_ / "stdout" : fs::path(setup.stdoutPath);
        Result result;
        result.status = RunProgram(QUORVEX_CLI, args, dir_ / "work", out, dir_ / "stderr");
        if (result.status < 0)
            ADD_FAILURE() << "cannot run " << QUORVEX_CLI;
        if (setup.stdoutPath.empty())
            result.out = Read(out);
        for (char c : Read(dir_ / "stderr"))
            if (c != '\r')
                result.err += c;
        return result;
    }
#else
    // Runs the program in the folder "work" of the test's own temporary folder, its signals
    // as a shell hands them over.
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
            std::signal(SIGPIPE, setup.ignoreSigpipe ? SIG_IGN : SIG_DFL);
            std::signal(SIGXFSZ, SIG_DFL);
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
            if (!setup.shell.empty()) {
                setenv("Q", QUORVEX_CLI, 1);
                execl("/bin/sh", "sh", "-c", setup.shell.c_str(), static_cast<char*>(nullptr));
            }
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
        result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
        if (setup.stdoutPath.empty() && !piped)
            result.out = Read(out);
        result.err = Read(err);
        return result;
    }
#endif

    fs::path Work() const { return dir_ / "work"; }

#ifndef _WIN32
    // A write of -o to a file in the work folder, the program stopped at a step of it (by a
    // library preloaded into it), on a file system with unnamed files or, with named, one
    // without them.
    struct HeldWrite {
        pid_t pid = -1;
        mode_t newMode = 0;  // of the file being written
        std::set<std::string> namesMeanwhile;  // in the work folder while it is written
        // Sends the signal to the stopped program, lets it go on and gives back how it ended.
        int Stop(int signal) const
        {
            int status = 0;
            if (kill(pid, signal) != 0 || kill(pid, SIGCONT) != 0 || waitpid(pid, &status, 0) != pid)
                return -1;
            return status;
        }
    };
    // The mode of the file that the process has open for writing in folder, other than name.
    static std::optional<mode_t> OpenForWriting(pid_t pid, const fs::path& folder, const std::string& name)
    {
        const fs::path fds = "/proc/" + std::to_string(pid) + "/fd";
        std::error_code error;
        for (const fs::directory_entry& fd : fs::directory_iterator(fds, error)) {
            const std::string target = fs::read_symlink(fd.path(), error).string();
            struct stat info {};
            if (target.starts_with(folder.string() + "/") && target != (folder / name).string() &&
                stat(fd.path().c_str(), &info) == 0 && S_ISREG(info.st_mode))
                return info.st_mode;
        }
        return std::nullopt;
    }
    // Starts the program in the work folder, without a core dump, standard input and output
    // /dev/null, its environment set by setUp, and returns at once.
    template <typename SetUp>
    pid_t Start(const std::vector<std::string>& args, SetUp setUp) const
    {
        const pid_t child = fork();
        if (child == 0) {
            const rlimit noCore{0, 0};
            const int null = open("/dev/null", O_RDWR);
            if (null < 0 || dup2(null, 0) < 0 || dup2(null, 1) < 0 || chdir(Work().c_str()) != 0 ||
                setrlimit(RLIMIT_CORE, &noCore) != 0)
                _exit(127);
            setUp();
            std::vector<char*> argv{const_cast<char*>(QUORVEX_CLI)};
            for (const std::string& arg : args)
                argv.push_back(const_cast<char*>(arg.c_str()));
            argv.push_back(nullptr);
            execv(QUORVEX_CLI, argv.data());
            _exit(127);
        }
        return child;
    }
    // The arguments of a write whose snippet is large: three fields of 120000 characters.
    static std::vector<std::string> LargeWrite(const std::string& output)
    {
        const std::string large(120000, 'w');
        return {"generate", "popup-page", "--set", "url=" + large, "--set", "width=" + large,
                "--set", "height=" + large, "-o", output};
    }
    // The write of -o FILE, stopped at step ("fsync" or "rename"); pid -1 when it never got there.
    HeldWrite HoldWrite(const fs::path& file, const char* step, bool named) const
    {
        const std::vector<std::string> args = LargeWrite(file.filename().string());
        const pid_t child = Start(args, [&] {
            setenv("LD_PRELOAD", QUORVEX_STOP_AT, 1);
            setenv("ASAN_OPTIONS", "verify_asan_link_order=0", 1);
            setenv("HOLD_IN", Work().c_str(), 1);
            setenv("HOLD_AT", step, 1);
            if (named)
                setenv("HOLD_NO_TMPFILE", "1", 1);
        });
        int status = 0;
        if (child < 0 || waitpid(child, &status, WUNTRACED) != child || !WIFSTOPPED(status))
            return {};
        HeldWrite held;
        held.pid = child;
        held.newMode = OpenForWriting(child, Work(), file.filename().string()).value_or(0);
        held.namesMeanwhile = NamesIn(Work());
        return held;
    }
#endif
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

// The plain list with one more column: the sentence the generator window shows for the
// feature's browser-support label, made from the browser tests' measurements.
TEST_F(Cli, ListWithBrowsersAddsTheMeasuredResultPerFeature)
{
    const Result plain = Run({"list"});
    const Result result = Run({"list", "--browsers"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    std::istringstream plainLines(plain.out);
    std::istringstream lines(result.out);
    std::string line;
    std::string plainLine;
    for (const Feature& feature : Catalogue()) {
        SCOPED_TRACE(feature.key);
        ASSERT_TRUE(std::getline(lines, line));
        ASSERT_TRUE(std::getline(plainLines, plainLine));
        const std::string text = BrowserResultText(feature.key);
        EXPECT_EQ(line, plainLine + '\t' + text);
        EXPECT_TRUE(text.starts_with("Works in ") || text.starts_with("Works in part in ") ||
                    text.starts_with("Does not work in "))
            << text;
        EXPECT_EQ(text.find_first_of("\t\n"), std::string::npos);
    }
    EXPECT_FALSE(std::getline(lines, line)) << "one line each, nothing more: " << line;
    EXPECT_EQ(Run({"fields", "--browsers"}).status, 2);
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
#ifndef _WIN32
        // Windows passes arguments as UTF-16: bytes that are no UTF-8 cannot be given.
        {"latin-1 bytes", {"logo-branding", "--set", "status=caf\xE9 \xFF"}, {{Edit4, "caf\xE9 \xFF"}}},
#endif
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
        {"spin text", {"logo-branding", "--set", "width= -12", "--set", "SpinEdit2=$FF"},
         {{SpinEdit1, " -12"}, {SpinEdit2, "$FF"}}},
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

// A spin field holds a 32-bit integer. Every text it reads as one gives the window's snippet
// byte for byte; any other is refused, naming the field and what it takes, as the window's
// field could never hold it.
TEST_F(Cli, SpinFieldsTakeWhatTheWindowsFieldHolds)
{
    const std::string held[] = {"", "0", "235", "-7", "+7", " 12", "2147483647", "-2147483648", "$FF", "0x7f",
                                "$FFFFFFFF", "-$80000000", "007"};
    for (const std::string& text : held) {
        SCOPED_TRACE("held: \"" + text + "\"");
        const Result result = Run({"generate", "logo-branding", "--set", "width=" + text, "--set", "SpinEdit2=" + text});
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.err, "");
        ExpectSameBytes(CoreText("logo-branding", {{SpinEdit1, text}, {SpinEdit2, text}}), result.out);
    }
    const std::pair<std::string, std::string> refused[] = {
        {"width", "abc"}, {"width", "99999999999999"}, {"SpinEdit1", "2147483648"}, {"height", "1.5"},
        {"height", "12 "}, {"width", "-"}, {"SpinEdit2", "$100000000"}, {"width", " "},
    };
    for (const auto& [name, text] : refused) {
        SCOPED_TRACE("refused: " + name + "=\"" + text + "\"");
        const Result result = Run({"generate", "logo-branding", "--set", name + "=" + text, "-o", "never.html"});
        const bool width = name == "width" || name == "SpinEdit1";
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "quorvex-cli: the field " + std::string(width ? "SpinEdit1 (width)" : "SpinEdit2 (height)") +
                                  " takes a whole number from -2147483648 to 2147483647, in decimal or in hexadecimal "
                                  "after $ or 0x, or nothing; got \"" + text + "\"\n");
        EXPECT_FALSE(fs::exists(Work() / "never.html"));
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
                const std::string value = Info(*field).kind == FieldKind::Integer ? "4321" : "<" + given + " value>";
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
        {{"generate", "--set", "url=a b", "-o", "-dashed.html", "--", "popup-page"}, Work() / "-dashed.html"},
        // The argument after -o is its file, "--" too.
        {{"generate", "popup-page", "--set", "url=a b", "-o", "--"}, Work() / "--"},
        {{"generate", "-o", "--", "--set", "url=a b", "--", "popup-page"}, Work() / "--"},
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
        {"an option after --", {"generate", "popup-page", "-o", target, "--", "--version"},
         "The following argument was not expected: --version"},
        {"the feature twice, once after --", {"generate", "popup-page", "-o", target, "--", "popup-page"},
         "The following argument was not expected: popup-page"},
        {"an option as the feature after --", {"generate", "-o", target, "--", "--help"}, "unknown feature \"--help\"; 'quorvex-cli list' shows the features"},
        {"-- as the value of --set", {"generate", "popup-page", "--set", "--", "-o", target},
         "--set needs FIELD=VALUE, got \"--\""},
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
            const std::size_t at = result.err.find(c.message + (c.message.starts_with("The") ? "" : "\n"));
            EXPECT_NE(at, std::string::npos) << result.err;
            EXPECT_TRUE(at == 0 || result.err[at - 1] == ' ') << result.err;
        }
    }
}

#ifndef _WIN32
// Whatever a command writes to standard output, a failed write ends in exit status 1 and a
// message with the cause, never in 0: a full disk, a file size limit, or a reader that has
// gone (before the first byte, or after taking a little of an output larger than the pipe
// holds) where SIGPIPE is ignored. Where it is not, as a shell hands it over, a reader that
// goes ends the program as it ends any filter: by SIGPIPE, silently.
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
        const char* err;
        int signal = 0;
    };
    const Sink sinks[] = {
        {"full disk", {.stdoutPath = "/dev/full"},
         "quorvex-cli: Cannot write to standard output. No space left on device.\n"},
        {"reader gone, SIGPIPE ignored", {.pipeWithoutReader = true, .ignoreSigpipe = true},
         "quorvex-cli: Cannot write to standard output. Broken pipe.\n"},
        {"reader gone", {.pipeWithoutReader = true}, "", SIGPIPE},
    };
    for (const Sink& sink : sinks) {
        for (const std::vector<std::string>& args : commands) {
            SCOPED_TRACE(std::string(sink.name) + ": " + Shown(args));
            const Result result = Run(args, sink.setup);
            EXPECT_EQ(result.status, sink.signal ? -1 : 1);
            EXPECT_EQ(result.signal, sink.signal);
            EXPECT_EQ(result.err, sink.err);
        }
    }
    const Result early = Run({"generate", "popup-page", "--set", large}, {.readerTakes = 100, .ignoreSigpipe = true});
    EXPECT_EQ(early.status, 1);
    EXPECT_EQ(early.err, "quorvex-cli: Cannot write to standard output. Broken pipe.\n");
    const Result filter = Run({"generate", "popup-page", "--set", large}, {.readerTakes = 100});
    EXPECT_EQ(filter.signal, SIGPIPE);
    EXPECT_EQ(filter.err, "");
    // Only output larger than the limit meets it, and the message still fits.
    const Result limited = Run({"generate", "popup-page", "--set", large}, {.fileSizeLimit = 4096});
    EXPECT_EQ(limited.status, 1);
    EXPECT_EQ(limited.err, "quorvex-cli: Cannot write to standard output. File too large.\n");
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
        {"/dev/full", 1, "quorvex-cli: Cannot write file \"/dev/full\". No space left on device.\n"},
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
        {"disk full half-way", 4096, false, fs::perms(0640), "quorvex-cli: Cannot write file \"PATH\". File too large.\n"},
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

#else
std::set<std::string> NamesIn(const fs::path& folder)
{
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const std::u8string name = entry.path().filename().u8string();
        names.emplace(name.begin(), name.end());
    }
    return names;
}

// Windows: -o replaces its file only once the new content is written; a file that may not be
// written or that another program holds stays as it was, with nothing left beside it.
TEST_F(Cli, AFailedOutputLeavesTheOldFile)
{
    const std::string old = "<p>the old page</p>\r\n";
    for (const bool readOnly : {true, false}) {
        SCOPED_TRACE(readOnly ? "read-only file" : "file held open");
        const fs::path folder = Work() / (readOnly ? "read-only" : "held");
        fs::create_directory(folder);
        const fs::path page = folder / "page.html";
        std::ofstream(page, std::ios::binary) << old;
        if (readOnly) {
            ASSERT_TRUE(SetFileAttributesW(page.c_str(), FILE_ATTRIBUTE_READONLY));
        }
        const HANDLE holder = readOnly ? INVALID_HANDLE_VALUE
                                       : CreateFileW(page.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                                     FILE_ATTRIBUTE_NORMAL, nullptr);
        if (!readOnly) {
            ASSERT_NE(holder, INVALID_HANDLE_VALUE);
        }
        // Windows command lines hold at most 32767 characters.
        const Result result = Run({"generate", "popup-page", "--set", "url=" + std::string(20000, 'w'), "-o",
                                   (folder.filename() / "page.html").string()});
        if (holder != INVALID_HANDLE_VALUE)
            CloseHandle(holder);
        SetFileAttributesW(page.c_str(), FILE_ATTRIBUTE_NORMAL);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "quorvex-cli: Cannot create file \"" + page.string() + "\". Permission denied.\n");
        EXPECT_EQ(Read(page), old);
        EXPECT_EQ(NamesIn(folder), std::set<std::string>{"page.html"}) << "a temporary file was left";
    }
}

// Names and values outside the ANSI code page arrive whole: wide arguments, wide file names.
TEST_F(Cli, NonAsciiNamesAndValuesArriveWhole)
{
    const std::string name = "Seite \xE2\x9C\x93 \xCE\xA9 b\xC3\xBC" "cher.html";
    const std::string value = "http://b\xC3\xBC" "cher.example/\xE2\x9C\x93\xF0\x9F\x98\x80";
    const Result result = Run({"generate", "popup-page", "--set", "url=" + value, "-o", name});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(NamesIn(Work()), std::set<std::string>{name});
    ExpectSameBytes(CoreText("popup-page", {{Edit12, value}}), Read(Work() / fs::path(std::u8string(name.begin(), name.end()))));
}

// A device's name given as the file is refused, naming the device; nothing is written.
TEST_F(Cli, DeviceNamesAreRefused)
{
    for (const char* name : {"AUX.html", "com1.html", "CON"}) {
        SCOPED_TRACE(name);
        const Result result = Run({"generate", "popup-page", "-o", name});
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.out, "");
        const std::string device = fs::path(name).stem().string();
        std::string upper = device;
        for (char& c : upper)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_EQ(result.err, "quorvex-cli: Cannot create file \"" + (Work() / name).string() + "\". The name " + upper +
                                  " belongs to a device, not to a file.\n");
        EXPECT_TRUE(fs::is_empty(Work()));
    }
}

// A path after \\?\ is taken literally, "/" included, and shown as given.
TEST_F(Cli, ALiteralPathIsShownAsGiven)
{
    const std::string path = "\\\\?\\" + Work().string() + "\\sub/page.html";
    const Result result = Run({"generate", "popup-page", "-o", path});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "quorvex-cli: Cannot create file \"" + path + "\". Invalid argument.\n");
    EXPECT_TRUE(fs::is_empty(Work()));
}

// A device is written where it is, never replaced.
TEST_F(Cli, OutputToNulIsWrittenInPlace)
{
    const Result result = Run({"generate", "popup-page", "--set", "url=" + std::string(20000, 'w'), "-o", "NUL"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "");
    EXPECT_TRUE(fs::is_empty(Work()));
}
#endif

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

#ifndef _WIN32
// Output that goes where the shell sent it: the kernel's names for an open stream and "-" are
// written into that stream, so its redirection decides, appending included.
TEST_F(Cli, OutputToAStreamGoesWhereTheShellSentIt)
{
    const std::string snippet = CoreText("break-frames");
    struct Case {
        const char* script;  // run by /bin/sh in the work folder, $Q being the program
        std::string expected;  // what the file f holds afterwards
    };
    const Case cases[] = {
        {"printf 'line 1\\n' >f; \"$Q\" generate break-frames -o /dev/stdout >>f", "line 1\n" + snippet},
        {"{ echo header; \"$Q\" generate break-frames -o /dev/stdout; echo footer; } >f",
         "header\n" + snippet + "footer\n"},
        {"{ echo header; \"$Q\" generate break-frames -o -; echo footer; } >f", "header\n" + snippet + "footer\n"},
        {"echo old >f; \"$Q\" generate break-frames -o - >>f", "old\n" + snippet},
        {"echo old >f; \"$Q\" generate break-frames -o /dev/fd/3 3>>f", "old\n" + snippet},
        {"echo old >f; \"$Q\" generate break-frames -o /proc/self/fd/1 | cat >>f", "old\n" + snippet},
        {"ln -s /dev/stdout out; echo old >f; \"$Q\" generate break-frames -o out >>f; rm out", "old\n" + snippet},
        {"mkfifo p; cat p >f & \"$Q\" generate break-frames -o p; wait; rm p", snippet},
        // A stream whose file has been removed gets the text; no file of another name is made.
        {"exec 3>g; rm g; \"$Q\" generate break-frames -o /dev/fd/3 && cat /proc/self/fd/3 >f", snippet},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const Result result = Run({}, {.shell = c.script});
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.err, "");
        ExpectSameBytes(c.expected, Read(Work() / "f"));
        EXPECT_EQ(NamesIn(Work()), std::set<std::string>{"f"});
        fs::remove(Work() / "f");
    }
}

// While -o writes, the new content is in no file with the file's name, and no one reads it
// whom the old file would not admit. The signals that end a program politely end it still, by
// that signal, and leave no other name: the old file stays unless the new content was
// complete and being given its name. SIGKILL leaves what the program could not remove: on a
// file system without unnamed files the temporary file, and in the instant between naming the
// complete content and renaming it, a copy under a hidden name. On both kinds of file system.
TEST_F(Cli, HoweverTheWriteEndsTheOldFileStaysAndNothingElse)
{
    const std::string old = "token=SECRET\n";
    const fs::path page = Work() / "page.html", reference = dir_ / "reference.html";
    ASSERT_EQ(Run(LargeWrite(reference.string())).status, 0);
    const std::string snippet = Read(reference);
    for (const bool named : {false, true}) {
        for (const char* step : {"fsync", "rename"}) {
            for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGKILL}) {
                SCOPED_TRACE(std::string(named ? "no unnamed files" : "unnamed files") + ", stopped at " + step +
                             ", " + strsignal(signal));
                for (const std::string& name : NamesIn(Work()))
                    fs::remove(Work() / name);
                std::ofstream(page, std::ios::binary) << old;
                fs::permissions(page, fs::perms(0640));
                const HeldWrite held = HoldWrite(page, step, named);
                ASSERT_GT(held.pid, 0) << "the write never reached that step";
                // The user's alone while written, then the old file's: never more than the old one.
                EXPECT_NE(held.newMode, mode_t(0));
                EXPECT_EQ(held.newMode & 07777 & ~mode_t(0640), mode_t(0)) << std::oct << held.newMode;
                const bool hiddenName = named || std::string(step) == "rename";
                EXPECT_EQ(held.namesMeanwhile.size(), hiddenName ? 2u : 1u);
                EXPECT_TRUE(held.namesMeanwhile.contains("page.html"));

                const int status = held.Stop(signal);
                EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "status " << status;
                const bool complete = std::string(step) == "rename";
                if (signal != SIGKILL) {
                    EXPECT_TRUE(Read(page) == (complete ? snippet : old)) << "the file holds neither whole";
                    EXPECT_EQ(NamesIn(Work()), std::set<std::string>{"page.html"}) << "a temporary file was left";
                } else {
                    EXPECT_EQ(Read(page), old);
                    std::set<std::string> left = NamesIn(Work());
                    left.erase("page.html");
                    ASSERT_EQ(left.size(), hiddenName ? 1u : 0u);
                    if (hiddenName) {
                        EXPECT_TRUE(left.begin()->starts_with(".page.html."));
                        if (complete) {
                            EXPECT_TRUE(Read(Work() / *left.begin()) == snippet) << "the copy left is not whole";
                        }
                    }
                }
                EXPECT_EQ(fs::status(page).permissions(), fs::perms(0640));
            }
        }
    }
}

// A FIFO given to -o is waited for, as the shell's '>' waits, whether nothing reads it yet or
// its reader reads nothing; the signals that end a program end the wait and the program.
TEST_F(Cli, AnEndingSignalEndsTheWaitForAFifo)
{
    const fs::path fifo = Work() / "pipe.html";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const bool reader : {false, true}) {
        for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
            SCOPED_TRACE(std::string(reader ? "a reader that reads nothing, " : "no reader, ") + strsignal(signal));
            const int held = reader ? open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1;
            const std::vector<std::string> args = LargeWrite(fifo.string());
            const pid_t child = Start(args, [] {});
            ASSERT_GT(child, 0);
            usleep(300000);  // waiting by then
            ASSERT_EQ(kill(child, signal), 0);
            int status = 0;
            pid_t ended = 0;
            for (int wait = 0; wait < 500 && ended == 0; ++wait) {
                ended = waitpid(child, &status, WNOHANG);
                if (ended == 0)
                    usleep(10000);
            }
            if (ended == 0) {
                kill(child, SIGKILL);
                waitpid(child, &status, 0);
                ADD_FAILURE() << "still waiting 5 s after the signal";
            } else {
                EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "status " << status;
            }
            if (held >= 0)
                close(held);
            EXPECT_TRUE(fs::is_fifo(fifo));
            EXPECT_EQ(NamesIn(Work()), std::set<std::string>{"pipe.html"});
        }
    }
}

// A reader that leaves a FIFO given to -o ends the program as it ends any filter: by
// SIGPIPE, silently. Where SIGPIPE is ignored, the write fails with exit status 1 and the cause.
// A FIFO that nothing reads yet is waited for, as the shell's '>' waits.
TEST_F(Cli, AFifoWhoseReaderLeavesEndsTheProgramAsAFilter)
{
    const std::string script = "mkfifo p; head -c 10 p >f & \"$Q\" generate popup-page --set url=" +
                               std::string(100000, 'w') + " -o p; status=$?; wait; rm p; exit $status";
    struct Case {
        bool ignoreSigpipe;
        int status;
        std::string err;
    };
    const Case cases[] = {
        {false, 128 + SIGPIPE, ""},
        {true, 1, "quorvex-cli: Cannot write file \"" + (Work() / "p").string() + "\". Broken pipe.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ignoreSigpipe ? "SIGPIPE ignored" : "SIGPIPE as the shell hands it over");
        const Result result = Run({}, {.ignoreSigpipe = c.ignoreSigpipe, .shell = script});
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.err, c.err);
        EXPECT_EQ(Read(Work() / "f"), CoreText("popup-page").substr(0, 10));
        EXPECT_EQ(NamesIn(Work()), std::set<std::string>{"f"});
        fs::remove(Work() / "f");
    }
}

// -o into a sticky folder that everyone may write, where another user planted a link to a
// file of the user's: refused as the shell's '>' is refused there, the file untouched.
TEST_F(Cli, APlantedLinkIsRefusedAsTheKernelRefusesIt)
{
    const std::optional<Account> other = SecondUser();
    if (!other)
        GTEST_SKIP() << "needs root: a second user plants the link";
    const fs::path shared = Work() / "shared", mine = Work() / "mine.html";
    fs::create_directory(shared);
    fs::permissions(shared, fs::perms(01777));
    std::ofstream(mine) << "mine";
    fs::create_symlink(mine, shared / "a.html");
    ASSERT_EQ(lchown((shared / "a.html").c_str(), other->uid, other->gid), 0);
    const Result result = Run({"generate", "popup-page", "-o", "shared/a.html"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err,
              "quorvex-cli: Cannot create file \"" + (shared / "a.html").string() + "\". Permission denied.\n");
    EXPECT_EQ(Read(mine), "mine");
    EXPECT_TRUE(fs::is_symlink(shared / "a.html"));
    EXPECT_EQ(NamesIn(shared), std::set<std::string>{"a.html"});
}

#endif

}  // namespace
}  // namespace quorvex::test
