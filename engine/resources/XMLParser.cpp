#include "engine/resources/XMLParser.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace Engine {

namespace {

// The byte sets of the markup scanner.
const UTFReader::ByteSet kNameEnd(std::string("/> \t\r\n"));
const UTFReader::ByteSet kTagEnd(std::string("/>"));
const UTFReader::ByteSet kBlanks(std::string(" \t\r\n"));
const UTFReader::ByteSet kAttributeNameEnd(std::string("= \r\n"));
const UTFReader::ByteSet kAttributeBlanks(std::string(" \r\n"));
const UTFReader::ByteSet kEndTagEnd(std::string(">"));
const std::string kCommentEnd = "-->";

}  // namespace

// ---------------------------------------------------------------------------
// XMLElement

XMLElement::NodeRecycler::~NodeRecycler()
{
    while (mFree) {
        FreeNode* next = mFree->mNext;
        ::operator delete(mFree);
        mFree = next;
    }
}

void* XMLElement::NodeRecycler::do_allocate(std::size_t bytes, std::size_t alignment)
{
    if (bytes == mNodeSize && mFree && alignment <= alignof(std::max_align_t)) {
        FreeNode* node = mFree;
        mFree = node->mNext;
        return node;
    }
    return ::operator new(std::max(bytes, sizeof(FreeNode)));
}

void XMLElement::NodeRecycler::do_deallocate(void* p, std::size_t bytes, std::size_t alignment)
{
    // Every node of the map has one size; anything else goes straight back.
    if (mNodeSize == 0)
        mNodeSize = bytes;
    if (bytes != mNodeSize || alignment > alignof(std::max_align_t)) {
        ::operator delete(p);
        return;
    }
    FreeNode* node = static_cast<FreeNode*>(p);
    node->mNext = mFree;
    mFree = node;
}

XMLElement::XMLElement() : mAttributes(CStringLess(true), &mRecycler) {}

XMLElement::XMLElement(bool ignoreCase) : mAttributes(CStringLess(ignoreCase), &mRecycler) {}

XMLElement::XMLElement(const XMLElement& other)
    : mType(other.mType), mName(other.mName), mText(other.mText), mAttributes(other.mAttributes, &mRecycler)
{
}

XMLElement& XMLElement::operator=(const XMLElement& other)
{
    if (this != &other) {
        mType = other.mType;
        mName = other.mName;
        mText = other.mText;
        mAttributes = other.mAttributes;
    }
    return *this;
}

void XMLElement::Reset()
{
    mType = kNone;
    mName = nullptr;
    mText.clear();
    mAttributes.clear();
}

bool XMLElement::HasName(const char* name) const
{
    return mName && name && std::strcmp(mName, name) == 0;
}

bool XMLElement::GetAttribute(const char* name, const char** value) const
{
    if (!name)
        return false;
    const auto it = mAttributes.find(name);
    if (it == mAttributes.end())
        return false;
    if (value)
        *value = it->second;
    return true;
}

bool XMLElement::GetAttribute(const char* name, std::string* value) const
{
    const char* text = nullptr;
    if (!GetAttribute(name, &text))
        return false;
    if (value)
        *value = text ? text : "";
    return true;
}

void XMLElement::SetAttribute(const char* name, const char* value)
{
    if (!name)
        return;
    const auto it = mAttributes.find(name);
    if (it != mAttributes.end())
        it->second = value;
    else
        AddAttribute(name, value);
}

void XMLElement::AddAttribute(const char* name, const char* value)
{
    if (name)
        mAttributes.try_emplace(name, value);
}

// ---------------------------------------------------------------------------
// XMLParser

XMLParser::XMLParser() = default;

XMLParser::~XMLParser()
{
    if (mFile)
        PakClose(mFile);
    mReader.Close();
}

bool XMLParser::OpenFile(const std::string& path, int encoding, bool force)
{
    if (mFile) {
        PakClose(mFile);
        mFile = nullptr;
    }
    mReader.Close();
    mFileName.clear();
    mSelfClosingName = nullptr;
    mZeroedLineFeeds.clear();
    mState = kExpectMarkup;

    const std::wstring widePath = Utf8ToWide(path);
    mFile = PakOpenW(widePath.c_str(), L"rb");
    if (!mFile)
        return Fail();
    mReader.Open(mFile, encoding);
    if (force)
        mReader.SetEncoding(encoding);
    mFileName = path;
    // A file that cannot be read whole (a damaged archive entry) is an error, not
    // a shorter document.
    if (!mReader.ReadAll())
        return Fail();
    mFailed = false;
    return true;
}

