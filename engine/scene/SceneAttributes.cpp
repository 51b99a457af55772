/*
 * Turns the attribute text of scene-file elements into typed values, records and clip transforms.
 * Each public reader looks up one attribute, and the value readers in the anonymous namespace
 * convert it, giving the caller's default for missing, empty or unparsable text.
 * ReadClipAttributes gathers the shared clip fields in one pass over the element's attributes.
 * Each content record reader first calls the reader of the record it extends, then adds its own
 * fields. ApplyClipTransform and the offset functions turn a filled record into scale, rotation
 * and move steps, and into alignment offsets.
 */
#include "engine/scene/SceneAttributes.h"

#include <charconv>
#include <cstring>

#include "Renderer/Renderer/Image.h"
#include "engine/app/core/IApplication.h"
#include "engine/app/core/StringUtils.h"
#include "engine/app/core/System.h"
#include "engine/resources/XMLParser.h"
#include "engine/scene/ClipContent.h"

namespace Engine {

namespace {

// The attribute's text, or null when it is missing or empty.
const char* Value(const XMLElement& e, const char* name)
{
    const char* value = nullptr;
    if (!e.GetAttribute(name, &value) || value == nullptr || *value == 0)
        return nullptr;
    return value;
}

// The word of an attribute compared exactly, as the files write it.
bool WordIs(const char* value, const char* word) { return value && std::strcmp(value, word) == 0; }

}  // namespace

bool ParseFloatText(const char* text, float* out)
{
    if (!text)
        return false;
    // Leading whitespace and one '+' are skipped because std::from_chars accepts neither. Text
    // after the number is not checked, so "1.5px" gives 1.5 and true.
    while (*text == ' ' || *text == '\t' || *text == '\r' || *text == '\n')
        ++text;
    if (*text == '+')
        ++text;
    const char* end = text + std::strlen(text);
    float value = 0.0f;
    const std::from_chars_result result = std::from_chars(text, end, value);
    // *out is written only on success and keeps its value on either failure.
    if (result.ptr == text)
        return false;
    // A number beyond float range, say "1e999", is refused rather than clamped.
    if (result.ec == std::errc::result_out_of_range)
        return false;
    *out = value;
    return true;
}

namespace {

// The value readers behind the attribute readers: null or empty gives the default.
bool BoolValue(const char* value, bool defaultValue)
{
    if (!value || !*value)
        return defaultValue;
    bool out = defaultValue;
    // The default is returned again on failure, whatever StringToBool left in out.
    if (!StringToBool(value, static_cast<int>(std::strlen(value)), &out))
        return defaultValue;
    return out;
}

int IntValue(const char* value, int defaultValue)
{
    if (!value || !*value)
        return defaultValue;
    int out = defaultValue;
    if (!StringToInt(value, static_cast<int>(std::strlen(value)), &out))
        return defaultValue;
    return out;
}

float FloatValue(const char* value, float defaultValue)
{
    float out = defaultValue;
    // ParseFloatText leaves out untouched when it fails, so out still holds the default here.
    if (!value || !*value || !ParseFloatText(value, &out))
        return defaultValue;
    return out;
}

int BitsValue(const char* value, int defaultValue)
{
    if (!value || !*value)
        return defaultValue;
    unsigned bits = 0;
    int digit = 0;
    // Walks from the last character, and the 32-digit cap keeps the shift inside an unsigned.
    // Example "1_01": '1' sets bit 0, '0' counts as bit 1, '_' is passed over, '1' sets bit 2,
    // giving 5.
    for (const char* p = value + std::strlen(value); p != value && digit < 32;) {
        --p;
        if (*p == '1')
            bits |= 1u << digit++;
        else if (*p == '0')
            ++digit;
    }
    // A 1 in the 32nd digit gives a negative int.
    return static_cast<int>(bits);
}

int PlatformValue(const char* value, int defaultValue)
{
    if (!value || !*value)
        return defaultValue;
    // The mask starts at the default, which is returned as is when ParsePlatformMask stores
    // nothing into it.
    int mask = defaultValue;
    ParsePlatformMask(value, &mask, defaultValue);
    return mask;
}

// The attribute name folded to lower case into `out`; false for a name too long to
// be one the readers know.
bool FoldName(const char* name, char (&out)[24])
{
    std::size_t i = 0;
    for (; name[i]; ++i) {
        // Names of up to 23 characters fit with the terminator. Every name the readers look for is
        // shorter, so a longer one is dropped without a comparison.
        if (i + 1 >= sizeof(out))
            return false;
        const char c = name[i];
        out[i] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    out[i] = 0;
    return true;
}

// The values of the named attributes (names in lower case) in one pass over the
// element's attributes; a name the element lacks leaves its slot null.
template <std::size_t N>
void CollectValues(const XMLElement& e, const char* const (&names)[N], const char* (&values)[N])
{
    char key[24];
    // Values are not passed through Value, so an empty attribute fills its slot with an empty
    // text, which the value readers still treat as missing.
    for (const auto& [attribute, value] : e.GetAttributes()) {
        if (!attribute || !FoldName(attribute, key))
            continue;
        for (std::size_t i = 0; i < N; ++i)
            if (names[i][0] == key[0] && std::strcmp(names[i], key) == 0) {
                values[i] = value;
                break;
            }
    }
}

}  // namespace

bool ReadAttributeBool(const XMLElement& e, const char* name, bool defaultValue)
{
    return BoolValue(Value(e, name), defaultValue);
}

int ReadAttributeInt(const XMLElement& e, const char* name, int defaultValue)
{
    return IntValue(Value(e, name), defaultValue);
}

float ReadAttributeFloat(const XMLElement& e, const char* name, float defaultValue)
{
    return FloatValue(Value(e, name), defaultValue);
}

bool ReadAttributeText(const XMLElement& e, const char* name, std::string* out, const std::string& defaultValue)
{
    const char* value = nullptr;
    // Unlike the other readers, a present but empty attribute gives an empty text and false, not
    // the default; only a missing one takes the default.
    if (!e.GetAttribute(name, &value) || value == nullptr) {
        *out = defaultValue;
        return !out->empty();
    }
    *out = value;
    return !out->empty();
}

int ReadAttributeBits(const XMLElement& e, const char* name, int defaultValue)
{
    return BitsValue(Value(e, name), defaultValue);
}

int ReadAttributePlatform(const XMLElement& e, const char* name, int defaultValue)
{
    return PlatformValue(Value(e, name), defaultValue);
}

bool IsLocalizedTextKey(std::string& text)
{
    // The size test keeps a bare "L#" unchanged; "L#TITLE" becomes "TITLE" and gives true.
    if (text.size() > 2 && text[0] == 'L' && text[1] == '#') {
        text.erase(0, 2);
        return true;
    }
    return false;
}

bool ParseBoolOr(const char* text, bool defaultValue)
{
    // Unlike BoolValue, an empty text is not caught here and goes to StringToBool with length 0.
    if (!text)
        return defaultValue;
    bool out = defaultValue;
    if (!StringToBool(text, static_cast<int>(std::strlen(text)), &out))
        return defaultValue;
    return out;
}

void ReadClipAttributes(const XMLElement& e, TClipAttributes& a)
{
    // One pass over the element's few attributes instead of a look-up per field: every
    // clip element is read this way, and most of the fields are absent.
    const char* scale = nullptr;
    const char* scaleX = nullptr;
    const char* scaleY = nullptr;
    const char* rotate = nullptr;
    const char* transX = nullptr;
    const char* transY = nullptr;
    const char* flipH = nullptr;
    const char* flipV = nullptr;
    const char* drawCenter = nullptr;
    const char* visible = nullptr;
    const char* centerColor = nullptr;
    const char* color = nullptr;
    const char* drawAbsolute = nullptr;
    const char* absoluteSize = nullptr;
    const char* platform = nullptr;
    const char* group = nullptr;
    const char* screenAlign = nullptr;
    const char* screenVAlign = nullptr;
    const char* id = nullptr;
    const char* name = nullptr;
    char key[24];
    for (const auto& [attribute, value] : e.GetAttributes()) {
        if (!attribute || !FoldName(attribute, key))
            continue;
        const auto is = [&](const char* known) { return std::strcmp(key, known) == 0; };
        // Switching on the first folded letter limits each attribute to at most five comparisons.
        // Names not listed, and names too long to fold, are ignored.
        switch (key[0]) {
        case 'a':
            if (is("absolutesize"))
                absoluteSize = value;
            break;
        case 'b':
            if (is("bfliph"))
                flipH = value;
            else if (is("bflipv"))
                flipV = value;
            else if (is("bdrawcenter"))
                drawCenter = value;
            break;
        case 'c':
            if (is("color"))
                color = value;
            else if (is("centercolor"))
                centerColor = value;
            break;
        case 'd':
            if (is("drawabsolute"))
                drawAbsolute = value;
            break;
        case 'g':
            if (is("group"))
                group = value;
            break;
        case 'i':
            if (is("id"))
                id = value;
            break;
        case 'n':
            if (is("name"))
                name = value;
            break;
        case 'p':
            if (is("platform"))
                platform = value;
            break;
        case 'r':
            if (is("rotate"))
                rotate = value;
            break;
        case 's':
            if (is("scale"))
                scale = value;
            else if (is("scalex"))
                scaleX = value;
            else if (is("scaley"))
                scaleY = value;
            else if (is("screenalign"))
                screenAlign = value;
            else if (is("screenvalign"))
                screenVAlign = value;
            break;
        case 't':
            if (is("transx"))
                transX = value;
            else if (is("transy"))
                transY = value;
            break;
        case 'v':
            if (is("visible"))
                visible = value;
            break;
        default:
            break;
        }
    }
    // "scale" is the default for both axes, so scale="2" with scaleY="3" gives 2 and 3.
    const float uniform = FloatValue(scale, 1.0f);
    a.mScaleX = FloatValue(scaleX, uniform);
    a.mScaleY = FloatValue(scaleY, uniform);
    a.mRotate = FloatValue(rotate, 0.0f);
    a.mTransX = FloatValue(transX, 0.0f);
    a.mTransY = FloatValue(transY, 0.0f);
    a.mFlipH = BoolValue(flipH, false);
    a.mFlipV = BoolValue(flipV, false);
    a.mDrawCenter = BoolValue(drawCenter, false);
    a.mVisible = BoolValue(visible, true);
    // Colours are read as int and kept as their bit pattern. The centre colour defaults to
    // 0xFF000000, and the colour's default -1 is 0xFFFFFFFF.
    a.mCenterColor = static_cast<uint32_t>(IntValue(centerColor, static_cast<int>(0xFF000000u)));
    a.mColor = static_cast<uint32_t>(IntValue(color, -1));
    a.mDrawAbsolute = BoolValue(drawAbsolute, false);
    a.mAbsoluteSize = BoolValue(absoluteSize, false);
    a.mPlatform = PlatformValue(platform, kPlatformDefault);
    // The default -1 sets every bit, so such a clip shares a bit with any non-zero draw mask.
    a.mGroup = BitsValue(group, -1);
    // The words are compared exactly, so "Center" or an unknown word gives Left here and Top
    // below.
    a.mScreenAlign = WordIs(screenAlign, "center") ? EScreenAlign::Center
                     : WordIs(screenAlign, "right") ? EScreenAlign::Right
                                                    : EScreenAlign::Left;
    a.mScreenVAlign = WordIs(screenVAlign, "center") ? EScreenVAlign::Center
                      : WordIs(screenVAlign, "bottom") ? EScreenVAlign::Bottom
                                                       : EScreenVAlign::Top;
    a.mId = id ? id : "";
    a.mName = name ? name : "";
}

Vector2 GetScreenAlignOffset(const TClipAttributes& a)
{
    // The common top-left case returns before the application is looked up.
    if (a.mScreenAlign == EScreenAlign::Left && a.mScreenVAlign == EScreenVAlign::Top)
        return Vector2(0.0f, 0.0f);
    IApplication* app = TheApplication;
    // Without an application the size counts as zero and the offset stays (0, 0). On an 800 by 600
    // screen, center and bottom give (400, 600).
    const float width = app ? static_cast<float>(app->GetWidth()) : 0.0f;
    const float height = app ? static_cast<float>(app->GetHeight()) : 0.0f;
    Vector2 offset(0.0f, 0.0f);
    if (a.mScreenAlign == EScreenAlign::Center)
        offset.x = width * 0.5f;
    else if (a.mScreenAlign == EScreenAlign::Right)
        offset.x = width;
    if (a.mScreenVAlign == EScreenVAlign::Center)
        offset.y = height * 0.5f;
    else if (a.mScreenVAlign == EScreenVAlign::Bottom)
        offset.y = height;
    return offset;
}

void ApplyClipTransform(TTransform& t, const TClipAttributes& a)
{
    // Flips and scale in one step (a sign change is exact), and steps that change
    // nothing left out: each step rebuilds the clip's matrices.
    const float fx = (a.mFlipH ? -1.0f : 1.0f) * a.mScaleX;
    const float fy = (a.mFlipV ? -1.0f : 1.0f) * a.mScaleY;
    // A horizontal flip with scale 2 gives fx = -2. A record with no flip and scale 1 gives 1 and
    // 1, and the step is skipped.
    if (fx != 1.0f || fy != 1.0f)
        t.MultiplyScale(Vector2(fx, fy));
    const float rotation = t.GetRotation();
    // The test also holds when the held rotation is outside [0, 2π) or is NaN, where every
    // comparison fails, so the step then runs even with a zero angle.
    if (a.mRotate != 0.0f || !(rotation >= 0.0f && rotation < MATH_TWO_PI))
        t.RotateDegrees(a.mRotate);
    const Vector2 offset = GetScreenAlignOffset(a);
    // A transX of 10 with center alignment on an 800-wide screen moves the clip by 410.
    const float dx = a.mTransX + offset.x;
    const float dy = a.mTransY + offset.y;
    if (dx != 0.0f || dy != 0.0f)
        t.Move(Vector2(dx, dy));
}

void ReadWaverAttributes(const XMLElement& e, TWaverAttributes& a)
{
    // The shared fields come first, and CollectValues then goes over the same attributes again for
    // the waver's own names.
    ReadClipAttributes(e, a);
    static const char* const kNames[] = {"fwavespeedx",        "fwavespeedy",        "fwavescalex",
                                         "fwavescaley",        "fxdampingscalefact", "fydampingscalefact",
                                         "frotdampingscalefact", "frotatespeed",     "frotatescale",
                                         "benabled"};
    // Zeroed so that a name the element lacks stays null and takes its default.
    const char* v[10] = {};
    CollectValues(e, kNames, v);
    a.mWaveSpeedX = FloatValue(v[0], 0.0f);
    a.mWaveSpeedY = FloatValue(v[1], 0.0f);
    a.mWaveScaleX = FloatValue(v[2], 0.0f);
    a.mWaveScaleY = FloatValue(v[3], 0.0f);
    a.mXDamping = FloatValue(v[4], 0.0f);
    a.mYDamping = FloatValue(v[5], 0.0f);
    a.mRotDamping = FloatValue(v[6], 0.0f);
    a.mRotateSpeed = FloatValue(v[7], 0.0f);
    a.mRotateScale = FloatValue(v[8], 0.0f);
    a.mEnabled = BoolValue(v[9], true);
}

void ReadScalerAttributes(const XMLElement& e, TScalerAttributes& a)
{
    ReadClipAttributes(e, a);
    static const char* const kNames[] = {"fscalespeedx", "fscalespeedy",       "fscalex",  "fscaley",
                                         "fxdampingscalefact", "fydampingscalefact", "benabled"};
    const char* v[7] = {};
    CollectValues(e, kNames, v);
    a.mScaleSpeedX = FloatValue(v[0], 0.0f);
    a.mScaleSpeedY = FloatValue(v[1], 0.0f);
    // The scale factors default to 1, while the speeds and damping default to 0.
    a.mFScaleX = FloatValue(v[2], 1.0f);
    a.mFScaleY = FloatValue(v[3], 1.0f);
    a.mXDamping = FloatValue(v[4], 0.0f);
    a.mYDamping = FloatValue(v[5], 0.0f);
    a.mEnabled = BoolValue(v[6], true);
}

void ReadRotatorAttributes(const XMLElement& e, TRotatorAttributes& a)
{
    ReadClipAttributes(e, a);
    static const char* const kNames[] = {"frotationdampingfact", "frotationspeed", "frotationminspeed", "benabled"};
    const char* v[4] = {};
    CollectValues(e, kNames, v);
    a.mDamping = FloatValue(v[0], 0.0f);
    a.mSpeed = FloatValue(v[1], 0.0f);
    a.mMinSpeed = FloatValue(v[2], 0.0f);
    a.mEnabled = BoolValue(v[3], true);
}

void ReadImageAttributes(const XMLElement& e, TImageAttributes& a)
{
    ReadClipAttributes(e, a);
    enum {
        kAlign, kVAlign, kPaused, kReversed, kFiltering, kUseAlpha, kBAdditive, kAdditive, kScaleFix, kColor,
        kStartFrame, kUPan, kVPan, kHeight, kWidth, kPath, kCount
    };
    static const char* const kNames[kCount] = {"align",     "valign",   "paused",    "reversedanim",
                                               "filtering", "usealpha", "badditive", "additive",
                                               "scalefix",  "color",    "istartframe", "fupan",
                                               "fvpan",     "height",   "width",     "path"};
    const char* v[kCount] = {};
    CollectValues(e, kNames, v);
    // An empty align counts as missing. Any word other than "left" or "right" centres, and below
    // any word other than "top" or "bottom" does too.
    const char* align = v[kAlign] && *v[kAlign] ? v[kAlign] : nullptr;
    a.mAlign = WordIs(align, "left") ? EContentAlign::Left
               : WordIs(align, "right") ? EContentAlign::Right
                                        : EContentAlign::Center;
    const char* valign = v[kVAlign] && *v[kVAlign] ? v[kVAlign] : nullptr;
    a.mVAlign = WordIs(valign, "top") ? EContentVAlign::Top
                : WordIs(valign, "bottom") ? EContentVAlign::Bottom
                                           : EContentVAlign::Center;
    a.mPaused = BoolValue(v[kPaused], false);
    a.mReversedAnim = BoolValue(v[kReversed], false);
    a.mFiltering = BoolValue(v[kFiltering], true);
    a.mUseAlpha = BoolValue(v[kUseAlpha], true);
    // "additive" wins when it parses. Otherwise "bAdditive" supplies the value, and false applies
    // when neither does.
    a.mAdditive = BoolValue(v[kAdditive], BoolValue(v[kBAdditive], false));
    a.mScaleFix = BoolValue(v[kScaleFix], true);
    // Records whether the file gave a colour at all, since the default -1 and an explicit
    // 0xFFFFFFFF read the same.
    a.mColorGiven = v[kColor] != nullptr && *v[kColor] != 0;
    a.mColor = static_cast<uint32_t>(IntValue(v[kColor], -1));
    a.mStartFrame = IntValue(v[kStartFrame], 0);
    a.mUPan = FloatValue(v[kUPan], 0.0f);
    a.mVPan = FloatValue(v[kVPan], 0.0f);
    a.mHeight = FloatValue(v[kHeight], 0.0f);
    a.mWidth = FloatValue(v[kWidth], 0.0f);
    a.mPath = v[kPath] ? v[kPath] : "";
}

void ReadSizedImageAttributes(const XMLElement& e, TSizedImageAttributes& a)
{
    ReadImageAttributes(e, a);
    // The image record read "width" and "height" with 0 for missing: 1 here.
    if (a.mWidth == 0.0f)
        a.mWidth = ReadAttributeFloat(e, "width", 1.0f);
    // As with the width, an explicit "0" reads as 0 again and stays 0; only a missing or
    // unparsable value becomes 1.
    if (a.mHeight == 0.0f)
        a.mHeight = ReadAttributeFloat(e, "height", 1.0f);
}

void ReadFrameAttributes(const XMLElement& e, TFrameAttributes& a)
{
    ReadSizedImageAttributes(e, a);
    // A missing attribute leaves the image id empty.
    ReadAttributeText(e, "borderIm", &a.mBorderImage);
    ReadAttributeText(e, "cornerIm", &a.mCornerImage);
}

void ReadTextAttributes(const XMLElement& e, TTextAttributes& a)
{
    ReadImageAttributes(e, a);
    static const char* const kNames[] = {"stext", "sfont", "wordwrap"};
    const char* v[3] = {};
    CollectValues(e, kNames, v);
    // An empty stext stays empty, but an empty sfont falls back to "FONT_DEFAULT" like a missing
    // one.
    a.mText = v[0] ? v[0] : "";
    a.mFont = v[1] && *v[1] ? v[1] : "FONT_DEFAULT";
    a.mWordWrap = IntValue(v[2], 0);
}

void ReadParticleAttributes(const XMLElement& e, TParticleAttributes& a)
{
    ReadImageAttributes(e, a);
    static const char* const kNames[] = {"binfinite", "bmoveparticles", "optional", "delay"};
    const char* v[4] = {};
    CollectValues(e, kNames, v);
    a.mInfinite = BoolValue(v[0], false);
    a.mMoveParticles = BoolValue(v[1], true);
    a.mOptional = BoolValue(v[2], false);
    a.mDelay = FloatValue(v[3], 0.0f);
}

Vector2 GetSizeAlignOffset(const TImageAttributes& a, float width, float height)
{
    Vector2 offset(0.0f, 0.0f);
    // Example: scale 2, width 50 and "left" give x = 50, moving the centre right so the left edge
    // sits on the position. "right" gives -50, and centre gives 0.
    if (a.mAlign == EContentAlign::Left)
        offset.x = a.mScaleX * 0.5f * width;
    else if (a.mAlign == EContentAlign::Right)
        offset.x = -a.mScaleX * 0.5f * width;
    if (a.mVAlign == EContentVAlign::Top)
        offset.y = a.mScaleY * 0.5f * height;
    else if (a.mVAlign == EContentVAlign::Bottom)
        offset.y = -a.mScaleY * 0.5f * height;
    return offset;
}

Vector2 GetImageAlignOffset(const TImageAttributes& a, Image* image)
{
    // Without an image there is no size to align by, so the offset is zero. Otherwise the size of
    // one cel is used.
    if (!image)
        return Vector2(0.0f, 0.0f);
    return GetSizeAlignOffset(a, image->GetCelWidth(), image->GetCelHeight());
}

}  // namespace Engine
