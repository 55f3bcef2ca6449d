// quorvex-cli: makes the same snippets as the window program, for scripts and site builds.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "CliMain.h"
#include "Compatibility.h"
#include "Failure.h"
#include "Fields.h"
#include "Output.h"
#include "Signals.h"
#include "SourceLines.h"
#include "TextFile.h"
#include "Unit3.h"

namespace {

using namespace quorvex;
using cli::StandardOutput;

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

// With browsers, a third column: what the feature does in current browsers, as measured.
void List(std::ostream& out, bool browsers)
{
    for (const Feature& feature : Catalogue()) {
        out << feature.key << '\t' << feature.name;
        if (browsers)
            out << '\t' << BrowserResultText(feature.key);
        out << '\n';
    }
}

void PrintFields(std::ostream& out, const std::string& featureKey)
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
        out << info.name << '\t' << info.alias << '\t' << ReaderOf(field)->key << '\t'
            << KindName(info.kind) << '\t' << info.initial << '\t' << info.role << '\n';
    }
}

// A spin field holds a 32-bit integer: a text it cannot hold would give the snippet a 0 that
// no one typed.
void CheckSpinNumber(Field field, std::string_view value)
{
    const FieldInfo& info = Info(field);
    if (info.kind != FieldKind::Integer || SpinNumber(value))
        return;
    throw UsageError{"the field " + std::string(info.name) + " (" + std::string(info.alias) +
                     ") takes a whole number from -2147483648 to 2147483647, in decimal or in hexadecimal after "
                     "$ or 0x, or nothing; got \"" + std::string(value) + "\""};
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
            const std::string_view value = std::string_view(setting).substr(equals + 1);
            CheckSpinNumber(field, value);
            values.Set(field, value);
            return;
        }
    }
    if (FieldNamed(name))
        throw UsageError{"feature \"" + std::string(feature.key) + "\" does not read the field " + name};
    throw UsageError{"unknown field \"" + name + "\" for feature \"" + std::string(feature.key) +
                     "\"; 'quorvex-cli fields " + std::string(feature.key) + "' shows its fields"};
}

bool IsCommand(CLI::App& app, std::string_view name)
{
    for (const CLI::App* command : app.get_subcommands({}))
        if (command->get_name() == name)
            return true;
    return false;
}

// An empty file name is a file that cannot be created.
void Generate(const std::string& featureKey, const std::vector<std::string>& settings, const std::string& output,
              StandardOutput& out)
{
    const Feature& feature = FeatureOrThrow(featureKey);
    FieldSet values;
    for (const std::string& setting : settings)
        Assign(values, feature, setting);

    LineBuffer lines;
    feature.write(values, lines);
    cli::WriteOutput(output, lines.Text(), out);
}

// The options that take a value, each with the long name that takes it after '='.
constexpr std::pair<std::string_view, std::string_view> kOptionsWithValue[] = {
    {"-o", "--output"},
    {"--output", "--output"},
    {"--set", "--set"},
};

// Splits the arguments at the first "--" that ends the options: what follows it is never an
// option. CLI11 alone would hand it back to the command line above a command whose arguments
// are all given, which then acts on options there ("-- --version"). A "--" right after an
// option that takes a value is that value, as getopt has it ("-o --" names the file "--"): it
// is joined to the option, since CLI11 would take it for the end of the options.
std::vector<std::string> ArgumentsAfterMark(std::vector<std::string>& arguments)
{
    for (std::size_t at = 1; at < arguments.size(); ++at) {
        if (arguments[at] == "--") {
            std::vector<std::string> after(arguments.begin() + std::ptrdiff_t(at) + 1, arguments.end());
            arguments.resize(at);
            return after;
        }
        const auto* option = std::find_if(std::begin(kOptionsWithValue), std::end(kOptionsWithValue),
                                          [&](const auto& known) { return known.first == arguments[at]; });
        if (option != std::end(kOptionsWithValue) && at + 1 < arguments.size() && arguments[at + 1] == "--") {
            arguments[at] = std::string(option->second) + "=--";
            arguments.erase(arguments.begin() + std::ptrdiff_t(at) + 1);
        }
    }
    return {};
}

// Gives the arguments after "--" to the command's FEATURE when it has none yet; any other is
// one too many, reported as CLI11 reports extra arguments.
void TakeArgumentsAfterMark(std::vector<std::string> after, CLI::App* command, CLI::Option* featureOption,
                            std::string& feature)
{
    if (!after.empty() && featureOption && featureOption->count() == 0) {
        feature = after.front();
        featureOption->add_result(feature);
        after.erase(after.begin());
    }
    if (!after.empty()) {
        std::reverse(after.begin(), after.end());  // CLI11 lists them in the order it keeps them
        throw CLI::ExtrasError(command ? command->get_name() : "", after);
    }
}