bool XMLParser::Fail()
{
    mFailed = true;
    return false;
}

char* XMLParser::At(int position)
{
    static char empty[1] = {0};
    char* buffer = mReader.GetBuffer();
    if (!buffer || position < 0 || position > mReader.GetSize())
        return empty;
    return buffer + position;
}

void XMLParser::Terminate()
{
    const int position = mReader.GetPosition() - 1;
    const char* buffer = mReader.GetBuffer();
    if (buffer && position >= 0 && position < mReader.GetSize() && buffer[position] == '\n')
        mZeroedLineFeeds.push_back(position);
    mReader.SetByte(position, 0);
}

int XMLParser::GetCurrentLineNum() const
{
    const char* buffer = mReader.GetBuffer();
    int line = 1;
    if (!buffer)
        return line;
    const int position = mReader.GetPosition();
    const char* end = buffer + position;
    for (const char* p = buffer; (p = static_cast<const char*>(std::memchr(p, '\n', end - p))) != nullptr; ++p)
        ++line;
    line += static_cast<int>(std::lower_bound(mZeroedLineFeeds.begin(), mZeroedLineFeeds.end(), position) -
                             mZeroedLineFeeds.begin());
    return line;
}

bool XMLParser::NextElement(XMLElement& element)
{
    element.Reset();
    switch (mState) {
    case kExpectMarkup:
        return ReadTag(element);
    case kImpliedEndTag:
        return ReadEndTag(element);
    case kAfterStartTag:
        return ReadText(element);
    default:
        return false;
    }
}

bool XMLParser::SkipElement(const XMLElement& element)
{
    XMLElement node(false);
    while (NextElement(node)) {
        if (node.mType == XMLElement::kEndTag && element.mName && std::strcmp(node.mName, element.mName) == 0)
            return true;
    }
    return false;
}

bool XMLParser::ReadTag(XMLElement& element)
{
    for (;;) {
        if (!mReader.SkipToByte('<'))
            return false;  // no further markup: the end of the document
        char c;
        bool invalid;
        // Every cut-off construct below is a truncated file: an error.
        if (!mReader.ReadByte(c, invalid))
            return Fail();
        if (c == '?') {
            // Processing instructions and the XML declaration are ignored.
            if (!mReader.SkipToByte('>'))
                return Fail();
            continue;
        }
        if (c == '!') {
            // Every "<!" construct (comments, DOCTYPE, CDATA) ends at the next "-->".
            if (!mReader.SkipPast(kCommentEnd))
                return Fail();
            continue;
        }
        if (c == '/')
            return ReadEndTag(element);
        return ReadStartTag(element);
    }
}

bool XMLParser::ReadStartTag(XMLElement& element)
{
    element.mType = XMLElement::kStartTag;
    element.mName = At(mReader.GetPosition() - 1);
    char delimiter;
    if (!mReader.FindOneOf(kNameEnd, delimiter))
        return Fail();
    Terminate();
    if (delimiter == '>') {
        mState = kAfterStartTag;
        return true;
    }
    bool selfClosing = delimiter == '/';
    if (!selfClosing && mIgnoreAttributes) {
        for (;;) {
            if (!mReader.FindOneOf(kTagEnd, delimiter))
                return Fail();
            if (delimiter == '>') {
                mState = kAfterStartTag;
                return true;
            }
            char next;
            bool invalid;
            if (!mReader.ReadByte(next, invalid))
                return Fail();
            if (next == '>') {
                mReader.Seek(-1, 1);
                selfClosing = true;
                break;
            }
        }
    }
    while (!selfClosing) {
        char next;
        if (!mReader.SkipOneOf(kBlanks, next))
            return Fail();
        if (next == '>') {
            mState = kAfterStartTag;
            return true;
        }
        if (next == '/') {
            selfClosing = true;
            break;
        }
        mReader.Seek(-1, 1);
        if (!ReadAttribute(element))
            return Fail();
    }
    // "/>": the matching end tag comes with the next call.
    mSelfClosingName = element.mName;
    mState = kImpliedEndTag;
    return true;
}

