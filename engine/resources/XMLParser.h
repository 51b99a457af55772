#pragma once
// A small pull parser for the game's XML files. A reader opens a file and calls
// NextElement in a loop; each call fills one XMLElement with the next start tag,
// end tag or piece of text. No DTDs, namespaces, CDATA or validation; five
// predefined entities and three of the engine's own.
//
// The file is loaded once and parsed in place: every delimiter that ends a name or
// an attribute value is overwritten with a zero byte, so element names and
// attribute values are C strings inside the parser's buffer. They stay valid only
// while the parser lives. Only text that directly follows a start tag is delivered,
// and attribute values are not entity-decoded.

#include <map>
#include <memory_resource>
#include <string>
#include <vector>

#include "engine/app/core/StringUtils.h"
#include "engine/resources/UTFReader.h"

namespace Engine {

class XMLElement {
    // Keeps freed attribute nodes for the next tags: a reader that passes the same
    // record to every call allocates no new nodes once it has seen its widest tag.
    class NodeRecycler : public std::pmr::memory_resource {
    public:
        NodeRecycler() = default;
        NodeRecycler(const NodeRecycler&) = delete;
        NodeRecycler& operator=(const NodeRecycler&) = delete;
        ~NodeRecycler() override;

    private:
        struct FreeNode {
            FreeNode* mNext;
        };
        void* do_allocate(std::size_t bytes, std::size_t alignment) override;
        void do_deallocate(void* p, std::size_t bytes, std::size_t alignment) override;
        bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }

        FreeNode* mFree = nullptr;
        std::size_t mNodeSize = 0;
    };
    NodeRecycler mRecycler;  // before the map that allocates from it

public:
    // Kinds of node.
    enum EType { kNone = 0, kStartTag = 1, kEndTag = 2, kText = 3 };

    using AttributeMap = std::pmr::map<const char*, const char*, CStringLess>;

    // Attribute names compare without regard to ASCII case.
    XMLElement();
    // Attribute names compare case-insensitively or byte for byte.
    explicit XMLElement(bool ignoreCase);
    XMLElement(const XMLElement& other);
    XMLElement& operator=(const XMLElement& other);

    // Back to kind 0: no name, no attributes, no text.
    void Reset();

    bool HasName(const char* name) const;
    // The value of the attribute, by the map's case rule; false (value untouched)
    // when it is absent.
    bool GetAttribute(const char* name, const char** value) const;
    bool GetAttribute(const char* name, std::string* value) const;
    bool GetAttributeString(const char* name, std::string* value) const { return GetAttribute(name, value); }
    // Sets or replaces an attribute; the pointers are stored, not copied.
    void SetAttribute(const char* name, const char* value);
    // Adds an attribute unless one of that name is present (the first one wins).
    void AddAttribute(const char* name, const char* value);
    const AttributeMap& GetAttributes() const { return mAttributes; }
    void GetText(std::wstring& text) const { text = mText; }

    int mType = kNone;
    const char* mName = nullptr;
    std::wstring mText;
    AttributeMap mAttributes;
};

class XMLParser {
public:
    XMLParser();
    virtual ~XMLParser();
    XMLParser(const XMLParser&) = delete;
    XMLParser& operator=(const XMLParser&) = delete;

    // Opens an archive file. `encoding` is the reader's default (a byte-order mark
    // replaces it unless `force` is set). False (and failed) when the file cannot
    // be opened or read whole.
    bool OpenFile(const std::string& path, int encoding, bool force);
    // The next node into `element`; false at the end of the document or on an error
    // (HasFailed tells them apart).
    bool NextElement(XMLElement& element);
    bool HasFailed() const { return mFailed; }
    // 1 plus the number of line feeds before the read position (those that were
    // overwritten as delimiters included).
    int GetCurrentLineNum() const;
    std::string GetFileName() const { return mFileName; }
    // Attributes are still scanned past, but none is stored.
    void SetIgnoreAttributes(bool ignore) { mIgnoreAttributes = ignore; }
    // Reads nodes up to the first end tag named as `element` (nesting is not
    // counted); false when the document ends or fails first.
    bool SkipElement(const XMLElement& element);

private:
    enum EState { kExpectMarkup = 0, kImpliedEndTag = 1, kAfterStartTag = 2 };

    bool ReadTag(XMLElement& element);
    bool ReadStartTag(XMLElement& element);
    bool ReadAttribute(XMLElement& element);
    bool ReadEndTag(XMLElement& element);
    bool ReadText(XMLElement& element);
    void AppendEntity(const char* name, std::wstring& text);
    void AppendPlainRun(std::wstring& text);
    // Turns the byte just before the read position into a zero terminator.
    void Terminate();
    // The buffer address of a read position.
    char* At(int position);
    bool Fail();

    UTFReader mReader;
    std::string mFileName;
    PakFile mFile = nullptr;
    bool mFailed = false;
    const char* mSelfClosingName = nullptr;
    bool mIgnoreAttributes = false;
    int mState = kExpectMarkup;
    // Buffer positions of line feeds overwritten as delimiters, in rising order.
    std::vector<int> mZeroedLineFeeds;
};

}  // namespace Engine
