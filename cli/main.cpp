// quorvex-cli: makes the same snippets as the window program, for scripts and site builds.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "CliMain.h"
#include "Failure.h"
#include "Fields.h"
#include "SourceLines.h"
#include "TextFile.h"
#include "Unit3.h"

namespace {

using namespace quorvex;

// A usage error found after parsing: reported like CLI11's own, before anything is written.
struct UsageError {
    std::string text;
};

const Feature& FeatureOrThrow(const std::string& key)
{
    if (const Feature* feature = FeatureKeyed(key))
        return *feature;
    throw UsageError{"unknown feature \"" + key + "\"; 'quorvex-cli list' shows the features"};
}

std::string_view KindName(FieldKind kind)
{
    switch (kind) {
    case FieldKind::Integer: return "integer";
    case FieldKind::Choice: return "choice";
    case FieldKind::Text: break;
    }
    return "text";
}

const Feature* ReaderOf(Field field)
{
    for (const Feature& feature : Catalogue())
        for (Field read : FieldsReadBy(feature))
            if (read == field)
                return &feature;
    return nullptr;
}

void List()
{
    for (const Feature& feature : Catalogue())
        std::cout << feature.key << '\t' << feature.name << '\n';
}

void PrintFields(const std::string& featureKey)
{
    std::vector<Field> fields;
    if (featureKey.empty()) {
        for (const FieldInfo& info : FieldTable())
            fields.push_back(info.field);
    } else {
        fields = FieldsReadBy(FeatureOrThrow(featureKey));
        std::sort(fields.begin(), fields.end());
    }
    for (Field field : fields) {
        const FieldInfo& info = Info(field);
        std::cout << info.name << '\t' << info.alias << '\t' << ReaderOf(field)->key << '\t'
                  << KindName(info.kind) << '\t' << info.initial << '\t' << info.role << '\n';
    }
}

// Resolves "--set NAME=VALUE" for one feature: NAME is a field's own name or its alias.
void Assign(FieldSet& values, const Feature& feature, const std::string& setting)
{
    const std::size_t equals = setting.find('=');
    if (equals == std::string::npos)
        throw UsageError{"--set needs FIELD=VALUE, got \"" + setting + "\""};
    const std::string name = setting.substr(0, equals);
    const std::vector<Field> readable = FieldsReadBy(feature);

    for (Field field : readable) {
        if (Info(field).name == name || Info(field).alias == name) {
            values.Set(field, std::string_view(setting).substr(equals + 1));
            return;
        }
    }
    if (FieldNamed(name))
        throw UsageError{"feature \"" + std::string(feature.key) + "\" does not read the field " + name};
    throw UsageError{"unknown field \"" + name + "\" for feature \"" + std::string(feature.key) +
                     "\"; 'quorvex-cli fields " + std::string(feature.key) + "' shows its fields"};
}

// The path as the user will recognise it in a message: made absolute where that is possible
// (not for an empty name, nor when the current folder is gone).
std::string FullPath(const std::string& path)
{
    if (path.empty())
        return path;
    // UTF-8 both ways: Windows would read plain strings in its ANSI code page.
    std::error_code error;
    const std::filesystem::path full =
        std::filesystem::absolute(std::filesystem::path(std::u8string(path.begin(), path.end())), error);
    if (error)
        return path;
    const std::u8string utf8 = full.u8string();
    return std::string(utf8.begin(), utf8.end());
}

bool IsCommand(CLI::App& app, std::string_view name)
{
    for (const CLI::App* command : app.get_subcommands({}))
        if (command->get_name() == name)
            return true;
    return false;
}

// output is null for standard output; an empty file name is a file that cannot be created.
void Generate(const std::string& featureKey, const std::vector<std::string>& settings, const std::string* output)
{
    const Feature& feature = FeatureOrThrow(featureKey);
    FieldSet values;
    for (const std::string& setting : settings)
        Assign(values, feature, setting);

    LineBuffer lines;
    feature.write(values, lines);
    if (!output)
        std::fwrite(lines.Text().data(), 1, lines.Text().size(), stdout);
    else
        WriteTextFile(FullPath(*output), lines.Text());
}

// Standard output as it ends: the stream keeps the error of any write that failed (a large
// block is written at once and leaves nothing for the flush to find), so one check here covers
// every command, --help and --version too. A reader that went away counts like a full disk.
bool OutputComplete()
{
    std::cout.flush();
    const bool flushed = std::fflush(stdout) == 0;
    return flushed && !std::ferror(stdout) && std::cout.good();
}

// The command line's work; main then checks that all it wrote reached standard output.
int Run(int argc, char** argv)
{
    CLI::App app{"Quorvex: ready-to-paste HTML and JavaScript snippets for your own web pages.", "quorvex-cli"};
    app.set_version_flag("--version", "quorvex-cli (Quorvex) " QUORVEX_VERSION);
    app.require_subcommand(1);

    CLI::App* list = app.add_subcommand("list", "List the ten features: key, a tab, name");

    std::string fieldsFeature;
    CLI::App* fields = app.add_subcommand(
        "fields", "List the input fields (all, or those FEATURE reads): name, alias, feature, kind, initial value, role");
    fields->add_option("FEATURE", fieldsFeature, "A feature key from 'list'");

    std::string feature;
    std::vector<std::string> settings;
    std::string output;
    CLI::App* generate = app.add_subcommand("generate", "Write a feature's snippet, lines ending in CR LF");
    generate->add_option("FEATURE", feature, "A feature key from 'list'")->required();
    generate->add_option("--set", settings, "Give a field a value; FIELD is its name (Edit12) or alias (url)")
        ->type_name("FIELD=VALUE")
        ->allow_extra_args(false);
    CLI::Option* outputOption =
        generate->add_option("-o,--output", output, "Write the snippet to FILE instead of standard output")
            ->type_name("FILE");

    try {
        // Anything in the command's place that is not a command, rather than CLI11's
        // "A subcommand is required".
        if (argc > 1 && argv[1][0] != '-' && !IsCommand(app, argv[1]))
            throw UsageError{"unknown command \"" + std::string(argv[1]) + "\"; run with --help for the commands"};
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Usage errors all exit with 2 and carry the program's name, as its own do; --help
        // and --version exit with 0.
        if (e.get_exit_code() != 0)
            std::cerr << "quorvex-cli: ";
        return app.exit(e) == 0 ? 0 : 2;
    } catch (const UsageError& e) {
        std::cerr << "quorvex-cli: " << e.text << '\n';
        return 2;
    }

    try {
        if (*list)
            List();
        else if (*fields)
            PrintFields(fieldsFeature);
        else if (*generate)
            Generate(feature, settings, outputOption->count() ? &output : nullptr);
    } catch (const UsageError& e) {
        std::cerr << "quorvex-cli: " << e.text << '\n';
        return 2;
    } catch (const Failure& e) {
        std::cerr << "quorvex-cli: " << ShownText(e.what()) << '\n';
        return 1;
    }
    return 0;
}

}  // namespace

int CliMain(int argc, char** argv)
{
    const int status = Run(argc, argv);
    if (!OutputComplete()) {
        std::cerr << "quorvex-cli: " << ShownText("Stream write error") << '\n';
        return 1;
    }
    return status;
}
