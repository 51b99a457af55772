#pragma once
// Free functions that screens, buttons and configuration readers call on clip
// handles: content access, colour, alpha and draw mode over subtrees, texts set
// together with their shadow copies, image animations (play with a completion
// callback, pause, restart, cycles of alternative animations), pixel hit maps from
// images, and bit strings. Main thread only.
//
// A clip's image is its content when that is an image content, its text likewise;
// children are visited in child order.

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "Renderer/Renderer/Color.h"
#include "engine/app/core/Vector.h"

namespace Engine {

class Clip;
class Font;
class Scene;
class TImageExRenderable;
class TRenderableString2;
class TTimeAnimation;
class cImageHitMap;

using ClipHandle = std::shared_ptr<Clip>;

// The suffixes of a text's shadow copies: siblings named after the text clip plus one
// of these get the same text and scale.
extern const std::array<std::string, 9> ShadowSuffixes;

std::shared_ptr<TImageExRenderable> GetClipImage(const ClipHandle& clip);
std::shared_ptr<TRenderableString2> GetClipString(const ClipHandle& clip);
std::shared_ptr<TTimeAnimation> GetClipAnimation(const ClipHandle& clip);
// The animation of the clip's grandparent when its parent is a "PIVOT_" clip.
std::shared_ptr<TTimeAnimation> GetPivotOwnerAnimation(const ClipHandle& clip);
// Depth first, the clip before its children: the first clip with an image (an
// animating one when animatingOnly).
ClipHandle FindImageClip(const ClipHandle& clip, bool animatingOnly);
// fn for the clip when it has an image, then for its subtree.
void ForEachImageClip(const ClipHandle& clip, const std::function<void(ClipHandle)>& fn);
// The displayed text's width in its font; 0 without a text.
float GetClipTextWidth(const ClipHandle& clip);
// Width and height of the text (escapes processed) in the font; (0, 0) for no font or
// an empty text.
Vector2 GetTextExtent(Font* font, const std::wstring& text);

// The own colour c and inherited colour white of the clip's image, text or filled
// rectangle.
void SetClipColor(const ClipHandle& clip, Color c);
void SetClipColorRecursive(const ClipHandle& clip, Color c);
// a = alpha x 255 within 0..255: the image's and the text's inherited alpha a (red,
// green, blue kept) and own colour (255, 255, 255, a).
void SetClipAlpha(const ClipHandle& clip, float alpha);
void SetClipAlphaRecursive(const ClipHandle& clip, float alpha);
void SetClipDrawMode(const ClipHandle& clip, bool additive);
void SetClipDrawModeRecursive(const ClipHandle& clip, bool additive);
// Colours the images of the deepest level whose clips all hold images.
void SetChildImagesColor(const ClipHandle& clip, Color c);
void ColorImageChildren(const ClipHandle& clip, Color c, bool colourNow);

// Texts. The plain setters act on the clip alone; SetClipText, SetClipTextW,
// SetTextClipScale and the scene forms also on its shadow copies.
void SetClipTextKey(const ClipHandle& clip, const std::string& key);
void SetClipLiteralText(const ClipHandle& clip, const std::wstring& text);
void SetClipScaleIfText(const ClipHandle& clip, const Vector2& scale);
void SetClipText(const ClipHandle& clip, const std::string& key);
void SetClipTextW(const ClipHandle& clip, const std::wstring& text);
void SetClipTextUtf8(const ClipHandle& clip, const std::string& utf8);
void SetSceneClipText(const std::shared_ptr<Scene>& scene, const std::string& path, const std::string& key);
void SetSceneClipTextW(const std::shared_ptr<Scene>& scene, const std::string& path, const std::wstring& text);
void SetSceneClipTextUtf8(const std::shared_ptr<Scene>& scene, const std::string& path, const std::string& utf8);
void SetTextClipScale(const ClipHandle& clip, const Vector2& scale);

// Image animations.
bool IsClipAnimating(const ClipHandle& clip);
void RestartClipAnimation(const ClipHandle& clip);
void PauseClipAnimation(const ClipHandle& clip);
void ClearClipAnimationCallback(const ClipHandle& clip);
void ClearClipAnimationCallbacksRecursive(const ClipHandle& clip);
void RewindClipImagesRecursive(const ClipHandle& clip);
void RewindClipAnimationsRecursive(const ClipHandle& clip, bool paused);
// Plays the clip's animating image from the start and calls onEnd (at most once)
// when it has run; at once without an animating image.
void PlayClipAnimation(const ClipHandle& clip, std::function<void()> onEnd);
void OnPlayClipAnimationEnd(const std::weak_ptr<TImageExRenderable>& image, const std::function<void()>& onEnd);
// A clip whose children all hold images is a set of alternatives: child 0 the main
// animation, the others variants now and then played instead (rand() / 32766 at most
// 0.12 after each run of the main one).
void StartRandomChildAnimations(const ClipHandle& clip);
void StopRandomChildAnimations(const ClipHandle& clip);
void ContinueRandomChildAnimations(const std::weak_ptr<Clip>& parent);
// With fewer than two children there is no variant: nothing happens.
void SwitchToRandomChildAnimation(const std::weak_ptr<Clip>& parent);
// A clip without an image whose children all hold images plays them as one sequence:
// only the first child shows, and when a child's animation ends it is hidden and the
// next one shows and plays from its start; the last one stays. onEnd runs once, when
// the last child's animation has ended, or as soon as the sequence reaches a child
// whose image does not animate, is switched off or has lost its picture (that child
// stays: it has no end to wait for), or a child that no longer holds an image (the one
// before stays). False, and nothing changed, for any other clip.
bool ChainChildAnimations(const ClipHandle& clip, std::function<void()> onEnd = nullptr);

// The alpha of the first image clip as a hit map (one cel of an animating image),
// threshold 128; empty without an image or when its pixels can't be read.
std::shared_ptr<cImageHitMap> CreateClipHitMap(const ClipHandle& clip);
// The drawn size of the first picture below the clip: one cel of a playing strip, else
// the whole picture. It needs no pixels. False without a picture or with an empty size.
bool GetClipPictureSize(const ClipHandle& clip, float* width, float* height);

// Digits '0' and '1' read from the right into bits 0 up (at most 32), blanks and
// dashes skipped; false and the default for an empty text, any other character or no
// digit.
bool ParseBitString(const std::string& text, int* out, int defaultValue);

}  // namespace Engine
