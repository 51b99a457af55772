#pragma once
// Reads a font descriptor into a SimpleFont. The descriptor is a small script, one
// statement per line, each starting in the first column:
//
//     Define CharList ( 'A', 'V', ' ' );
//     Define WidthList ( 12, 11, 5 );
//     Define RectList ( (0,0,12,16), (12,0,11,16), (23,0,1,1) );
//     Define OffsetList ( (0,2), (0,2), (0,0) );
//     Define KerningPairs ( 'AV' );
//     Define KerningValues ( -1 );
//     CreateLayer               Main;
//     'big.png';
//     LayerSetAscent Main 14;
//     LayerSetPointSize Main 16;
//     LayerSetLineHeight Main 18;
//
// Lists apply by position to the characters (or kerning pairs) defined before them;
// elements beyond those are ignored. A kerning pair 'XY' acts where Y precedes X. The
// glyph image is the file named after the layer statement, with '_' before its name,
// in the descriptor's folder; it comes from the resource manager. Everything after
// the layer statement is found by searching: the first quoted name and the layer
// settings (LayerSetAscent and LayerSetPointSize are required; LayerSetDescent,
// LayerSetLineHeight and LayerSetScale optional).
//
// Every failure throws std::runtime_error; a descriptor that fails part-way leaves
// the font with what was stored so far.

#include <memory>
#include <string>
#include <vector>

#include "engine/resources/manager/SimpleFont.h"

namespace Engine {

class UTFReader;

class SimpleFontLoader {
public:
    // Throws for a null font.
    explicit SimpleFontLoader(SimpleFont* font);
    ~SimpleFontLoader();
    SimpleFontLoader(const SimpleFontLoader&) = delete;
    SimpleFontLoader& operator=(const SimpleFontLoader&) = delete;

    void Load(const std::string& path);

private:
    // Whether every glyph rectangle read so far lies inside a picture of that size.
    bool GlyphsFit(int width, int height) const;
    // A character as the descriptor defines it (its code may lie above U+FFFF: such
    // a character keeps its place in the lists but gets no glyph).
    struct CharEntry {
        wchar_t mCode = 0;
        SimpleFont::CharInfo mInfo;
    };
    struct KerningEntry {
        wchar_t mFirst = 0;
        wchar_t mSecond = 0;
        int16_t mValue = 0;
    };

    // Reads statements until the layer statement has been handled; false when the
    // data ended first.
    bool ParseStatements(const std::string& path);
    void ReadCharacters(int perElement);
    // Numbers separated by ',' up to ')': the n-th goes to the n-th record.
    template <class Store>
    void ReadNumbers(Store store);
    // Groups of up to four numbers in parentheses.
    template <class Store>
    void ReadGroups(Store store);
    int ReadNumber(wchar_t& stop);
    void ReadLayer(const std::string& path);
    void StoreResults();
    [[noreturn]] static void Fail();

    SimpleFont* mFont;
    std::shared_ptr<UTFReader> mReader;
    std::vector<CharEntry> mCharList;
    std::vector<KerningEntry> mKerningList;
};

}  // namespace Engine