// The command line's work, its standard output collected in out.
int Run(int argc, char** argv, StandardOutput& out)
{
    std::vector<std::string> arguments(argv, argv + argc);
    const std::vector<std::string> afterMark = ArgumentsAfterMark(arguments);

    CLI::App app{"Quorvex: ready-to-paste HTML and JavaScript snippets for your own web pages.", "quorvex-cli"};
    app.set_version_flag("--version", "quorvex-cli (Quorvex) " QUORVEX_VERSION);
    app.require_subcommand(1);

    CLI::App* list = app.add_subcommand("list", "List the ten features: key, a tab, name");
    bool listBrowsers = false;
    list->add_flag("--browsers", listBrowsers,
                   "Add a tab and what the feature does in current browsers, as the browser tests measured it");

    std::string fieldsFeature;
    CLI::App* fields = app.add_subcommand(
        "fields", "List the input fields (all, or those FEATURE reads): name, alias, feature, kind, initial value, role");
    CLI::Option* fieldsFeatureOption = fields->add_option("FEATURE", fieldsFeature, "A feature key from 'list'");

    std::string feature;
    std::vector<std::string> settings;
    std::string output = "-";
    CLI::App* generate = app.add_subcommand("generate", "Write a feature's snippet, lines ending in CR LF");
    // Required, though checked here: the feature may follow "--".
    CLI::Option* featureOption = generate->add_option("FEATURE", feature, "A feature key from 'list' (required)");
    generate->add_option("--set", settings, "Give a field a value; FIELD is its name (Edit12) or alias (url)")
        ->type_name("FIELD=VALUE")
        ->allow_extra_args(false);
    generate->add_option("-o,--output", output, "Write the snippet to FILE instead of standard output ('-')")
        ->type_name("FILE");

    try {
        // Anything in the command's place that is not a command, rather than CLI11's
        // "A subcommand is required".
        if (argc > 1 && argv[1][0] != '-' && !IsCommand(app, argv[1]))
            throw UsageError{"unknown command \"" + std::string(argv[1]) + "\"; run with --help for the commands"};
        std::reverse(arguments.begin(), arguments.end());  // CLI11 takes them last first
        arguments.pop_back();                               // the program's name
        app.parse(arguments);
        if (*generate)
            TakeArgumentsAfterMark(afterMark, generate, featureOption, feature);
        else if (*fields)
            TakeArgumentsAfterMark(afterMark, fields, fieldsFeatureOption, fieldsFeature);
        else
            TakeArgumentsAfterMark(afterMark, list, nullptr, feature);
        if (*generate && featureOption->count() == 0)
            throw CLI::RequiredError(featureOption->get_name());
    } catch (const CLI::ParseError& e) {
        // Usage errors all exit with 2 and carry the program's name, as its own do; --help
        // and --version exit with 0.
        if (e.get_exit_code() != 0)
            std::cerr << "quorvex-cli: ";
        return app.exit(e, out.Stream(), std::cerr) == 0 ? 0 : 2;
    } catch (const UsageError& e) {
        std::cerr << "quorvex-cli: " << e.text << '\n';
        return 2;
    }

    try {
        if (*list)
            List(out.Stream(), listBrowsers);
        else if (*fields)
            PrintFields(out.Stream(), fieldsFeature);
        else if (*generate)
            Generate(feature, settings, output, out);
    } catch (const UsageError& e) {
        std::cerr << "quorvex-cli: " << e.text << '\n';
        return 2;
    } catch (const FileFailure& e) {
        cli::EndAsAFilterOnBrokenPipe(e.error);
        std::cerr << "quorvex-cli: " << cli::FailureText(e) << '\n';
        return 1;
    } catch (const Failure& e) {
        std::cerr << "quorvex-cli: " << cli::FailureText(e) << '\n';
        return 1;
    }
    return 0;
}

int RunAndFlush(int argc, char** argv)
{
    StandardOutput out;
    const int status = Run(argc, argv, out);
    // A full disk, or a reader that went away where SIGPIPE was ignored from the start (else
    // it ends the program as it ends any filter).
    if (int error = 0; !out.Flush(error)) {
        cli::EndAsAFilterOnBrokenPipe(error);
        std::cerr << "quorvex-cli: " << cli::StandardOutputFailureText(error) << '\n';
        return 1;
    }
    return status;
}

}  // namespace

int CliMain(int argc, char** argv)
{
    cli::SetSignals();
    return cli::FinalStatus(RunAndFlush(argc, argv));
}
