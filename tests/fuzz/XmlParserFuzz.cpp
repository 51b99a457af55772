// Fuzzes the text reader, the XML parser and the property-spreadsheet reader. The
// first byte picks the reader and the encoding; the rest is the file, written into
// a private folder that the archive layer has mounted.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/app/core/TextUtils.h"
#include "engine/resources/PropertiesParser.h"
#include "engine/resources/StringTable.h"
#include "engine/resources/UTFReader.h"
#include "engine/resources/XMLParser.h"
#include "FuzzFolder.h"

namespace {

const char* kName = "fuzz.xml";

const std::filesystem::path& Folder()
{
    static const std::filesystem::path folder = FuzzSupport::MountNewFolder();
    return folder;
}

void ReadCharacters(int encoding)
{
    Engine::PakFile file = Engine::PakOpen(kName);
    Engine::UTFReader reader(file, encoding);
    reader.ReadAll();
    wchar_t c;
    bool invalid = false;
    int steps = 0;
    // An unknown encoding leaves `invalid` as it was: clear it before each read.
    while ((reader.ReadChar(c, invalid) || invalid) && ++steps < 1 << 20)
        invalid = false;
    reader.Seek(0, 0);
    reader.SkipPast(std::wstring(L"-->"));
    reader.Close();
    Engine::PakClose(file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t mode = data[0];
    FuzzSupport::WriteInput(Folder() / kName, data + 1, size - 1);
    switch (mode % 4) {
    case 0: {
        Engine::StringTable table;
        Engine::SetStringTable(&table);
        Engine::PropertiesParser parser(table);
        parser.ParsePropertiesFile(kName);
        for (const char* key : {"A", "B", "COMMON_TITLE"})
            table.GetString(key);
        Engine::SetStringTable(nullptr);
        break;
    }
    case 1:
    case 2: {
        Engine::XMLParser parser;
        if (!parser.OpenFile(kName, mode & 8 ? 1 : 2, mode & 16))
            break;
        parser.SetIgnoreAttributes(mode % 4 == 2);
        Engine::XMLElement element;
        int nodes = 0;
        while (parser.NextElement(element) && ++nodes < 1 << 20) {
            const char* value;
            element.GetAttribute("id", &value);
            if (element.mType == Engine::XMLElement::kStartTag && (nodes & 7) == 3)
                parser.SkipElement(element);
        }
        parser.GetCurrentLineNum();
        break;
    }
    default:
        ReadCharacters((mode >> 2) % 7);
        break;
    }
    return 0;
}
