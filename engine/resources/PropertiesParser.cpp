/*
 * Reads a property spreadsheet through an XMLParser that exists only for the length of one
 * ParsePropertiesFile call. ReadDocument sends each top-level start tag to the reader for its
 * layout, and each reader walks its children through ReadSection, passing nested start tags to the
 * next reader down. Unknown elements in the workbook layout are skipped whole, while the
 * record-list layout refuses them. Every error goes through Fail, and mFailed then stops every
 * loop, so the first message recorded is the one kept.
 */
#include "engine/resources/PropertiesParser.h"

#include "engine/app/core/StringUtils.h"
#include "engine/resources/StringTable.h"
#include "engine/resources/XMLParser.h"

namespace Engine {

PropertiesParser::PropertiesParser(StringTable& table) : mTable(table) {}

PropertiesParser::~PropertiesParser() = default;

bool PropertiesParser::ParsePropertiesFile(const std::string& path)
{
    mParser = std::make_unique<XMLParser>();
    // If the file does not open, no section is read, and the call then fails only when the XML
    // parser itself reports the failure.
    if (mParser->OpenFile(path, UTFReader::kUtf8Bom, false)) {
        mParser->SetIgnoreAttributes(true);
        ReadDocument();
    }
    // The XML parser adds no text of its own: only the line and file parts.
    if (mParser->HasFailed())
        Fail(std::string());
    mParser.reset();
    return !mFailed;
}

void PropertiesParser::ReadDocument()
{
    XMLElement element;
    // Top-level end tags are passed over; only start tags and text decide anything here.
    while (!mFailed && mParser->NextElement(element)) {
        if (element.mType == XMLElement::kStartTag) {
            bool ok;
            if (element.HasName("Dataroot"))
                ok = ReadDataroot(element);
            else if (element.HasName("Workbook"))
                ok = ReadWorkbook(element);
            else
                ok = Fail("Invalid Section '" + NodeName(element) + "'");
            // A false result from a section reader means an error is already recorded, either
            // through Fail or inside the XML parser.
            if (!ok)
                return;
        } else if (element.mType == XMLElement::kText) {
            Fail("Element Not Expected '" + NodeName(element) + "'");
            return;
        }
    }
}

bool PropertiesParser::NextInSection(XMLElement& element)
{
    if (mParser->NextElement(element))
        return true;
    // A document that ends inside a section is cut short: an error, not a success.
    if (!mParser->HasFailed())
        Fail("Unexpected End Of Document");
    return false;
}

bool PropertiesParser::SkipToEndTag(const XMLElement& element)
{
    // SkipElement consumes everything up to the element's matching end tag, so a skipped element's
    // contents are never seen by any reader.
    if (mParser->SkipElement(element))
        return true;
    if (!mParser->HasFailed())
        Fail("Unexpected End Of Document");
    return false;
}

bool PropertiesParser::ReadSection(XMLElement& element, const std::function<bool(XMLElement&)>& onStartTag,
                                   const char* textError)
{
    // The first end tag met here belongs to this section, because every nested start tag is
    // consumed in full by `onStartTag` before the walk continues.
    while (NextInSection(element)) {
        switch (element.mType) {
        case XMLElement::kStartTag:
            if (!onStartTag(element))
                return false;
            break;
        case XMLElement::kText:
            return Fail(textError + NodeName(element) + "'");
        case XMLElement::kEndTag:
            return true;
        }
    }
    // The loop ends only when NextInSection failed, and that failure is already recorded.
    return false;
}

bool PropertiesParser::ReadWorkbook(XMLElement& element)
{
    return ReadSection(element, [this](XMLElement& child) {
        return child.HasName("Worksheet") ? ReadWorksheet(child) : SkipToEndTag(child);
    });
}

bool PropertiesParser::ReadWorksheet(XMLElement& element)
{
    return ReadSection(element, [this](XMLElement& child) {
        return child.HasName("Table") ? ReadTable(child) : SkipToEndTag(child);
    });
}

bool PropertiesParser::ReadTable(XMLElement& element)
{
    // Declared outside the callback so that one pair of strings serves every row; ReadRow clears
    // both strings before each row.
    std::wstring key;
    std::wstring value;
    return ReadSection(element, [&](XMLElement& child) {
        if (!child.HasName("Row"))
            return SkipToEndTag(child);
        if (!ReadRow(child, key, value))
            return false;
        // A row whose first cell is missing or holds no Data text leaves the key empty and is not
        // stored.
        if (!key.empty())
            mTable.SetString(WideToUtf8(key), value);
        return true;
    });
}

bool PropertiesParser::ReadRow(XMLElement& element, std::wstring& key, std::wstring& value)
{
    key.clear();
    value.clear();
    int cell = 0;
    return ReadSection(element, [&](XMLElement& child) {
        if (!child.HasName("Cell"))
            return SkipToEndTag(child);
        // Cells are counted in document order: the first gives the key, the second the value, and
        // any after those are skipped.
        const int index = cell++;
        if (index == 0)
            return ReadCell(child, key);
        if (index == 1)
            return ReadCell(child, value);
        return SkipToEndTag(child);
    });
}

bool PropertiesParser::ReadCell(XMLElement& element, std::wstring& text)
{
    return ReadSection(element, [&](XMLElement& child) {
        return child.HasName("Data") ? ReadTextData(child, text) : SkipToEndTag(child);
    });
}

bool PropertiesParser::ReadDataroot(XMLElement& element)
{
    std::wstring key;
    std::wstring value;
    // This layout is strict: any child other than Row is an error, and a row is stored even when
    // its key is empty.
    return ReadSection(element, [&](XMLElement& child) {
        if (!child.HasName("Row"))
            return Fail("Invalid Section '" + NodeName(child) + "'");
        if (!ReadRecordRow(child, key, value))
            return false;
        mTable.SetString(WideToUtf8(key), value);
        return true;
    });
}

bool PropertiesParser::ReadRecordRow(XMLElement& element, std::wstring& key, std::wstring& value)
{
    key.clear();
    value.clear();
    // Id and String may come in either order; a repeated one replaces the earlier text, because
    // ReadTextData clears its string first.
    return ReadSection(
        element,
        [&](XMLElement& child) {
            if (child.HasName("Id"))
                return ReadTextData(child, key);
            if (child.HasName("String"))
                return ReadTextData(child, value);
            return Fail("Invalid Section '" + NodeName(child) + "'");
        },
        "Unexpected Element: '");
}

bool PropertiesParser::ReadTextData(XMLElement& element, std::wstring& text)
{
    text.clear();
    while (NextInSection(element)) {
        switch (element.mType) {
        case XMLElement::kText:
            // When several text nodes appear, the last one wins.
            text = element.mText;
            break;
        case XMLElement::kStartTag:
            return Fail("Unexpected Section: '" + NodeName(element) + "'");
        case XMLElement::kEndTag:
            return true;
        }
    }
    return false;
}

std::string PropertiesParser::NodeName(const XMLElement& element)
{
    if (element.mName)
        return element.mName;
    return WideToUtf8(element.mText);
}

bool PropertiesParser::Fail(const std::string& message)
{
    // Later errors change nothing: the first message stays, and the call only returns false.
    if (mFailed)
        return false;
    mFailed = true;
    const int line = mParser ? mParser->GetCurrentLineNum() : 1;
    mErrorText = StrFormat("PropertiesParser::%s on Line %d", message.c_str(), line);
    const std::string file = mParser ? mParser->GetFileName() : std::string();
    if (!file.empty())
        mErrorText += StrFormat(" in File '%s'", file.c_str());
    return false;
}

}  // namespace Engine
