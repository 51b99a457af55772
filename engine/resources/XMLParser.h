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

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "engine/app/core/StringUtils.h"
#include "engine/resources/UTFReader.h"

namespace Engine {

class XMLElement {
public:
    // The attributes of one element: an ordered map from name to value, kept as a
    // small vector sorted by CStringLess. Tags have a handful of attributes, so a
    // sorted vector beats a node-based map, and a record reused from call to call
    // keeps its capacity: once it has seen its widest tag it allocates no more.
    // Keys cannot be changed through an iterator; values are set by key.
    class AttributeMap {
    public:
        using key_type = const char*;
        using mapped_type = const char*;
        using value_type = std::pair<const char*, const char*>;
        using key_compare = CStringLess;
        using size_type = std::size_t;
        using difference_type = std::ptrdiff_t;
        using const_iterator = std::vector<value_type>::const_iterator;
        using iterator = const_iterator;
        using const_reference = const value_type&;
        using reference = const_reference;

        AttributeMap() = default;
        explicit AttributeMap(const CStringLess& less) : mLess(less) {}

        key_compare key_comp() const { return mLess; }
        const_iterator begin() const { return mEntries.begin(); }
        const_iterator end() const { return mEntries.end(); }
        const_iterator cbegin() const { return mEntries.begin(); }
        const_iterator cend() const { return mEntries.end(); }
        size_type size() const { return mEntries.size(); }
        bool empty() const { return mEntries.empty(); }
        // Keeps the capacity for the next tag.
        void clear() { mEntries.clear(); }

        const_iterator lower_bound(const char* key) const
        {
            return std::lower_bound(mEntries.begin(), mEntries.end(), key,
                                    [this](const value_type& entry, const char* k) { return Less(entry.first, k); });
        }
        const_iterator find(const char* key) const
        {
            const const_iterator it = lower_bound(key);
            return it != mEntries.end() && !Less(key, it->first) ? it : mEntries.end();
        }
        size_type count(const char* key) const { return find(key) != end() ? 1 : 0; }
        bool contains(const char* key) const { return find(key) != end(); }

        // Adds the pair unless the key is present; the entry and whether it was added.
        std::pair<const_iterator, bool> try_emplace(const char* key, const char* value)
        {
            // One step of an insertion sort: the new pair moves down from the end
            // past the greater keys (a tag has only a few).
            mEntries.emplace_back(key, value);
            value_type* entries = mEntries.data();
            std::size_t i = mEntries.size() - 1;
            while (i > 0 && Less(key, entries[i - 1].first)) {
                entries[i] = entries[i - 1];
                --i;
            }
            if (i > 0 && !Less(entries[i - 1].first, key)) {
                // The key is present: undo the move.
                for (std::size_t j = i; j + 1 < mEntries.size(); ++j)
                    entries[j] = entries[j + 1];
                mEntries.pop_back();
                return {mEntries.begin() + static_cast<difference_type>(i - 1), false};
            }
            entries[i] = value_type(key, value);
            return {mEntries.begin() + static_cast<difference_type>(i), true};
        }
        std::pair<const_iterator, bool> insert(const value_type& entry) { return try_emplace(entry.first, entry.second); }
        // Adds the pair or replaces the value of the key present.
        std::pair<const_iterator, bool> insert_or_assign(const char* key, const char* value)
        {
            const auto [it, added] = try_emplace(key, value);
            if (!added)
                mEntries[static_cast<std::size_t>(it - mEntries.begin())].second = value;
            return {it, added};
        }
        // The value of the key, added with a null value when absent.
        const char*& operator[](const char* key)
        {
            const const_iterator it = try_emplace(key, nullptr).first;
            return mEntries[static_cast<std::size_t>(it - mEntries.begin())].second;
        }
        size_type erase(const char* key)
        {
            const const_iterator it = find(key);
            if (it == mEntries.end())
                return 0;
            mEntries.erase(it);
            return 1;
        }
        const_iterator erase(const_iterator it) { return mEntries.erase(it); }

    private:
        // CStringLess, with the common case decided inline: names that differ in
        // their first (folded) byte are ordered by it, as CStringLess orders them.
        bool Less(const char* a, const char* b) const
        {
            if (a && b) {
                unsigned char ca = static_cast<unsigned char>(*a);
                unsigned char cb = static_cast<unsigned char>(*b);
                if (mLess.mIgnoreCase) {
                    ca = (ca >= 'A' && ca <= 'Z') ? static_cast<unsigned char>(ca - 'A' + 'a') : ca;
                    cb = (cb >= 'A' && cb <= 'Z') ? static_cast<unsigned char>(cb - 'A' + 'a') : cb;
                }
                if (ca != cb)
                    return ca < cb;
                if (ca == 0)
                    return false;
            }
            return mLess(a, b);
        }

        CStringLess mLess;
        std::vector<value_type> mEntries;
    };

    // Kinds of node.
    enum EType { kNone = 0, kStartTag = 1, kEndTag = 2, kText = 3 };

    // Attribute names compare without regard to ASCII case.
    XMLElement();
    // Attribute names compare case-insensitively or byte for byte.
    explicit XMLElement(bool ignoreCase);

    // Back to kind 0: no name, no attributes, no text.
    void Reset()
    {
        mType = kNone;
        mName = nullptr;
        mText.clear();
        mAttributes.clear();
    }

    bool HasName(const char* name) const;
    // The value of the attribute, by the map's case rule; false (value untouched)
    // when it is absent.
    bool GetAttribute(const char* name, const char** value) const;
    bool GetAttribute(const char* name, std::string* value) const;
    bool GetAttributeString(const char* name, std::string* value) const { return GetAttribute(name, value); }
    // Sets or replaces an attribute; the pointers are stored, not copied.
    void SetAttribute(const char* name, const char* value);
    // Adds an attribute unless one of that name is present (the first one wins).
    void AddAttribute(const char* name, const char* value)
    {
        if (name)
            mAttributes.try_emplace(name, value);
    }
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

    // The markup and UTF-8 or single-byte text are scanned on the reader's buffer
    // with a cursor of the parser's own, which NextElement takes from the reader
    // (mPos) and hands back; every step moves it exactly as the reader's step of
    // the same name would. Other encodings decode text through the reader.
    bool ReadTag(XMLElement& element);
    bool ReadStartTag(XMLElement& element, char* p);
    bool ReadEndTag(XMLElement& element, char* p);
    bool ReadText(XMLElement& element);
    // How text is read: UTF-8 or single bytes from the buffer, or decoded by the reader.
    enum ETextScan { kScanUtf8, kScanBytes, kScanDecoded };
    template <int kScan>
    bool ReadTextAs(XMLElement& element);
    // One character through the reader (undecodable bytes skipped); false at the
    // end of the data.
    bool ReadCharThroughReader(wchar_t& c);
    void AppendEntity(const char* name, std::wstring& text);
    // Turns a delimiter into a zero terminator.
    void Terminate(char* delimiter);
    void NoteZeroedLineFeed(int position);
    // Ends a step with the cursor at p: the result, or a failure.
    bool Stop(char* p, bool result);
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
    // The cursor over the reader's buffer while a node is read.
    char* mData = nullptr;
    int mSize = 0;
    int mPos = 0;
};

}  // namespace Engine
