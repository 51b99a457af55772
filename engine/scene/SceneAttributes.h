#pragma once
// Attribute reading for scene files. Attribute names match without regard to case
// (the element's attribute map folds them); every reader takes a default and falls
// back to it when the attribute is missing, empty or does not parse.
//
// TClipAttributes is the attribute set every clip-making element shares; the records
// of the content elements extend it.

#include <cstdint>
#include <string>

#include "engine/app/core/Vector.h"
#include "engine/scene/PlatformMask.h"

namespace Engine {

class XMLElement;
class TTransform;
class Image;
class Clip;

// "true", "1", "false", "0" in any case.
bool ReadAttributeBool(const XMLElement& e, const char* name, bool defaultValue);
// Decimal, or hexadecimal after "0x" (colours are packed 0xAARRGGBB).
int ReadAttributeInt(const XMLElement& e, const char* name, int defaultValue);
float ReadAttributeFloat(const XMLElement& e, const char* name, float defaultValue);
// The text unchanged into out (the default when missing); true only for a non-empty text.
bool ReadAttributeText(const XMLElement& e, const char* name, std::string* out, const std::string& defaultValue = "");
// A string of the digits 0 and 1 read from its last character: the k-th digit from
// the right sets bit k when it is 1; other characters are passed over without
// counting; at most 32 digits are taken.
int ReadAttributeBits(const XMLElement& e, const char* name, int defaultValue);
// A platform list; missing or empty gives the default (as does a list that fails).
int ReadAttributePlatform(const XMLElement& e, const char* name, int defaultValue);

// A text longer than two characters that begins with "L#" loses those two characters
// (true); any other text stays (false).
bool IsLocalizedTextKey(std::string& text);
// StringToBool on a C string; the default for null or a text that does not parse.
bool ParseBoolOr(const char* text, bool defaultValue);
// A float from the text: false when nothing converts.
bool ParseFloatText(const char* text, float* out);

struct EScreenAlign {
    enum Type { Left = 0, Center = 1, Right = 2 };
};
struct EScreenVAlign {
    enum Type { Top = 0, Center = 1, Bottom = 2 };
};

struct TClipAttributes {
    float mScaleX = 1.0f;
    float mScaleY = 1.0f;
    float mRotate = 0.0f;  // degrees
    float mTransX = 0.0f;
    float mTransY = 0.0f;
    bool mFlipH = false;
    bool mFlipV = false;
    bool mDrawCenter = false;
    bool mVisible = true;
    uint32_t mCenterColor = 0xFF000000u;
    uint32_t mColor = 0xFFFFFFFFu;
    bool mDrawAbsolute = false;
    bool mAbsoluteSize = false;
    int mPlatform = kPlatformDefault;
    int mGroup = -1;
    int mScreenAlign = EScreenAlign::Left;
    int mScreenVAlign = EScreenVAlign::Top;
    std::string mId;
    std::string mName;
};

void ReadClipAttributes(const XMLElement& e, TClipAttributes& a);
// Flips, scale, rotation (degrees, added), then the position plus the screen
// alignment offset, composed with what the transform holds.
void ApplyClipTransform(TTransform& t, const TClipAttributes& a);
// Half or the whole application width and height for centre and right / bottom.
Vector2 GetScreenAlignOffset(const TClipAttributes& a);
// Sets the "color" of a clip just read (Clip::SetColorARGB), leaving out the walk down
// the subtree where it would change nothing.
void SetReadColor(Clip& clip, uint32_t argb);

// ---- Records of the content elements ------------------------------------------------

struct TWaverAttributes : TClipAttributes {
    float mWaveSpeedX = 0.0f;
    float mWaveSpeedY = 0.0f;
    float mWaveScaleX = 0.0f;
    float mWaveScaleY = 0.0f;
    float mXDamping = 0.0f;
    float mYDamping = 0.0f;
    float mRotDamping = 0.0f;
    float mRotateSpeed = 0.0f;
    float mRotateScale = 0.0f;
    bool mEnabled = true;
};

struct TScalerAttributes : TClipAttributes {
    float mScaleSpeedX = 0.0f;
    float mScaleSpeedY = 0.0f;
    float mFScaleX = 1.0f;
    float mFScaleY = 1.0f;
    float mXDamping = 0.0f;
    float mYDamping = 0.0f;
    bool mEnabled = true;
};

struct TRotatorAttributes : TClipAttributes {
    float mDamping = 0.0f;
    float mSpeed = 0.0f;
    float mMinSpeed = 0.0f;
    bool mEnabled = true;
};

struct EContentAlign {
    enum Type { Center = 0, Left = 1, Right = 2 };
};
struct EContentVAlign {
    enum Type { Center = 0, Top = 1, Bottom = 2 };
};

struct TImageAttributes : TClipAttributes {
    int mAlign = EContentAlign::Center;
    int mVAlign = EContentVAlign::Center;
    bool mPaused = false;
    bool mReversedAnim = false;
    bool mFiltering = true;
    bool mUseAlpha = true;
    bool mAdditive = false;
    bool mScaleFix = true;
    bool mColorGiven = false;
    int mStartFrame = 0;
    float mUPan = 0.0f;
    float mVPan = 0.0f;
    float mHeight = 0.0f;
    float mWidth = 0.0f;
    std::string mPath;
};

struct TSizedImageAttributes : TImageAttributes {
    TSizedImageAttributes()
    {
        mWidth = 1.0f;
        mHeight = 1.0f;
    }
};

struct TFrameAttributes : TSizedImageAttributes {
    std::string mBorderImage;
    std::string mCornerImage;
};

struct TTextAttributes : TImageAttributes {
    std::string mText;
    std::string mFont = "FONT_DEFAULT";
    int mWordWrap = 0;
};

struct TParticleAttributes : TImageAttributes {
    bool mInfinite = false;
    bool mMoveParticles = true;
    bool mOptional = false;
    float mDelay = 0.0f;
};

void ReadWaverAttributes(const XMLElement& e, TWaverAttributes& a);
void ReadScalerAttributes(const XMLElement& e, TScalerAttributes& a);
void ReadRotatorAttributes(const XMLElement& e, TRotatorAttributes& a);
void ReadImageAttributes(const XMLElement& e, TImageAttributes& a);
void ReadSizedImageAttributes(const XMLElement& e, TSizedImageAttributes& a);
void ReadFrameAttributes(const XMLElement& e, TFrameAttributes& a);
void ReadTextAttributes(const XMLElement& e, TTextAttributes& a);
void ReadParticleAttributes(const XMLElement& e, TParticleAttributes& a);

// The move that puts a content's edge on the clip's position: half the scaled width
// or height towards "left" / "top", away for "right" / "bottom" (flips not included).
Vector2 GetImageAlignOffset(const TImageAttributes& a, Image* image);
Vector2 GetSizeAlignOffset(const TImageAttributes& a, float width, float height);

}  // namespace Engine
