// quorvex-cli from the outside: its exit status, standard output, standard error and files.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "Fields.h"
#include "SourceLines.h"
#include "Unit3.h"

namespace quorvex::test {
namespace {

namespace fs = std::filesystem;
using enum Field;

std::string Read(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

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

class Cli : public testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "quorvex-cli-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        fs::create_directory(dir_ / "work");
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    // Runs the program in the folder "work" of the test's own temporary folder.
    Result Run(const std::vector<std::string>& args, const std::string& stdoutPath = {}) const
    {
        const fs::path out = stdoutPath.empty() ? dir_ / "stdout" : fs::path(stdoutPath);
        const fs::path err = dir_ / "stderr";
        std::vector<char*> argv{const_cast<char*>(QUORVEX_CLI)};
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);

        const pid_t child = fork();
        if (child == 0) {
            const int in = open("/dev/null", O_RDONLY);
            const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (in < 0 || o < 0 || e < 0 || dup2(in, 0) < 0 || dup2(o, 1) < 0 || dup2(e, 2) < 0 ||
                chdir((dir_ / "work").c_str()) != 0)
                _exit(127);
            execv(QUORVEX_CLI, argv.data());
            _exit(127);
        }
        Result result;
        int status = 0;
        if (child < 0 || waitpid(child, &status, 0) != child) {
            ADD_FAILURE() << "cannot run " << QUORVEX_CLI;
            return result;
        }
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (stdoutPath.empty())
            result.out = Read(out);
        result.err = Read(err);
        return result;
    }

    fs::path Work() const { return dir_ / "work"; }

    fs::path dir_;
};

std::string CoreText(std::string_view key, const std::vector<std::pair<Field, std::string>>& settings = {})
{
    FieldSet values;
    for (const auto& [field, text] : settings)
        values.Set(field, text);
    LineBuffer lines;
    FeatureKeyed(key)->write(values, lines);
    return lines.TextForm();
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
        {"full device", {"generate", "popup-page", "-o", "/dev/full"}, "Stream write error."},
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

TEST_F(Cli, FullStandardOutputIsAStreamWriteError)
{
    const Result result = Run({"generate", "language"}, "/dev/full");
    EXPECT_NE(result.status, 0);
    EXPECT_NE(result.status, -1);
    EXPECT_NE(result.err.find("Stream write error.\n"), std::string::npos) << result.err;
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
