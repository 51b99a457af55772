/*
 * Tests how the parser turns a document into a flat stream of start tags, end tags and text nodes.
 * It checks which nodes are skipped, how attributes are stored and looked up, how entities and
 * encodings decode, and how malformed or unreadable input fails. Each test writes doc.xml through
 * the archive fixture, opens a fresh parser on it and pulls nodes one at a time with NextElement.
 * After the stream ends, HasFailed tells a clean end from an error.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/core/StringUtils.h"
#include "engine/resources/XMLParser.h"
#include "tests/resources/ArchiveFixtures.h"

using namespace Engine;
using ArchiveFixtures::Bytes;
using ArchiveFixtures::ZipWriter;

namespace {

// Parse keeps only one parser alive, in mParser, so each test inspects the most recent document it
// parsed.
class XMLParserTest : public ArchiveFixtures::PakTest {
protected:
    // The parser's file goes before the archive library stops.
    void TearDown() override
    {
        mParser.reset();
        PakTest::TearDown();
    }

    // Writes the document and opens a new parser on it.
    XMLParser& Parse(const std::string& document, bool ignoreAttributes = false,
                     int encoding = UTFReader::kSingleByte, bool force = true)
    {
        WriteFile("doc.xml", document);
        // Assigning a new parser destroys the previous one, so a reference returned by an earlier
        // Parse call must not be used after the next call.
        mParser = std::make_unique<XMLParser>();
        // When force is false, OpenFile picks the encoding from a byte order mark, as in
        // TextDecodesWithTheFilesEncoding. EXPECT rather than ASSERT lets the test go on and
        // report node-level failures.
        EXPECT_TRUE(mParser->OpenFile("doc.xml", encoding, force));
        // The flag is set after opening but before the first NextElement, which is the call that
        // reads attributes.
        mParser->SetIgnoreAttributes(ignoreAttributes);
        return *mParser;
    }

    // Every node as "<name", "</name" or "'text'", up to the end or failure.
    std::vector<std::string> Nodes(XMLParser& parser)
    {
        std::vector<std::string> out;
        XMLElement element;
        // NextElement returns false both at the end and on failure, so callers check HasFailed
        // afterwards to tell the two apart.
        while (parser.NextElement(element)) {
            // Any node that is neither a start nor an end tag is shown as quoted text. WideToUtf8
            // lets non-ASCII text be compared against UTF-8 literals.
            if (element.mType == XMLElement::kStartTag)
                out.push_back(std::string("<") + element.mName);
            else if (element.mType == XMLElement::kEndTag)
                out.push_back(std::string("</") + element.mName);
            else
                out.push_back('\'' + WideToUtf8(element.mText) + '\'');
        }
        return out;
    }

    using List = std::vector<std::string>;
    std::unique_ptr<XMLParser> mParser;
};

}  // namespace

TEST_F(XMLParserTest, OnlyTextRightAfterAStartTagIsDelivered)
{
    XMLParser& parser = Parse("<p>a<b>x</b>c</p>");
    // Text after an end tag ("c") is dropped, while "a" and "x" follow start tags and are kept.
    EXPECT_EQ(Nodes(parser), (List{"<p", "'a'", "<b", "'x'", "</b", "</p"}));
    EXPECT_FALSE(parser.HasFailed());
}

TEST_F(XMLParserTest, DeclarationsCommentsAndInstructionsAreSkipped)
{
    XMLParser& parser = Parse(
        "<?xml version=\"1.0\"?>\n<!DOCTYPE x SYSTEM \"x.dtd\"> <!-- a comment -->\n"
        "<root><!-- inner --><?pi stuff?><a>  lead and trail  </a><![CDATA[<skipped>]]> -->\n"
        "<b>x<!--c-->y</b></root>");
    // Leading white space is trimmed but trailing white space stays. The CDATA section and the
    // stray "-->" vanish, and "y", which follows a comment rather than a start tag, is dropped.
    EXPECT_EQ(Nodes(parser), (List{"<root", "<a", "'lead and trail  '", "</a", "<b", "'x'", "</b", "</root"}));
    EXPECT_FALSE(parser.HasFailed());
}

TEST_F(XMLParserTest, SelfClosingTagsImplyTheirEndTag)
{
    for (const bool ignore : {false, true}) {
        SCOPED_TRACE(ignore ? "attributes ignored" : "attributes kept");
        // Both settings must give the same stream, including a line feed before the slash in
        // "<e\n/>".
        XMLParser& parser = Parse("<r><a/><b /><c x='1'/><d y=\"2\" z='3' /><e\n/></r>", ignore);
        EXPECT_EQ(Nodes(parser), (List{"<r", "<a", "</a", "<b", "</b", "<c", "</c", "<d", "</d", "<e", "</e", "</r"}));
        EXPECT_FALSE(parser.HasFailed());
    }
}

TEST_F(XMLParserTest, WhiteSpaceAloneMakesNoTextNode)
{
    EXPECT_EQ(Nodes(Parse("<a> \r\n\t </a>")), (List{"<a", "</a"}));
}

TEST_F(XMLParserTest, AttributesBothQuotesRawValuesFirstOneWins)
{
    XMLParser& parser = Parse(
        "<a Name = \"x &amp; y\" single='say \"hi\" > there'\r\n multi=\"l1\nl2\" ID=\"1\" id=\"2\" empty=''>t</a>");
    XMLElement element;
    ASSERT_TRUE(parser.NextElement(element));
    const char* value = nullptr;
    ASSERT_TRUE(element.GetAttribute("name", &value));
    EXPECT_STREQ(value, "x &amp; y");
    std::string copy;
    EXPECT_TRUE(element.GetAttributeString("SINGLE", &copy));
    EXPECT_EQ(copy, "say \"hi\" > there");
    EXPECT_TRUE(element.GetAttribute("multi", &copy));
    EXPECT_EQ(copy, "l1\nl2");
    EXPECT_TRUE(element.GetAttribute("id", &value));
    EXPECT_STREQ(value, "1");
    EXPECT_TRUE(element.GetAttribute("empty", &value));
    EXPECT_STREQ(value, "");
    // A lookup that misses leaves the output pointer as it was.
    value = "untouched";
    EXPECT_FALSE(element.GetAttribute("missing", &value));
    EXPECT_STREQ(value, "untouched");
    EXPECT_EQ(element.GetAttributes().size(), 5u);

    // Reusing the element for the text node clears the start tag's attributes.
    ASSERT_TRUE(parser.NextElement(element));
    EXPECT_EQ(element.mText, L"t");
    EXPECT_TRUE(element.GetAttributes().empty());
}

TEST_F(XMLParserTest, ExactCaseRecordsKeepBothSpellings)
{
    // With exact case, "ID" and "id" are separate keys. A later SetAttribute replaces the earlier
    // value, unlike the parser, which keeps the first.
    XMLElement exact(false);
    exact.SetAttribute("ID", "1");
    exact.SetAttribute("id", "2");
    exact.SetAttribute("id", "3");
    EXPECT_EQ(exact.GetAttributes().size(), 2u);
    const char* value = nullptr;
    EXPECT_TRUE(exact.GetAttribute("id", &value));
    EXPECT_STREQ(value, "3");
    EXPECT_FALSE(exact.GetAttribute("Id", &value));

    XMLElement folded;
    folded.SetAttribute("ID", "1");
    folded.SetAttribute("id", "2");
    EXPECT_EQ(folded.GetAttributes().size(), 1u);
    // A copy keeps case folding, so "Id" still finds the value stored by "id".
    XMLElement copy = folded;
    EXPECT_TRUE(copy.GetAttribute("Id", &value));
    EXPECT_STREQ(value, "2");
}

TEST_F(XMLParserTest, IgnoredAttributesAreScannedPast)
{
    XMLParser& parser = Parse("<a x='1' y=\"2\">t</a>", true);
    XMLElement element;
    ASSERT_TRUE(parser.NextElement(element));
    EXPECT_TRUE(element.HasName("a"));
    EXPECT_TRUE(element.GetAttributes().empty());
    EXPECT_EQ(Nodes(parser), (List{"'t'", "</a"}));
}

TEST_F(XMLParserTest, EntitiesDecodeInText)
{
    struct Case {
        const char* text;
        std::wstring decoded;
    };
    // "&#0x42;" gives 'B' while "&#x41;" gives a zero character. Unknown or wrongly cased names
    // such as "&bogus;" and "&AMP;" give nothing, "&nbsp;" gives a space and "&cr;" a line feed.
    // Of the numeric references in the fourth case, only 128512 yields a character. An unclosed
    // '&' drops the rest of the text.
    const Case cases[] = {
        {"&lt;&#65;&#0x42;&bogus;&nbsp;.", L"<AB ."},
        {"&quot;&apos;&amp;&gt;&cr;", L"\"'&>\n"},
        {"a&#x41;b", std::wstring(L"a") + L'\0' + L"b"},
        {"&#200000000000;&#-5;&#55296;&#128512;", L"\U0001F600"},
        {"keep&unclosed", L"keep"},
        {"&AMP;x", L"x"},
    };
    for (const Case& c : cases) {
        XMLParser& parser = Parse(std::string("<t>") + c.text + "</t>");
        XMLElement element;
        ASSERT_TRUE(parser.NextElement(element));
        ASSERT_TRUE(parser.NextElement(element));
        EXPECT_EQ(element.mType, XMLElement::kText) << c.text;
        EXPECT_EQ(element.mText, c.decoded) << c.text;
        ASSERT_TRUE(parser.NextElement(element));
        EXPECT_TRUE(element.HasName("t"));
    }
}

TEST_F(XMLParserTest, TextDecodesWithTheFilesEncoding)
{
    // UTF-8 chosen by its mark; a byte that does not decode is skipped.
    XMLParser& parser = Parse(Bytes({0xEF, 0xBB, 0xBF}) + "<t>\xC3\xA9t\xC3\xA9 \xFF\xE2\x82\xAC</t>", false,
                              UTFReader::kUtf8Bom, false);
    EXPECT_EQ(Nodes(parser), (List{"<t", "'\xC3\xA9t\xC3\xA9 \xE2\x82\xAC'", "</t"}));
    EXPECT_FALSE(parser.HasFailed());

    // Forced single bytes: E9 is widened by sign extension.
    XMLParser& single = Parse("<t>\xE9</t>", false, UTFReader::kSingleByte, true);
    XMLElement element;
    ASSERT_TRUE(single.NextElement(element));
    ASSERT_TRUE(single.NextElement(element));
    EXPECT_EQ(element.mText, std::wstring(1, wchar_t(0xFFE9)));

    // An unknown encoding decodes nothing: the text fails instead of looping.
    XMLParser& unknown = Parse("<t>x</t>", false, 9, true);
    EXPECT_EQ(Nodes(unknown), (List{"<t"}));
    EXPECT_TRUE(unknown.HasFailed());
}

TEST_F(XMLParserTest, SpacesAroundEqualsButNoTabBeforeIt)
{
    XMLParser& spaced = Parse("<a x = \"v\"/>");
    XMLElement element;
    ASSERT_TRUE(spaced.NextElement(element));
    const char* value = nullptr;
    EXPECT_TRUE(element.GetAttribute("x", &value));
    EXPECT_STREQ(value, "v");

    // Spaces around '=' are accepted, but a tab before it fails the tag.
    XMLParser& tabbed = Parse("<a x \t= \"v\"/>");
    EXPECT_FALSE(tabbed.NextElement(element));
    EXPECT_TRUE(tabbed.HasFailed());
}

TEST_F(XMLParserTest, SkipElementStopsAtTheFirstEndTagOfThatName)
{
    // SkipElement on the outer "s" stops at the inner "</s". The outer end tag is then delivered,
    // while "after" is dropped because it follows an end tag.
    XMLParser& parser = Parse("<a><s><s>inner</s>after</s><b/></a>");
    XMLElement element;
    ASSERT_TRUE(parser.NextElement(element));
    ASSERT_TRUE(parser.NextElement(element));
    ASSERT_TRUE(element.HasName("s"));
    EXPECT_TRUE(parser.SkipElement(element));
    EXPECT_EQ(Nodes(parser), (List{"</s", "<b", "</b", "</a"}));
    EXPECT_FALSE(parser.SkipElement(element));
    EXPECT_FALSE(parser.HasFailed());
}

TEST_F(XMLParserTest, LineNumbersCountLineFeeds)
{
    // The line feed that ends the name "b" becomes its terminator and still counts.
    XMLParser& parser = Parse("<a>\r\n<b\nkey='1'\n>\n\n<c x=1>");
    XMLElement element;
    while (parser.NextElement(element)) {
    }
    EXPECT_TRUE(parser.HasFailed());
    EXPECT_EQ(parser.GetCurrentLineNum(), 6);
    EXPECT_EQ(parser.GetFileName(), "doc.xml");
}

TEST_F(XMLParserTest, MissingOrUnreadableFilesFail)
{
    // A failed open leaves the file name empty and the line at 1.
    XMLParser missing;
    EXPECT_FALSE(missing.OpenFile("missing.xml", UTFReader::kUtf8, false));
    EXPECT_TRUE(missing.HasFailed());
    EXPECT_EQ(missing.GetFileName(), "");
    EXPECT_EQ(missing.GetCurrentLineNum(), 1);
    XMLElement element;
    EXPECT_FALSE(missing.NextElement(element));

    // An entry that cannot be inflated: not an empty document but an error.
    ZipWriter zip;
    zip.AddRaw("broken.xml", Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x12}), 8, 64);
    zip.Add("short.xml", "<a>x</a>", true, 4096);
    ASSERT_TRUE(MountZip(zip));
    // Neither archive entry opens, and each failure is recorded.
    for (const char* name : {"broken.xml", "short.xml"}) {
        XMLParser parser;
        EXPECT_FALSE(parser.OpenFile(name, UTFReader::kUtf8, false)) << name;
        EXPECT_TRUE(parser.HasFailed()) << name;
    }
}

// Every cut-off or malformed construct ends with an error, never with a read past
// the buffer (the sanitizers watch the reads).
TEST_F(XMLParserTest, MalformedInputFailsCleanly)
{
    struct Case {
        const char* text;
        bool failsWithAttributesIgnored;  // an ignored attribute is only scanned for '>'
    };
    const Case cases[] = {
        {"<", true},
        {"<a", true},
        {"<a ", true},
        {"<a/", true},
        {"<a x", true},
        {"<a x=", true},
        {"<a x='1'", true},
        {"<a x=\"1>text</a>", false},
        {"<a x='1\" y='2'>", true},
        {"<a x>", true},
        {"<a x y='1'>", true},
        {"<a x=1>", true},
        {"<a x='1' /", true},
        {"<a>text", true},
        {"<a>  \n", true},
        {"<a>&amp", true},
        {"<a></a", true},
        {"</", true},
        {"<!-- never closed", true},
        {"<!-- ends badly --->", true},
        {"<!DOCTYPE x>", true},
        {"<?xml version='1.0'", true},
        {"<a><?pi", true},
    };
    // Each case runs with attributes kept and ignored, using a fresh parser each time.
    for (const bool ignore : {false, true}) {
        for (const Case& c : cases) {
            XMLParser& parser = Parse(c.text, ignore);
            XMLElement element;
            int nodes = 0;
            while (parser.NextElement(element)) {
                // The cap of 10 nodes turns a parser that never stops returning true into a test
                // failure rather than a hang.
                ASSERT_LT(++nodes, 10) << c.text;
            }
            // With attributes ignored, the unclosed quote in "<a x=\"1>text</a>" goes unseen, so
            // that one case is not required to fail.
            if (!ignore || c.failsWithAttributesIgnored) {
                EXPECT_TRUE(parser.HasFailed()) << (ignore ? "ignored: " : "kept: ") << c.text;
            }
        }
    }
}

TEST_F(XMLParserTest, EmptyAndMarkupFreeDocumentsJustEnd)
{
    // Empty input, markup-free text, text after the root and a trailing comment all end quietly
    // with no error.
    for (const char* text : {"", "just text", "<a/>trailing text", "<a></a> <!-- c -->"}) {
        XMLParser& parser = Parse(text);
        XMLElement element;
        while (parser.NextElement(element)) {
        }
        EXPECT_FALSE(parser.HasFailed()) << text;
    }
}
