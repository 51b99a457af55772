#include "engine/resources/manager/SimpleFontLoader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cwchar>
#include <stdexcept>

#include "Renderer/Renderer/Image.h"
#include "engine/app/core/PathUtils.h"
#include "engine/app/core/StringUtils.h"
#include "engine/app/core/System.h"
#include "engine/resources/ImageLib.h"
#include "engine/resources/PakFile.h"
#include "engine/resources/UTFReader.h"
#include "engine/resources/manager/ResourceManager.h"

namespace Engine {

namespace {

// Why the picture of that name gives no pixels ("not found", or there but not
// readable); null when it reads. Looked up as the renderers look pictures up.
const char* PictureProblem(const std::string& name)
{
    std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    if (ReadImagePixels(name.c_str(), pixels, width, height, false)) {
        delete[] pixels;
        return nullptr;
    }
    if (PictureFileExists(name))
        return "the picture is damaged or in a format that can't be read";
    return "the picture was not found";
}

const char kParseError[] = "Failed to parse font file.";
const wchar_t kLayerStatement[] = L"CreateLayer               Main;";
const wchar_t kQuotes[] = L"'\")";

bool StartsWith(const std::wstring& text, const wchar_t* prefix)
{
    return text.compare(0, std::wcslen(prefix), prefix) == 0;
}

// Closes the descriptor file however the load ends.
class FileCloser {
public:
    explicit FileCloser(PakFile file) : mFile(file) {}
    ~FileCloser() { PakClose(mFile); }
    FileCloser(const FileCloser&) = delete;
    FileCloser& operator=(const FileCloser&) = delete;

private:
    PakFile mFile;
};

}  // namespace

SimpleFontLoader::SimpleFontLoader(SimpleFont* font) : mFont(font)
{
    if (!font)
        throw std::runtime_error("SimpleFontLoader require valid font instance.");
}

SimpleFontLoader::~SimpleFontLoader() = default;

void SimpleFontLoader::Fail()
{
    throw std::runtime_error(kParseError);
}

void SimpleFontLoader::Load(const std::string& path)
{
    PakFile file = PakOpen(path.c_str());
    if (!file) {
        mFont->mLoadProblem = PakExists(path.c_str()) ? "the file can't be read" : "the file was not found";
        throw std::runtime_error(StrFormat("Failed to open font file \"%s\".", path.c_str()));
    }
    FileCloser closer(file);
    mReader = std::make_shared<UTFReader>(file, UTFReader::kUtf8);
    mReader->ReadAll();
    // A descriptor without its layer statement names no image and none of the layer's
    // required settings.
    if (!ParseStatements(path))
        Fail();
    StoreResults();
}

// ---- Statements ---------------------------------------------------------------------------

bool SimpleFontLoader::ParseStatements(const std::string& path)
{
    UTFReader& reader = *mReader;
    // The bytes of one '(' in the file's encoding.
    const int encoding = reader.GetEncoding();
    const bool utf16 = encoding == UTFReader::kUtf16LeBom || encoding == UTFReader::kUtf16 ||
                       encoding == UTFReader::kUtf16BeBom;
    const int parenthesisBytes = utf16 ? 2 : 1;

    for (;;) {
        std::wstring text;
        wchar_t stop = 0;
        if (!reader.ReadUntilOneOf(text, stop, L"\n\r("))
            return false;
        if (text.empty())
            continue;
        // The statement reads its list from the '(' again.
        if (stop == L'(')
            reader.Seek(-parenthesisBytes, 1);

        if (StartsWith(text, L"Define CharList")) {
            ReadCharacters(1);
        } else if (StartsWith(text, L"Define KerningPairs")) {
            ReadCharacters(2);
        } else if (StartsWith(text, L"Define WidthList")) {
            ReadNumbers([this](std::size_t n, int value) {
                if (n < mCharList.size())
                    mCharList[n].mInfo.mAdvance = static_cast<int16_t>(value);
            });
        } else if (StartsWith(text, L"Define KerningValues")) {
            ReadNumbers([this](std::size_t n, int value) {
                if (n < mKerningList.size())
                    mKerningList[n].mValue = static_cast<int16_t>(value);
            });
        } else if (StartsWith(text, L"Define RectList")) {
            ReadGroups([this](std::size_t n, const int* values) {
                if (n >= mCharList.size())
                    return;
                SimpleFont::CharInfo& info = mCharList[n].mInfo;
                info.mX = static_cast<int16_t>(values[0]);
                info.mY = static_cast<int16_t>(values[1]);
                info.mWidth = static_cast<int16_t>(values[2]);
                info.mHeight = static_cast<int16_t>(values[3]);
            });
        } else if (StartsWith(text, L"Define OffsetList")) {
            ReadGroups([this](std::size_t n, const int* values) {
                if (n >= mCharList.size())
                    return;
                mCharList[n].mInfo.mOffsetX = static_cast<int16_t>(values[0]);
                mCharList[n].mInfo.mOffsetY = static_cast<int16_t>(values[1]);
            });
        } else if (StartsWith(text, kLayerStatement)) {
            ReadLayer(path);
            return true;
        } else {
            Fail();
        }
    }
}

void SimpleFontLoader::ReadCharacters(int perElement)
{
    UTFReader& reader = *mReader;
    if (!reader.SkipToChar(L'('))
        Fail();
    wchar_t found = 0;
    // The end of the data ends the list.
    bool more = reader.FindOneOf(kQuotes, found) && found != L')';
    while (more) {
        wchar_t characters[2] = {};
        for (int i = 0; i < perElement; ++i) {
            bool invalid = false;
            if (!reader.ReadChar(characters[i], invalid))
                Fail();
        }
        if (perElement == 1) {
            CharEntry entry;
            entry.mCode = characters[0];
            entry.mInfo.mCode = static_cast<int16_t>(static_cast<uint32_t>(characters[0]) & 0xFFFF);
            mCharList.push_back(entry);
        } else {
            mKerningList.push_back({characters[0], characters[1], 0});
        }
        // The closing quote, then the next element's opening one or the list's end.
        if (!reader.FindOneOf(kQuotes, found) || found == L')')
            Fail();
        more = reader.FindOneOf(kQuotes, found) && found != L')';
    }
    reader.SkipToChar(L'\n');
}

int SimpleFontLoader::ReadNumber(wchar_t& stop)
{
    std::wstring text;
    if (!mReader->ReadUntilOneOf(text, stop, L",)") || text.empty())
        Fail();
    const std::string narrow = WideToUtf8(text);
    int value = 0;
    if (!StringToInt(narrow.c_str(), static_cast<int>(narrow.size()), &value))
        Fail();
    // The records hold 16-bit values: a number that does not fit is out of range.
    if (value < INT16_MIN || value > INT16_MAX)
        Fail();
    return value;
}

template <class Store>
void SimpleFontLoader::ReadNumbers(Store store)
{
    if (!mReader->SkipToChar(L'('))
        Fail();
    wchar_t stop = 0;
    for (std::size_t n = 0; stop != L')'; ++n)
        store(n, ReadNumber(stop));
    mReader->SkipToChar(L'\n');
}

template <class Store>
void SimpleFontLoader::ReadGroups(Store store)
{
    UTFReader& reader = *mReader;
    if (!reader.SkipToChar(L'('))
        Fail();
    for (std::size_t n = 0;; ++n) {
        if (!reader.SkipToChar(L'('))
            Fail();
        int values[4] = {};
        wchar_t stop = 0;
        for (int i = 0; i < 4 && stop != L')'; ++i)
            values[i] = ReadNumber(stop);
        store(n, values);
        // Another group, or the list's end (also at the end of the data).
        wchar_t next = 0;
        if (!reader.FindOneOf(L",)", next) || next == L')')
            break;
    }
    reader.SkipToChar(L'\n');
}

// ---- The layer --------------------------------------------------------------------------------

void SimpleFontLoader::ReadLayer(const std::string& path)
{
    UTFReader& reader = *mReader;
    const int start = reader.GetPosition();

    std::wstring imageName;
    wchar_t stop = 0;
    if (!reader.SkipToChar(L'\'') || !reader.ReadUntilOneOf(imageName, stop, L"'"))
        Fail();

    // The text after "<key>", then "Main", up to the next ';'.
    auto setting = [&](const wchar_t* key, std::string& value) {
        reader.Seek(start, 0);
        std::wstring text;
        if (!reader.SkipPast(std::wstring(key)) || !reader.SkipPast(std::wstring(L"Main")) ||
            !reader.ReadUntilOneOf(text, stop, L";"))
            return false;
        value = WideToUtf8(text);
        return true;
    };
    auto intSetting = [&](const wchar_t* key, int32_t& out) {
        std::string value;
        int number = 0;
        if (!setting(key, value) || !StringToInt(value.c_str(), static_cast<int>(value.size()), &number))
            return false;
        out = number;
        return true;
    };

    if (!intSetting(L"LayerSetAscent", mFont->mAscent))
        Fail();
    if (!intSetting(L"LayerSetDescent", mFont->mDescent))
        mFont->mDescent = SimpleFont::kUnset;
    if (!intSetting(L"LayerSetPointSize", mFont->mPointSize))
        Fail();
    if (!intSetting(L"LayerSetLineHeight", mFont->mLineHeight))
        mFont->mLineHeight = SimpleFont::kUnset;
    std::string scaleText;
    float scale = 1.0f;
    // A scale that is no finite number counts as unreadable.
    if (!setting(L"LayerSetScale", scaleText) ||
        !StringToFloat(scaleText.c_str(), static_cast<int>(scaleText.size()), &scale) || !std::isfinite(scale))
        scale = 1.0f;
    mFont->mBaseScale = scale != 0.0f ? 1.0f / scale : 1.0f;

    // The image lies beside the descriptor, its name behind a '_'.
    const std::string folder = GetFileDir(path);
    const std::string file = "_" + WideToUtf8(imageName);
    const std::string imagePath = folder.empty() ? file : GetPathFrom(file, folder);
    std::shared_ptr<Image> image;
    if (std::shared_ptr<ResourceManager> manager = System::GetResourceManager())
        image = manager->GetImage(imagePath);
    if (!image || !image->IsLoaded())
        throw std::runtime_error(StrFormat("Couldn't load image \"%s\" in font \"%s\".", imagePath.c_str(),
                                           mFont->mName.c_str()));
    // The renderers answer "loaded" for a picture they could not read (the null
    // renderer keeps its 1 x 1 size, the device renderers stand in their small
    // missing-picture pattern). A glyph image too small for the glyphs is therefore
    // looked at once more: when its picture does not read, the font has no glyphs.
    if (!image->IsInAtlas() && !GlyphsFit(image->GetWidthInt(), image->GetHeightInt())) {
        if (const char* problem = PictureProblem(imagePath)) {
            mFont->mLoadProblem = problem;
            throw std::runtime_error(StrFormat("Couldn't load image \"%s\" in font \"%s\".", imagePath.c_str(),
                                               mFont->mName.c_str()));
        }
    }
    mFont->mImage = image;
}

bool SimpleFontLoader::GlyphsFit(int width, int height) const
{
    for (const CharEntry& entry : mCharList) {
        const SimpleFont::CharInfo& glyph = entry.mInfo;
        if (glyph.mX < 0 || glyph.mY < 0 || glyph.mX + glyph.mWidth > width || glyph.mY + glyph.mHeight > height)
            return false;
    }
    return true;
}

void SimpleFontLoader::StoreResults()
{
    // A code defined twice keeps its later record; codes above U+FFFF get no glyph.
    for (const CharEntry& entry : mCharList) {
        const uint32_t code = static_cast<uint32_t>(entry.mCode);
        if (code <= 0xFFFF)
            mFont->mChars[static_cast<uint16_t>(code)] = entry.mInfo;
    }
    for (const KerningEntry& entry : mKerningList) {
        const uint32_t first = static_cast<uint32_t>(entry.mFirst);
        const uint32_t second = static_cast<uint32_t>(entry.mSecond);
        if (first <= 0xFFFF && second <= 0xFFFF)
            mFont->mKerning[first | (second << 16)] = entry.mValue;
    }

    if (mFont->mLineHeight == SimpleFont::kUnset) {
        // Without characters there is nothing to derive the line height from.
        if (mCharList.empty())
            Fail();
        int tallest = INT32_MIN;
        for (const CharEntry& entry : mCharList)
            tallest = std::max(tallest, entry.mInfo.mOffsetY + entry.mInfo.mHeight);
        mFont->mLineHeight = tallest;
    }
    if (mFont->mDescent == SimpleFont::kUnset) {
        const int64_t descent = static_cast<int64_t>(mFont->mAscent) - mFont->mLineHeight;
        if (descent < INT32_MIN || descent > INT32_MAX)
            Fail();
        mFont->mDescent = static_cast<int32_t>(descent);
    }
}

}  // namespace Engine
