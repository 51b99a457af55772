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
    while (!mFailed && mParser->NextElement(element)) {
        if (element.mType == XMLElement::kStartTag) {
            bool ok;
            if (element.HasName("Dataroot"))
                ok = ReadDataroot(element);
            else if (element.HasName("Workbook"))
                ok = ReadWorkbook(element);
            else
                ok = Fail("Invalid Section '" + NodeName(element) + "'");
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
    if (mParser->SkipElement(element))
        return true;
    if (!mParser->HasFailed())
        Fail("Unexpected End Of Document");
    return false;
}

bool PropertiesParser::ReadWorkbook(XMLElement& element)
{
    while (NextInSection(element)) {
        switch (element.mType) {
        case XMLElement::kStartTag:
            if (!(element.HasName("Worksheet") ? ReadWorksheet(element) : SkipToEndTag(element)))
                return false;
            break;
        case XMLElement::kText:
            return Fail("Element Not Expected '" + NodeName(element) + "'");
        case XMLElement::kEndTag:
            return true;
        }
    }
    return false;
}

bool PropertiesParser::ReadWorksheet(XMLElement& element)
{
    while (NextInSection(element)) {
        switch (element.mType) {
        case XMLElement::kStartTag:
            if (!(element.HasName("Table") ? ReadTable(element) : SkipToEndTag(element)))
                return false;
            break;
        case XMLElement::kText:
            return Fail("Element Not Expected '" + NodeName(element) + "'");
        case XMLElement::kEndTag:
            return true;
        }
    }
    return false;
}

bool PropertiesParser::ReadTable(XMLElement& element)
{
    std::wstring key;
    std::wstring value;
    while (NextInSection(element)) {
        switch (element.mType) {
        case XMLElement::kStartTag:
            if (element.HasName("Row")) {
                if (!ReadRow(element, key, value))
                    return false;
                if (!key.empty())
                    mTable.SetString(WideToUtf8(key), value);
                key.clear();
                value.clear();
            } else if (!SkipToEndTag(element)) {
                return false;
            }
            break;
        case XMLElement::kText:
            return Fail("Element Not Expected '" + NodeName(element) + "'");
        case XMLElement::kEndTag:
            return true;
        }
    }
    return false;
}

bool PropertiesParser::ReadRow(XMLElement& element, std::wstring& key, std::wstring& value)
{
    key.clear();
    value.clear();
    int cell = 0;
    while (NextInSection(element)) {
        switch (element.mType) {
        case XMLElement::kStartTag:
            if (element.HasName("Cell")) {
                bool ok;
                if (cell == 0)
                    ok = ReadCell(element, key);
                else if (cell == 1)
                    ok = ReadCell(element, value);
                else
                    ok = SkipToEndTag(element);
                if (!ok)
                    return false;
                ++cell;
            } else if (!SkipToEndTag(element)) {
                return false;
            }
            break;
        case XMLElement::kText:
            return Fail("Element Not Expected '" + NodeName(element) + "'");
        case XMLElement::kEndTag:
            return true;
        }
    }
    return false;
}

bool PropertiesParser::ReadCell(XMLElement& element, std::wstring& text)
{
    while (NextInSection(element)) {
        switch (element.mType) {
        case XMLElement::kStartTag:
            if (!(element.HasName("Data") ? ReadTextData(element, text) : SkipToEndTag(element)))
                return false;
            break;
        case XMLElement::kText:
            return Fail("Element Not Expected '" + NodeName(element) + "'");
        case XMLElement::kEndTag:
            return true;
        }
    }
    return false;
}

bool PropertiesParser::ReadDataroot(XMLElement& element)
{
    std::wstring key;
    std::wstring value;
    while (NextInSection(element)) {
        switch (element.mType) {
        case XMLElement::kStartTag:
            if (!element.HasName("Row"))
                return Fail("Invalid Section '" + NodeName(element) + "'");
            if (!ReadRecordRow(element, key, value))
                return false;
            mTable.SetString(WideToUtf8(key), value);
            break;
        case XMLElement::kText:
            return Fail("Element Not Expected '" + NodeName(element) + "'");
        case XMLElement::kEndTag:
            return true;
        }
    }
    return false;
}

bool PropertiesParser::ReadRecordRow(XMLElement& element, std::wstring& key, std::wstring& value)
{
    key.clear();
    value.clear();
    while (NextInSection(element)) {
        switch (element.mType) {
        case XMLElement::kStartTag:
            if (element.HasName("Id")) {
                if (!ReadTextData(element, key))
                    return false;
            } else if (element.HasName("String")) {
                if (!ReadTextData(element, value))
                    return false;
            } else {
                return Fail("Invalid Section '" + NodeName(element) + "'");
            }
            break;
        case XMLElement::kText:
            return Fail("Unexpected Element: '" + NodeName(element) + "'");
        case XMLElement::kEndTag:
            return true;
        }
    }
    return false;
}

bool PropertiesParser::ReadTextData(XMLElement& element, std::wstring& text)
{
    text.clear();
    while (NextInSection(element)) {
        switch (element.mType) {
        case XMLElement::kText:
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
