// The catalogue of features, the field table and the built-in addresses.
#include <gtest/gtest.h>

#include <set>

#include "Addresses.h"
#include "SnippetFixture.h"
#include "SourceLines.h"

namespace quorvex::test {
namespace {

using enum Field;

// Compares the program's feature catalogue, field table and built-in addresses with a separate
// copy of what they should hold. ExpectedCatalogue supplies the rows for the first three tests,
// two of which pair it with Catalogue() by position, so a feature that is added, moved or renamed
// must be changed in both places. The tests on aliases and readers need no such copy: they walk
// Catalogue() and FieldTable() and check that the two fit together. Split and
// IsReservedExampleHost take each address apart for the last test.
struct CatalogueRow {
    std::string_view key;
    std::string_view name;
    Writer write;
    std::size_t lines;
    std::string_view firstLine;
    std::vector<Field> reads;  // in order of first use
};

const std::vector<CatalogueRow>& ExpectedCatalogue()
{
    // Built on the first call and kept until the program ends, so the returned reference and
    // references to its rows stay valid.
    static const std::vector<CatalogueRow> kRows{
        {"break-frames", "Break Frames", WriteBreakFrames, 15, "<!-- ONE STEP TO INSTALL BREAK FRAMES:", {}},
        {"bookmark-us", "Bookmark Us", WriteBookmarkUs, 29, "<!-- ONE STEP TO INSTALL BOOKMARK US:", {Edit1, Edit2}},
        {"email-this-page", "Email This Page", WriteEmailThisPage, 40, "<!-- TWO STEPS TO INSTALL EMAIL THIS PAGE:", {}},
        {"set-homepage", "Set Homepage Link", WriteSetHomepage, 36, "<!-- ONE STEP TO INSTALL SET HOMEPAGE LINK:", {Edit3}},
        {"logo-branding", "Logo Branding", WriteLogoBranding, 65, "<!-- THREE STEPS TO INSTALL LOGO BRANDING:",
         {SpinEdit1, SpinEdit2, Edit5, Edit4, Edit6}},
        {"frameless-popup", "Frameless Popup", WriteFramelessPopup, 70, "<!-- THREE STEPS TO INSTALL FRAMELESS POPUP:",
         {Edit8, Edit9, Edit7, ComboBox1}},
        {"browser-entry", "Browser-Specific Entry", WriteBrowserEntry, 21,
         "<!-- ONE STEP TO INSTALL BROWSER-SPECIFIC ENTRY:", {Edit10, Edit11}},
        {"language", "Language", WriteLanguage, 31, "<!-- ONE STEP TO INSTALL LANGUAGE:", {}},
        {"metasearch", "Tarsio metasearch", WriteMetasearch, 9, "<!-- ONE STEP TO INSTALL TARSIO METASEARCH:", {}},
        {"popup-page", "Popup Page", WritePopupPage, 24, "<!-- TWO STEPS TO INSTALL POPUP PAGE:",
         {Edit12, Edit15, Edit14, Edit13}},
    };
    return kRows;
}

TEST(Catalogue, HoldsTheTenFeaturesInMenuOrder)
{
    const auto catalogue = Catalogue();
    // Must hold before the loop, which uses one index for both lists.
    ASSERT_EQ(catalogue.size(), ExpectedCatalogue().size());
    for (std::size_t i = 0; i < catalogue.size(); ++i) {
        const CatalogueRow& expected = ExpectedCatalogue()[i];
        SCOPED_TRACE(expected.key);
        EXPECT_EQ(catalogue[i].key, expected.key);
        EXPECT_EQ(catalogue[i].name, expected.name);
        EXPECT_EQ(catalogue[i].write, expected.write);
        // Compares addresses, not contents: the lookup must hand out the catalogue's own entry.
        // That also needs Catalogue() to return a view, since copied features would lie elsewhere.
        EXPECT_EQ(FeatureKeyed(expected.key), &catalogue[i]);
    }
}

TEST(Catalogue, EachWriterGivesItsLineCountAndFirstLine)
{
    for (const CatalogueRow& expected : ExpectedCatalogue()) {
        SCOPED_TRACE(expected.key);
        LineBuffer lines;
        // A default FieldSet holds the initial values, so the expected counts are those of a
        // snippet whose fields nobody has changed.
        expected.write(FieldSet{}, lines);
        // A wrong count ends the whole test here, so Line(0) is not asked of a buffer that may be
        // empty, and the features after this one go unchecked.
        ASSERT_EQ(lines.Count(), expected.lines);
        EXPECT_EQ(lines.Line(0), expected.firstLine);
    }
}

TEST(Catalogue, FieldsReadByFollowTheOrderOfFirstUse)
{
    for (std::size_t i = 0; i < ExpectedCatalogue().size(); ++i) {
        const CatalogueRow& expected = ExpectedCatalogue()[i];
        SCOPED_TRACE(expected.key);
        // Order counts in this comparison: logo-branding must report Edit5 before Edit4, although
        // the field table has Edit4 first.
        EXPECT_EQ(FieldsReadBy(Catalogue()[i]), expected.reads);
    }
}

TEST(Catalogue, UnknownKeysFindNothing)
{
    // Near misses of popup-page: its first word, its display name, other case, a blank at either
    // end and an underscore. The lookup must match the key exactly, without trimming or folding
    // case.
    for (std::string_view key : {"", "popup", "Popup Page", "POPUP-PAGE", "popup-page ", " popup-page", "popup_page"})
        EXPECT_EQ(FeatureKeyed(key), nullptr) << '"' << key << '"';
}

// A feature's aliases name its fields on the command line, so they must not clash.
TEST(Catalogue, AliasesAreUniqueWithinAFeature)
{
    for (const Feature& feature : Catalogue()) {
        std::set<std::string_view> aliases;
        for (Field field : FieldsReadBy(feature)) {
            EXPECT_FALSE(Info(field).alias.empty());
            // The second member of insert's result is false when the set already held the alias,
            // which is how a clash shows.
            EXPECT_TRUE(aliases.insert(Info(field).alias).second) << feature.key << ": " << Info(field).alias;
            EXPECT_FALSE(FieldNamed(Info(field).alias)) << "alias shadows a field name";
        }
    }
}

TEST(Catalogue, EveryFieldIsReadByExactlyOneFeature)
{
    // A multiset keeps repeats, so a count of 0 means a field no feature reads and 2 a field read
    // twice. The expected lists agree with this: 2 + 1 + 5 + 4 + 2 + 4 makes the table's 18
    // fields.
    std::multiset<Field> readers;
    for (const Feature& feature : Catalogue())
        for (Field field : FieldsReadBy(feature))
            readers.insert(field);
    for (const FieldInfo& info : FieldTable())
        EXPECT_EQ(readers.count(info.field), 1u) << info.name;
}

TEST(FieldTable, NamesKindsAndInitialValues)
{
    const std::string site(SiteAddress);
    const std::string logoSite(LogoSiteAddress);
    struct Row {
        std::string_view name;
        FieldKind kind;
        // Owns its text, because some rows join an address and a path into a temporary string that
        // a view would outlive.
        std::string initial;
    };
    const Row rows[] = {
        {"Edit1", FieldKind::Text, site},
        {"Edit2", FieldKind::Text, "My cool site"},
        {"Edit3", FieldKind::Text, site},
        {"Edit4", FieldKind::Text, "Click here for current specials"},
        {"Edit5", FieldKind::Text, logoSite + "/specials/"},
        {"Edit6", FieldKind::Text, logoSite + "/logo.jpg"},
        {"SpinEdit1", FieldKind::Integer, "235"},
        {"SpinEdit2", FieldKind::Integer, "19"},
        {"Edit7", FieldKind::Text, site},
        {"Edit8", FieldKind::Text, "500"},
        {"Edit9", FieldKind::Text, "600"},
        {"ComboBox1", FieldKind::Choice, "true"},
        {"Edit10", FieldKind::Text, site + "/ie.html"},
        {"Edit11", FieldKind::Text, site + "/netscape.html"},
        {"Edit12", FieldKind::Text, site + "/popup.html"},
        {"Edit13", FieldKind::Text, "5"},
        {"Edit14", FieldKind::Text, "500"},
        {"Edit15", FieldKind::Text, "500"},
    };
    ASSERT_EQ(std::size(rows), FieldTable().size());
    const FieldSet initial;
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const FieldInfo& info = FieldTable()[i];
        SCOPED_TRACE(rows[i].name);
        // The table's order is the enumeration's order: SpinEdit1, at index 6, must be Field(6).
        // Moving a row or an enumerator alone breaks this.
        EXPECT_EQ(info.field, Field(i));
        // Info must return the table's own entry, not a copy.
        EXPECT_EQ(&Info(Field(i)), &info);
        EXPECT_EQ(info.name, rows[i].name);
        EXPECT_EQ(info.kind, rows[i].kind);
        EXPECT_EQ(info.initial, rows[i].initial);
        EXPECT_EQ(initial.Text(info.field), rows[i].initial);
        EXPECT_EQ(FieldNamed(rows[i].name), info.field);
    }
    EXPECT_EQ(initial.Integer(SpinEdit1), 235);
    EXPECT_EQ(initial.Integer(SpinEdit2), 19);
}

TEST(FieldTable, FieldNamedKnowsOnlyTheControlNames)
{
    // Numbers just outside each control's range, a name with a trailing blank and words that are
    // no field's name.
    for (std::string_view name : {"", "Edit0", "Edit16", "SpinEdit3", "ComboBox2", "url", "Edit1 ", "Memo1"})
        EXPECT_FALSE(FieldNamed(name)) << '"' << name << '"';
}

TEST(FieldSet, SetChangesOnlyThatField)
{
    FieldSet values;
    // An empty text is a value like any other and must not bring back the initial "5".
    values.Set(Edit13, "");
    values.Set(SpinEdit2, "$10");
    for (const FieldInfo& info : FieldTable()) {
        if (info.field == Edit13)
            EXPECT_EQ(values.Text(info.field), "");
        else if (info.field == SpinEdit2)
            EXPECT_EQ(values.Text(info.field), "$10");
        else
            EXPECT_EQ(values.Text(info.field), info.initial) << info.name;
    }
    // Text gives back "$10" as it was set, while Integer reads the dollar sign as the mark of a
    // hexadecimal number, so 10 becomes 16.
    EXPECT_EQ(values.Integer(SpinEdit2), 16);
}

struct AddressParts {
    std::string_view scheme, host, path;
};

AddressParts Split(std::string_view address)
{
    const std::size_t colon = address.find("://");
    // Without "://" all three parts stay empty, so the scheme check in the address test fails.
    if (colon == std::string_view::npos)
        return {};
    const std::string_view rest = address.substr(colon + 3);
    const std::size_t slash = rest.find('/');
    return {address.substr(0, colon), rest.substr(0, slash),
            slash == std::string_view::npos ? std::string_view{} : rest.substr(slash)};
}

// Names that can never lead to somebody's real site.
bool IsReservedExampleHost(std::string_view host)
{
    for (std::string_view domain : {"example.com", "example.net", "example.org"})
        if (host == domain ||
            (host.ends_with(domain) && host.size() > domain.size() && host[host.size() - domain.size() - 1] == '.'))
            return true;
    // The leading dot keeps "mytest" from passing as ".test", and the size check refuses the bare
    // ending.
    for (std::string_view tld : {".example", ".test", ".invalid"})
        if (host.ends_with(tld) && host.size() > tld.size())
            return true;
    return false;
}

TEST(Addresses, UseHttpReservedHostsAndTheRequiredPaths)
{
    struct Row {
        std::string_view name, address, path;
    };
    const Row rows[] = {
        {"SiteAddress", SiteAddress, ""},
        {"LogoSiteAddress", LogoSiteAddress, ""},
        {"FormMailEndpoint", FormMailEndpoint, "/mail.pl"},
        {"MetasearchScriptAddress", MetasearchScriptAddress, "/includes/xyz.js"},
        {"ExampleDomainAddress", ExampleDomainAddress, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const AddressParts parts = Split(row.address);
        EXPECT_EQ(parts.scheme, "http");
        EXPECT_TRUE(IsReservedExampleHost(parts.host)) << parts.host;
        EXPECT_EQ(parts.path, row.path);
    }
    // Both addresses have the same expected path in the rows above, so this alone tells them
    // apart.
    EXPECT_NE(SiteAddress, LogoSiteAddress);
}

}  // namespace
}  // namespace quorvex::test
