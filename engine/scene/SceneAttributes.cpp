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
    while (*text == ' ' || *text == '\t' || *text == '\r' || *text == '\n')
        ++text;
    if (*text == '+')
        ++text;
    const char* end = text + std::strlen(text);
    float value = 0.0f;
    const std::from_chars_result result = std::from_chars(text, end, value);
    if (result.ptr == text)
        return false;
    if (result.ec == std::errc::result_out_of_range)
        return false;
    *out = value;
    return true;
}

bool ReadAttributeBool(const XMLElement& e, const char* name, bool defaultValue)
{
    const char* value = Value(e, name);
    if (!value)
        return defaultValue;
    bool out = defaultValue;
    if (!StringToBool(value, static_cast<int>(std::strlen(value)), &out))
        return defaultValue;
    return out;
}

int ReadAttributeInt(const XMLElement& e, const char* name, int defaultValue)
{
    const char* value = Value(e, name);
    if (!value)
        return defaultValue;
    int out = defaultValue;
    if (!StringToInt(value, static_cast<int>(std::strlen(value)), &out))
        return defaultValue;
    return out;
}

float ReadAttributeFloat(const XMLElement& e, const char* name, float defaultValue)
{
    float out = defaultValue;
    if (!ParseFloatText(Value(e, name), &out))
        return defaultValue;
    return out;
}

bool ReadAttributeText(const XMLElement& e, const char* name, std::string* out, const std::string& defaultValue)
{
    const char* value = nullptr;
    if (!e.GetAttribute(name, &value) || value == nullptr) {
        *out = defaultValue;
        return !out->empty();
    }
    *out = value;
    return !out->empty();
}

int ReadAttributeBits(const XMLElement& e, const char* name, int defaultValue)
{
    const char* value = Value(e, name);
    if (!value)
        return defaultValue;
    unsigned bits = 0;
    int digit = 0;
    for (const char* p = value + std::strlen(value); p != value && digit < 32;) {
        --p;
        if (*p == '1')
            bits |= 1u << digit++;
        else if (*p == '0')
            ++digit;
    }
    return static_cast<int>(bits);
}

int ReadAttributePlatform(const XMLElement& e, const char* name, int defaultValue)
{
    const char* value = Value(e, name);
    if (!value)
        return defaultValue;
    int mask = defaultValue;
    ParsePlatformMask(value, &mask, defaultValue);
    return mask;
}

bool IsLocalizedTextKey(std::string& text)
{
    if (text.size() > 2 && text[0] == 'L' && text[1] == '#') {
        text.erase(0, 2);
        return true;
    }
    return false;
}

bool ParseBoolOr(const char* text, bool defaultValue)
{
    if (!text)
        return defaultValue;
    bool out = defaultValue;
    if (!StringToBool(text, static_cast<int>(std::strlen(text)), &out))
        return defaultValue;
    return out;
}

void ReadClipAttributes(const XMLElement& e, TClipAttributes& a)
{
    const float scale = ReadAttributeFloat(e, "scale", 1.0f);
    a.mScaleX = ReadAttributeFloat(e, "ScaleX", scale);
    a.mScaleY = ReadAttributeFloat(e, "ScaleY", scale);
    a.mRotate = ReadAttributeFloat(e, "rotate", 0.0f);
    a.mTransX = ReadAttributeFloat(e, "transx", 0.0f);
    a.mTransY = ReadAttributeFloat(e, "transy", 0.0f);
    a.mFlipH = ReadAttributeBool(e, "bFlipH", false);
    a.mFlipV = ReadAttributeBool(e, "bFlipV", false);
    a.mDrawCenter = ReadAttributeBool(e, "bDrawCenter", false);
    a.mVisible = ReadAttributeBool(e, "visible", true);
    a.mCenterColor = static_cast<uint32_t>(ReadAttributeInt(e, "CenterColor", static_cast<int>(0xFF000000u)));
    a.mColor = static_cast<uint32_t>(ReadAttributeInt(e, "color", -1));
    a.mDrawAbsolute = ReadAttributeBool(e, "drawAbsolute", false);
    a.mAbsoluteSize = ReadAttributeBool(e, "absoluteSize", false);
    a.mPlatform = ReadAttributePlatform(e, "platform", kPlatformDefault);
    a.mGroup = ReadAttributeBits(e, "group", -1);
    const char* align = Value(e, "ScreenAlign");
    a.mScreenAlign = WordIs(align, "center") ? EScreenAlign::Center
                     : WordIs(align, "right") ? EScreenAlign::Right
                                              : EScreenAlign::Left;
    const char* valign = Value(e, "ScreenVAlign");
    a.mScreenVAlign = WordIs(valign, "center") ? EScreenVAlign::Center
                      : WordIs(valign, "bottom") ? EScreenVAlign::Bottom
                                                 : EScreenVAlign::Top;
    ReadAttributeText(e, "id", &a.mId);
    ReadAttributeText(e, "name", &a.mName);
}

