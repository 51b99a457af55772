// The parser's fast paths: the attribute container's order, and the block-wise
// scanners on names, values and text longer than one block, with stray zero bytes
// and multi-byte characters across block edges.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/resources/XMLParser.h"
#include "tests/resources/ArchiveFixtures.h"

using namespace Engine;

namespace {

class XMLParserScanTest : public ArchiveFixtures::PakTest {
protected:
    void TearDown() override
    {
        mParser.reset();
        PakTest::TearDown();
    }

    XMLParser& Parse(const std::string& document, int encoding = UTFReader::kSingleByte)
    {
        WriteFile("doc.xml", document);
        mParser = std::make_unique<XMLParser>();
        EXPECT_TRUE(mParser->OpenFile("doc.xml", encoding, true));
        return *mParser;
    }

    std::unique_ptr<XMLParser> mParser;
};

}  // namespace

TEST_F(XMLParserScanTest, AttributesIterateInNameOrder)
{
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    const auto pairs = [](const XMLElement& element) {
        Pairs out;
        for (const auto& [name, value] : element.GetAttributes())
            out.emplace_back(name, value);
        return out;
    };
    XMLParser& parser = Parse("<a zeta='1' Beta='2' alpha='3' beta='4' _='5'/>");
    XMLElement folded;
    ASSERT_TRUE(parser.NextElement(folded));
    EXPECT_EQ(pairs(folded), (Pairs{{"_", "5"}, {"alpha", "3"}, {"Beta", "2"}, {"zeta", "1"}}));

    XMLElement exact(false);
    for (const char* name : {"b", "B", "a", "ab", "A"})
        exact.SetAttribute(name, name);
    exact.SetAttribute("a", "again");
    EXPECT_EQ(pairs(exact), (Pairs{{"A", "A"}, {"B", "B"}, {"a", "again"}, {"ab", "ab"}, {"b", "b"}}));
}

TEST_F(XMLParserScanTest, LongRunsAndStrayZeroBytes)
{
    // Names, values and text longer than the scanners' blocks, zero bytes inside
    // them and multi-byte characters across block edges.
    const std::string name(40, 'n');
    const std::string value(35, 'v');
    const std::string run(20, 't');
    const std::string document = "<" + name + " k" + std::string(1, '\0') + "ey='" + value + std::string(1, '\0') +
                                 "w' other=\"" + value + "\">" + run + "\xC3\xA9" + run + "&amp;" + run +
                                 std::string(1, '\0') + run + "</" + name + ">";
    XMLParser& parser = Parse(document, UTFReader::kUtf8);
    XMLElement element;
    ASSERT_TRUE(parser.NextElement(element));
    EXPECT_EQ(element.mName, name);
    const char* text = nullptr;
    ASSERT_TRUE(element.GetAttribute("k", &text));  // the name ends at the zero byte
    EXPECT_EQ(std::string(text), value);            // and so does the value
    ASSERT_TRUE(element.GetAttribute("other", &text));
    EXPECT_EQ(std::string(text), value);
    ASSERT_TRUE(parser.NextElement(element));
    const std::wstring wideRun(run.begin(), run.end());
    EXPECT_EQ(element.mText, wideRun + L"\u00e9" + wideRun + L"&" + wideRun + L'\0' + wideRun);
    ASSERT_TRUE(parser.NextElement(element));
    EXPECT_EQ(element.mName, name);
    EXPECT_FALSE(parser.NextElement(element));
    EXPECT_FALSE(parser.HasFailed());

    // Single bytes: every byte above 0x7F is widened by sign extension.
    XMLParser& single = Parse("<t>" + run + "\xE9\x80" + run + "</t>");
    ASSERT_TRUE(single.NextElement(element));
    ASSERT_TRUE(single.NextElement(element));
    EXPECT_EQ(element.mText, wideRun + wchar_t(0xFFE9) + wchar_t(0xFF80) + wideRun);
}
