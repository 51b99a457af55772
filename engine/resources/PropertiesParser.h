#pragma once
// Reads one property spreadsheet into the string table. Two layouts are accepted
// (element names compared byte for byte; attributes are not read):
//   workbook:    Workbook > Worksheet > Table > Row > Cell > Data, the first cell's
//                text the key, the second's the value;
//   record list: Dataroot > Row > Id and String.
// Errors are recorded as text with the line and file ("PropertiesParser::..."); the
// first error wins and ends the reading. Entries stored before it stay.

#include <functional>
#include <memory>
#include <string>

namespace Engine {

class StringTable;
class XMLElement;
class XMLParser;

class PropertiesParser {
public:
    explicit PropertiesParser(StringTable& table);
    virtual ~PropertiesParser();
    PropertiesParser(const PropertiesParser&) = delete;
    PropertiesParser& operator=(const PropertiesParser&) = delete;

    // True exactly when no error was recorded.
    bool ParsePropertiesFile(const std::string& path);
    const std::string& GetErrorText() const { return mErrorText; }

private:
    void ReadDocument();
    bool ReadWorkbook(XMLElement& element);
    bool ReadWorksheet(XMLElement& element);
    bool ReadTable(XMLElement& element);
    bool ReadRow(XMLElement& element, std::wstring& key, std::wstring& value);
    bool ReadCell(XMLElement& element, std::wstring& text);
    bool ReadDataroot(XMLElement& element);
    bool ReadRecordRow(XMLElement& element, std::wstring& key, std::wstring& value);
    bool ReadTextData(XMLElement& element, std::wstring& text);
    bool SkipToEndTag(const XMLElement& element);
    // Walks the children of the section just opened: each start tag goes to
    // `onStartTag`, the section's end tag ends the walk with success, and text in
    // between fails with `textError` followed by the text.
    bool ReadSection(XMLElement& element, const std::function<bool(XMLElement&)>& onStartTag,
                     const char* textError = "Element Not Expected '");
    // The next node inside a section; false (recorded as an error unless the XML
    // parser failed) when the document ends first.
    bool NextInSection(XMLElement& element);
    bool Fail(const std::string& message);
    // What the messages show for a node: its name, or for text the text itself.
    static std::string NodeName(const XMLElement& element);

    StringTable& mTable;
    std::unique_ptr<XMLParser> mParser;
    std::string mErrorText;
    bool mFailed = false;
};

}  // namespace Engine