Vector2 GetScreenAlignOffset(const TClipAttributes& a)
{
    if (a.mScreenAlign == EScreenAlign::Left && a.mScreenVAlign == EScreenVAlign::Top)
        return Vector2(0.0f, 0.0f);
    IApplication* app = TheApplication;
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
    t.MultiplyScale(Vector2(a.mFlipH ? -1.0f : 1.0f, a.mFlipV ? -1.0f : 1.0f));
    t.MultiplyScale(Vector2(a.mScaleX, a.mScaleY));
    t.RotateDegrees(a.mRotate);
    const Vector2 offset = GetScreenAlignOffset(a);
    t.Move(Vector2(a.mTransX + offset.x, a.mTransY + offset.y));
}

void ReadWaverAttributes(const XMLElement& e, TWaverAttributes& a)
{
    ReadClipAttributes(e, a);
    a.mWaveSpeedX = ReadAttributeFloat(e, "fWaveSpeedX", 0.0f);
    a.mWaveSpeedY = ReadAttributeFloat(e, "fWaveSpeedY", 0.0f);
    a.mWaveScaleX = ReadAttributeFloat(e, "fWaveScaleX", 0.0f);
    a.mWaveScaleY = ReadAttributeFloat(e, "fWaveScaleY", 0.0f);
    a.mXDamping = ReadAttributeFloat(e, "fXDampingScaleFact", 0.0f);
    a.mYDamping = ReadAttributeFloat(e, "fYDampingScaleFact", 0.0f);
    a.mRotDamping = ReadAttributeFloat(e, "fRotDampingScaleFact", 0.0f);
    a.mRotateSpeed = ReadAttributeFloat(e, "fRotateSpeed", 0.0f);
    a.mRotateScale = ReadAttributeFloat(e, "fRotateScale", 0.0f);
    a.mEnabled = ReadAttributeBool(e, "bEnabled", true);
}

void ReadScalerAttributes(const XMLElement& e, TScalerAttributes& a)
{
    ReadClipAttributes(e, a);
    a.mScaleSpeedX = ReadAttributeFloat(e, "fScaleSpeedX", 0.0f);
    a.mScaleSpeedY = ReadAttributeFloat(e, "fScaleSpeedY", 0.0f);
    a.mFScaleX = ReadAttributeFloat(e, "fScaleX", 1.0f);
    a.mFScaleY = ReadAttributeFloat(e, "fScaleY", 1.0f);
    a.mXDamping = ReadAttributeFloat(e, "fXDampingScaleFact", 0.0f);
    a.mYDamping = ReadAttributeFloat(e, "fYDampingScaleFact", 0.0f);
    a.mEnabled = ReadAttributeBool(e, "bEnabled", true);
}

