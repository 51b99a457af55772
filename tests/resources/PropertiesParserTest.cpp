/*
 * Checks that PropertiesParser fills a StringTable from an XML file written as props.xml into the
 * fixture's pak, and that StringTable lookups resolve keys and references. Two layouts fill the
 * table: a spreadsheet Workbook whose rows give a key cell then a value cell, and a Dataroot list
 * whose rows hold Id and String elements. Load parses with a fresh parser bound to mTable and
 * returns the error text, which names the problem, the line and the file. The fixture installs
 * mTable through SetStringTable after the base setup and clears it before the base teardown.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/app/core/TextUtils.h"
#include "engine/resources/PropertiesParser.h"
#include "engine/resources/StringTable.h"
#include "tests/resources/ArchiveFixtures.h"

using namespace Engine;

namespace {

class PropertiesParserTest : public ArchiveFixtures::PakTest {
protected:
    void SetUp() override
    {
        PakTest::SetUp();
        SetStringTable(&mTable);
    }
    void TearDown() override
    {
        SetStringTable(nullptr);
        PakTest::TearDown();
    }

    // Parses the document as "props.xml"; the parser's error text (empty on success).
    std::string Load(const std::string& document, bool* ok = nullptr)
    {
        WriteFile("props.xml", document);
        PropertiesParser parser(mTable);
        const bool result = parser.ParsePropertiesFile("props.xml");
        if (ok)
            *ok = result;
        // The check runs inside every load, so each test also verifies that success and an empty
        // error text always go together.
        EXPECT_EQ(result, parser.GetErrorText().empty());
        return parser.GetErrorText();
    }

    // GetString returns the key itself for an unknown key and expands $(NAME) references, as the
    // lookup tests below show.
    std::wstring Text(const std::string& key) { return mTable.GetString(key); }

    // One table per test, shared by every parser Load creates and by Text, so entries from earlier
    // loads in the same test remain.
    StringTable mTable;
};

std::string Row(const std::string& cells)
{
    return "<Row>" + cells + "</Row>\n";
}
std::string Cell(const std::string& text)
{
    return "<Cell ss:StyleID=\"s1\"><Data ss:Type=\"String\">" + text + "</Data></Cell>";
}
std::string Workbook(const std::string& rows)
{
    // The rows are wrapped in sections the parser must pass over: document properties, styles, a
    // column width and worksheet options. Only row cells reach the table.
    return "<?xml version=\"1.0\"?>\n<Workbook xmlns=\"urn:x\">\n"
           "<DocumentProperties><Author>Nobody</Author></DocumentProperties>\n"
           "<Styles><Style ss:ID=\"s1\"><Font ss:Bold=\"1\"/></Style></Styles>\n"
           "<Worksheet ss:Name=\"One\"><Table><Column ss:Width=\"20\"/>\n" +
           rows + "</Table><WorksheetOptions><Selected/></WorksheetOptions></Worksheet>\n</Workbook>\n";
}

}  // namespace

TEST_F(PropertiesParserTest, WorkbookRowsFillTheTable)
{
    const std::string rows = Row(Cell("TITLE") + Cell("  Mireveil &amp; Co.  ")) +
                             Row(Cell("ONE_CELL")) +
                             Row(Cell("THREE") + Cell("second") + Cell("third")) +
                             Row(Cell("") + Cell("no key")) +
                             Row("<Cell/>" + Cell("empty key")) +
                             Row("<Cell><Data>FIRST</Data><Data>LAST</Data></Cell><Cell>" "<Data>v</Data></Cell>") +
                             Row("<Cell><Comment>c</Comment></Cell>" + Cell("commented")) +
                             Row(Cell("UNICODE") + Cell("\xC3\xA9t\xC3\xA9 \xE2\x82\xAC"));
    EXPECT_EQ(Load(Workbook(rows)), "");
    // The entity is decoded and the leading spaces dropped, while the trailing spaces stay.
    EXPECT_EQ(Text("TITLE"), L"Mireveil & Co.  ");
    // A row with a key and no value cell stores an empty string, and cells after the second are
    // ignored.
    EXPECT_EQ(Text("ONE_CELL"), L"");
    EXPECT_EQ(Text("THREE"), L"second");
    // With two Data elements in one cell, the last one is the key.
    EXPECT_EQ(Text("LAST"), L"v");
    EXPECT_EQ(Text("UNICODE"), L"\u00e9t\u00e9 \u20ac");
    // The count is 5 because rows with an empty key cell, a cell without Data, or a first cell
    // holding only a comment add nothing.
    EXPECT_EQ(mTable.GetCount(), 5u);
}

TEST_F(PropertiesParserTest, EveryWorksheetIsReadTheLaterWinning)
{
    const std::string document =
        "<Workbook><Worksheet><Table>" + Row(Cell("K") + Cell("first")) + Row(Cell("A") + Cell("a")) +
        "</Table></Worksheet><Worksheet><Table>" + Row(Cell("K") + Cell("second")) +
        "</Table><Table>" + Row(Cell("B") + Cell("b")) + "</Table></Worksheet></Workbook>";
    EXPECT_EQ(Load(document), "");
    // K is set in both worksheets and the later value replaces the earlier one; B comes from a
    // second Table in the same worksheet.
    EXPECT_EQ(Text("K"), L"second");
    EXPECT_EQ(Text("A"), L"a");
    EXPECT_EQ(Text("B"), L"b");
}

TEST_F(PropertiesParserTest, RecordListLayout)
{
    // Id and String may come in either order within a row, and a row without String stores an
    // empty value.
    EXPECT_EQ(Load("<Dataroot>\n<Row><Id>URL_RATE_MY_APP</Id><String>https://example.invalid/rate</String></Row>\n"
                   "<Row><String>before</String><Id>SWAPPED</Id></Row>\n<Row><Id>EMPTY</Id></Row>\n</Dataroot>"),
              "");
    EXPECT_EQ(Text("URL_RATE_MY_APP"), L"https://example.invalid/rate");
    EXPECT_EQ(Text("SWAPPED"), L"before");
    EXPECT_EQ(Text("EMPTY"), L"");
}

TEST_F(PropertiesParserTest, Utf16SpreadsheetByItsMarkIsNotMistakenForSuccess)
{
    // Markup is scanned byte-wise; a UTF-16 file cannot be read, but it must not
    // crash or report a success with entries it never read.
    std::string utf16 = ArchiveFixtures::Bytes({0xFF, 0xFE});
    // Each character becomes its byte then a zero byte, the little-endian 16-bit form that follows
    // the FF FE mark.
    for (char c : std::string("<Dataroot><Row><Id>K</Id></Row></Dataroot>")) {
        utf16.push_back(c);
        utf16.push_back(0);
    }
    bool ok = true;
    Load(utf16, &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(mTable.GetCount(), 0u);
}

TEST_F(PropertiesParserTest, ErrorsNameTheProblemTheLineAndTheFile)
{
    struct Case {
        std::string document;
        std::string error;
    };
    // After the prefix come the problem, quoting the offending tag or text, then the line, counted
    // from 1 and raised at each newline. Malformed markup and an open Styles or Dataroot tag with
    // nothing after it give an empty problem. Input cut off inside workbook rows, or after an
    // element inside Styles, gives Unexpected End Of Document.
    const Case cases[] = {
        {"<Foo/>", "PropertiesParser::Invalid Section 'Foo' on Line 1 in File 'props.xml'"},
        {"<Workbook>stray</Workbook>", "PropertiesParser::Element Not Expected 'stray' on Line 1 in File 'props.xml'"},
        {"<Workbook><Worksheet><Table><Row><Cell><Data>a<Font>b</Font></Data></Cell></Row></Table></Worksheet>"
         "</Workbook>",
         "PropertiesParser::Unexpected Section: 'Font' on Line 1 in File 'props.xml'"},
        {"<Dataroot>\n<Row><Id>K</Id></Row>\n<Other/></Dataroot>",
         "PropertiesParser::Invalid Section 'Other' on Line 3 in File 'props.xml'"},
        {"<Dataroot><Row><Id>K</Id><Extra/></Row></Dataroot>",
         "PropertiesParser::Invalid Section 'Extra' on Line 1 in File 'props.xml'"},
        {"<Dataroot><Row>text</Row></Dataroot>",
         "PropertiesParser::Unexpected Element: 'text' on Line 1 in File 'props.xml'"},
        {"<Dataroot><Row><Id>K</Id></Row>\n<Row><Id>K2</Id></Row></Dataroot",
         "PropertiesParser:: on Line 2 in File 'props.xml'"},
        {"<Workbook>\n<!-- unterminated", "PropertiesParser:: on Line 2 in File 'props.xml'"},
        // Cut short inside a section.
        {"<Workbook><Worksheet><Table>\n<Row><Cell><Data>K</Data></Cell></Row>\n",
         "PropertiesParser::Unexpected End Of Document on Line 3 in File 'props.xml'"},
        {"<Workbook><Worksheet><Styles><Style/>\n",
         "PropertiesParser::Unexpected End Of Document on Line 2 in File 'props.xml'"},
        {"<Workbook><Worksheet><Styles>\n", "PropertiesParser:: on Line 2 in File 'props.xml'"},
        {"<Dataroot>", "PropertiesParser:: on Line 1 in File 'props.xml'"},
    };
    for (const Case& c : cases) {
        bool ok = true;
        EXPECT_EQ(Load(c.document, &ok), c.error) << c.document;
        EXPECT_FALSE(ok);
    }
}

TEST_F(PropertiesParserTest, EntriesBeforeAnErrorStayAndOnlyTheFirstErrorCounts)
{
    // Only the first error, the stray text 'x', is reported, not the later Bad or More tags. KEPT,
    // stored before it, stays in the table.
    EXPECT_EQ(Load("<Dataroot><Row><Id>KEPT</Id><String>yes</String></Row><Row>x</Row><Bad/></Dataroot><More/>"),
              "PropertiesParser::Unexpected Element: 'x' on Line 1 in File 'props.xml'");
    EXPECT_EQ(Text("KEPT"), L"yes");
}

TEST_F(PropertiesParserTest, AMissingFileFailsWithLineOneAndNoFile)
{
    PropertiesParser parser(mTable);
    EXPECT_FALSE(parser.ParsePropertiesFile("properties/none.xml"));
    EXPECT_EQ(parser.GetErrorText(), "PropertiesParser:: on Line 1");
}

TEST_F(PropertiesParserTest, LookupsOfUndefinedAndEmptyKeys)
{
    std::wstring out = L"untouched";
    // An empty key counts as undefined and leaves out unchanged, while GetString for it returns an
    // empty string.
    EXPECT_FALSE(mTable.LookupString("", out));
    EXPECT_EQ(out, L"untouched");
    EXPECT_EQ(Text(""), L"");
    // For an unknown non-empty key, LookupString fails yet writes the key, converted from UTF-8 to
    // wide, into out.
    EXPECT_FALSE(mTable.LookupString("NO_SUCH_\xC3\xA9", out));
    EXPECT_EQ(out, L"NO_SUCH_\u00e9");
    EXPECT_EQ(Text("NO_SUCH_KEY"), L"NO_SUCH_KEY");
    EXPECT_EQ(Text("NO_SUCH_KEY"), L"NO_SUCH_KEY");
    EXPECT_EQ(mTable.GetCount(), 0u);
}

TEST_F(PropertiesParserTest, ReferencesExpandOnceAtTheFirstLookup)
{
    mTable.SetString("NAME", L"Igor");
    mTable.SetString("GREETING", L"Hello $(NAME), $(NAME)! $(UNKNOWN)");
    mTable.SetString("SELF", L"[$(SELF)]");
    // Every occurrence of a known reference is replaced, while an unknown one stays as written.
    EXPECT_EQ(Text("GREETING"), L"Hello Igor, Igor! $(UNKNOWN)");

    // The expanded text is stored at the first lookup, so a later NAME does not reach GREETING
    // until GREETING itself is set again.
    mTable.SetString("NAME", L"Vlad");
    EXPECT_EQ(Text("GREETING"), L"Hello Igor, Igor! $(UNKNOWN)");  // already resolved
    mTable.SetString("GREETING", L"Bye $(NAME)");
    EXPECT_EQ(Text("GREETING"), L"Bye Vlad");

    // A self reference expands one level: [$(SELF)] becomes [[$(SELF)]] at the first lookup, and
    // the stored result is not expanded again.
    EXPECT_EQ(Text("SELF"), L"[[$(SELF)]]");
    EXPECT_EQ(Text("SELF"), L"[[$(SELF)]]");
}

// The archive the build packs from data/Game_en.
TEST_F(PropertiesParserTest, BuiltLanguageArchiveFillsTheTable)
{
    const std::filesystem::path pak = std::filesystem::path(MV_BINARY_DIR) / "game" / "Game_en.pak";
    if (!std::filesystem::exists(pak))
        GTEST_SKIP() << pak << " is not built";
    ASSERT_TRUE(PakMount(pak.c_str(), nullptr, false));
    ASSERT_TRUE(PakExists("properties/localized/Text.xml"));
    PropertiesParser parser(mTable);
    // PakExists was checked with slashes but the parse is given backslashes, so the file lookup
    // has to accept either separator.
    EXPECT_TRUE(parser.ParsePropertiesFile("properties\\localized\\Text.xml")) << parser.GetErrorText();
    EXPECT_EQ(Text("COMMON_TITLE"), L"Mireveil");
    EXPECT_EQ(Text("COMMON_FULL_TITLE"), L"Mireveil & Co.");
}