bool XMLParser::ReadAttribute(XMLElement& element)
{
    const char* name = At(mReader.GetPosition());
    char delimiter;
    if (!mReader.FindOneOf(kAttributeNameEnd, delimiter))
        return false;
    Terminate();
    if (delimiter != '=') {
        char next;
        if (!mReader.SkipOneOf(kAttributeBlanks, next) || next != '=')
            return false;
    }
    char quote;
    if (!mReader.SkipOneOf(kAttributeBlanks, quote) || (quote != '"' && quote != '\''))
        return false;
    const char* value = At(mReader.GetPosition());
    // A value without its closing quote fails the tag; nothing past the buffer
    // is touched.
    if (!mReader.SkipToByte(quote))
        return false;
    Terminate();
    if (!mIgnoreAttributes)
        element.AddAttribute(name, value);
    return true;
}

bool XMLParser::ReadEndTag(XMLElement& element)
{
    const char* name = At(mReader.GetPosition());
    char delimiter;
    if (!mReader.FindOneOf(kEndTagEnd, delimiter))
        return Fail();
    Terminate();
    element.mType = XMLElement::kEndTag;
    mState = kExpectMarkup;
    element.mName = (*name == 0 && mSelfClosingName) ? mSelfClosingName : name;
    return true;
}

bool XMLParser::ReadText(XMLElement& element)
{
    wchar_t c = 0;
    // An unknown encoding fails every read without a word: invalid stays clear.
    bool invalid = false;
    // Characters that do not decode are skipped (they have been consumed). The
    // data ending before the next '<' means the file was cut short: an error.
    for (;;) {
        invalid = false;
        if (!mReader.ReadChar(c, invalid)) {
            if (invalid)
                continue;
            return Fail();
        }
        if (c != L' ' && c != L'\n' && c != L'\t' && c != L'\r')
            break;
    }
    if (c == L'<') {
        // White space alone never makes a text node.
        mReader.Seek(-1, 1);
        mState = kExpectMarkup;
        return ReadTag(element);
    }

    element.mType = XMLElement::kText;
    std::wstring& text = element.mText;
    const char* entity = nullptr;
    while (c != L'<') {
        if (!entity) {
            if (c == L'&') {
                entity = At(mReader.GetPosition());
            } else {
                text.push_back(c);
                AppendPlainRun(text);
            }
        } else if (c == L';') {
            Terminate();
            AppendEntity(entity, text);
            entity = nullptr;
        }
        for (invalid = false; !mReader.ReadChar(c, invalid); invalid = false) {
            if (!invalid)
                return Fail();
        }
    }
    // An entity still open at '<' is dropped. '<' is read again as markup.
    mReader.Seek(-1, 1);
    mState = kExpectMarkup;
    return true;
}

void XMLParser::AppendPlainRun(std::wstring& text)
{
    // A run of plain ASCII in UTF-8 text is copied without decoding it byte by byte.
    const int encoding = mReader.GetEncoding();
    if (encoding != UTFReader::kUtf8 && encoding != UTFReader::kUtf8Bom)
        return;
    const char* buffer = mReader.GetBuffer();
    if (!buffer)
        return;
    const int start = mReader.GetPosition();
    int end = start;
    const int size = mReader.GetSize();
    while (end < size) {
        const unsigned char b = static_cast<unsigned char>(buffer[end]);
        if (b >= 0x80 || b == '<' || b == '&')
            break;
        ++end;
    }
    if (end == start)
        return;
    text.append(buffer + start, buffer + end);
    mReader.Seek(end, 0);
}

void XMLParser::AppendEntity(const char* name, std::wstring& text)
{
    struct Named {
        const char* mName;
        wchar_t mChar;
    };
    static const Named kNamed[] = {
        {"quot", L'"'}, {"apos", L'\''}, {"amp", L'&'}, {"lt", L'<'},
        {"gt", L'>'},   {"nbsp", L' '},  {"cr", L'\n'},
    };
    for (const Named& entry : kNamed) {
        if (std::strcmp(name, entry.mName) == 0) {
            text.push_back(entry.mChar);
            return;
        }
    }
    if (name[0] == '#') {
        int value = 0;
        const char* digits = name + 1;
        if (!StringToInt(digits, static_cast<int>(std::strlen(digits)), &value))
            return;
        // Wide strings hold whole code points: anything that is not one is dropped.
        if (value < 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
            return;
        text.push_back(static_cast<wchar_t>(value));
    }
}

}  // namespace Engine