void ReadRotatorAttributes(const XMLElement& e, TRotatorAttributes& a)
{
    ReadClipAttributes(e, a);
    a.mDamping = ReadAttributeFloat(e, "fRotationDampingFact", 0.0f);
    a.mSpeed = ReadAttributeFloat(e, "fRotationSpeed", 0.0f);
    a.mMinSpeed = ReadAttributeFloat(e, "fRotationMinSpeed", 0.0f);
    a.mEnabled = ReadAttributeBool(e, "bEnabled", true);
}

void ReadImageAttributes(const XMLElement& e, TImageAttributes& a)
{
    ReadClipAttributes(e, a);
    const char* align = Value(e, "align");
    a.mAlign = WordIs(align, "left") ? EContentAlign::Left
               : WordIs(align, "right") ? EContentAlign::Right
                                        : EContentAlign::Center;
    const char* valign = Value(e, "valign");
    a.mVAlign = WordIs(valign, "top") ? EContentVAlign::Top
                : WordIs(valign, "bottom") ? EContentVAlign::Bottom
                                           : EContentVAlign::Center;
    a.mPaused = ReadAttributeBool(e, "Paused", false);
    a.mReversedAnim = ReadAttributeBool(e, "ReversedAnim", false);
    a.mFiltering = ReadAttributeBool(e, "Filtering", true);
    a.mUseAlpha = ReadAttributeBool(e, "UseAlpha", true);
    a.mAdditive = ReadAttributeBool(e, "bAdditive", false);
    a.mAdditive = ReadAttributeBool(e, "Additive", a.mAdditive);
    a.mScaleFix = ReadAttributeBool(e, "scalefix", true);
    a.mColorGiven = Value(e, "color") != nullptr;
    a.mColor = static_cast<uint32_t>(ReadAttributeInt(e, "color", -1));
    a.mStartFrame = ReadAttributeInt(e, "iStartFrame", 0);
    a.mUPan = ReadAttributeFloat(e, "fUPan", 0.0f);
    a.mVPan = ReadAttributeFloat(e, "fVPan", 0.0f);
    a.mHeight = ReadAttributeFloat(e, "height", 0.0f);
    a.mWidth = ReadAttributeFloat(e, "width", 0.0f);
    ReadAttributeText(e, "Path", &a.mPath);
}

void ReadSizedImageAttributes(const XMLElement& e, TSizedImageAttributes& a)
{
    ReadImageAttributes(e, a);
    a.mWidth = ReadAttributeFloat(e, "width", 1.0f);
    a.mHeight = ReadAttributeFloat(e, "height", 1.0f);
}

void ReadFrameAttributes(const XMLElement& e, TFrameAttributes& a)
{
    ReadSizedImageAttributes(e, a);
    ReadAttributeText(e, "borderIm", &a.mBorderImage);
    ReadAttributeText(e, "cornerIm", &a.mCornerImage);
}

void ReadTextAttributes(const XMLElement& e, TTextAttributes& a)
{
    ReadImageAttributes(e, a);
    ReadAttributeText(e, "sText", &a.mText);
    if (!ReadAttributeText(e, "sFont", &a.mFont))
        a.mFont = "FONT_DEFAULT";
    a.mWordWrap = ReadAttributeInt(e, "WordWrap", 0);
}

void ReadParticleAttributes(const XMLElement& e, TParticleAttributes& a)
{
    ReadImageAttributes(e, a);
    a.mInfinite = ReadAttributeBool(e, "bInfinite", false);
    a.mMoveParticles = ReadAttributeBool(e, "bMoveParticles", true);
    a.mOptional = ReadAttributeBool(e, "optional", false);
    a.mDelay = ReadAttributeFloat(e, "delay", 0.0f);
}

Vector2 GetSizeAlignOffset(const TImageAttributes& a, float width, float height)
{
    Vector2 offset(0.0f, 0.0f);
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
    if (!image)
        return Vector2(0.0f, 0.0f);
    return GetSizeAlignOffset(a, image->GetCelWidth(), image->GetCelHeight());
}

}  // namespace Engine
