/*
 * Creates hotel requests and tests whether a point hits a request's bubble picture. The helpers
 * turn coordinates into 64-bit integers, find the first image clip under a clip, and treat its
 * picture (one cel) as centred on the image clip's world position. HitTest takes the bubble from
 * the request's item's request clip and decides whether the point is already in world space or
 * must first be made relative to the origin's position.
 */
#include "Game/THotelRequest.h"

#include <cmath>

#include "Common/TItem.h"
#include "Game/THotelItem.h"
#include "Renderer/Renderer/Image.h"
#include "app/TItemKind.h"
#include "engine/app/core/Log.h"
#include "engine/scene/Clip.h"
#include "engine/scene/ClipUtils.h"
#include "engine/scene/ImageContent.h"

namespace {

// A coordinate cut to an int; a position that is no number or out of range counts as
// far away rather than as undefined behaviour.
long long Truncated(float value)
{
    // Any finite float within ±1e9 fits a long long, so the cast is defined. For example, 3.0e12
    // gives 1e9 and NaN gives +1e9.
    constexpr float kFar = 1.0e9f;
    if (!std::isfinite(value))
        return static_cast<long long>(kFar);
    if (value > kFar)
        return static_cast<long long>(kFar);
    if (value < -kFar)
        return -static_cast<long long>(kFar);
    return static_cast<long long>(value);
}

bool IsPointOnCenteredImageAt(const std::shared_ptr<Engine::Clip>& imageClip, long long x, long long y)
{
    const std::shared_ptr<Engine::TImageExRenderable> content = Engine::GetClipImage(imageClip);
    Engine::Image* image = content ? content->GetImage() : nullptr;
    if (!image)
        return false;
    // One cel of a sheet is what is drawn.
    const float width = image->GetCelWidth();
    const float height = image->GetCelHeight();
    // Shifts from centre-relative to top-left-relative. With a 40 by 30 cel, x = -20 becomes 0 and
    // hits, while x = 20 becomes 40 and misses.
    x += Truncated(width * 0.5f);
    y += Truncated(height * 0.5f);
    return x >= 0 && y >= 0 && static_cast<float>(x) < width && static_cast<float>(y) < height;
}

bool IsPointOnClipImageAt(const std::shared_ptr<Engine::Clip>& clip, long long x, long long y)
{
    const std::shared_ptr<Engine::Clip> imageClip = Engine::FindImageClip(clip, false);
    if (!imageClip)
        return false;
    const Engine::Vector2 at = imageClip->GetWorldPosition();
    // The point is made relative to the image clip found here, not to the clip that was passed in.
    return IsPointOnCenteredImageAt(imageClip, x - Truncated(at.x), y - Truncated(at.y));
}

bool IsWithin(const std::shared_ptr<Engine::Clip>& clip, const std::shared_ptr<Engine::Clip>& ancestor)
{
    // Starts at the parent, so a clip never counts as within itself.
    for (std::shared_ptr<Engine::Clip> at = clip ? clip->GetParent() : nullptr; at; at = at->GetParent()) {
        if (at == ancestor)
            return true;
    }
    return false;
}

}  // namespace

std::shared_ptr<THotelRequest> THotelRequest::Create(const std::shared_ptr<IGame>& owner,
                                                     const std::shared_ptr<TRequestSource>& source,
                                                     const std::shared_ptr<TItem>& item, float delay)
{
    auto request = std::make_shared<THotelRequest>();
    if (!request->Init(request, owner, source, item, delay))
        return nullptr;
    return request;
}

std::shared_ptr<THotelRequest> THotelRequest::CreateForKind(const std::shared_ptr<IGame>& owner,
                                                            const std::shared_ptr<TRequestSource>& source, int kind,
                                                            float delay)
{
    // Nothing could ever serve a request for a thing the game does not know.
    if (!FindItemKind(kind)) {
        MV_LOG(Engine::ELogLevel::Error, "No request for item kind %d: the item-kind table has no such kind", kind);
        return nullptr;
    }
    // Made before the item because the request itself is the item's source.
    auto request = std::make_shared<THotelRequest>();
    const std::shared_ptr<TItem> item = MakeItem(owner, request, kind);
    if (!request->Init(request, owner, source, item, delay))
        return nullptr;
    return request;
}

std::shared_ptr<THotelRequest> THotelRequest::AsHotelRequest(const std::shared_ptr<TRequest>& request)
{
    return std::dynamic_pointer_cast<THotelRequest>(request);
}

bool THotelRequest::Init(const std::shared_ptr<TRequest>& self, const std::shared_ptr<IGame>& owner,
                         const std::shared_ptr<TRequestSource>& source, const std::shared_ptr<TItem>& item,
                         float delay)
{
    // Adds nothing to the visual request's set-up; the result is whatever that set-up returns.
    return TVisualRequest::Init(self, owner, source, item, delay);
}

std::shared_ptr<TItem> THotelRequest::MakeItem(const std::shared_ptr<IGame>& owner,
                                               const std::shared_ptr<TItemSource>& source, int kind)
{
    return THotelItem::Create(owner, source, kind);
}

bool THotelRequest::HitTest(const std::shared_ptr<Engine::Clip>& origin, int x, int y) const
{
    const std::shared_ptr<TItem> item = GetItem();
    const std::shared_ptr<Engine::Clip> bubble = item ? item->GetRequestClip() : nullptr;
    if (!bubble)
        return false;
    // The room shows the bubble as a child of its "Request" clip: its world position
    // already holds origin's.
    if (!origin || IsWithin(bubble, origin))
        return IsPointOnClipImageAt(bubble, x, y);
    const Engine::Vector2 at = origin->GetWorldPosition();
    // The arithmetic is done in long long, so subtracting a clamped position of up to 1e9 from an
    // int cannot overflow.
    return IsPointOnClipImageAt(bubble, static_cast<long long>(x) - Truncated(at.x),
                                static_cast<long long>(y) - Truncated(at.y));
}

bool IsPointOnClipImage(const std::shared_ptr<Engine::Clip>& clip, int x, int y)
{
    // The int coordinates widen to long long before any offset is added.
    return IsPointOnClipImageAt(clip, x, y);
}

bool IsPointOnCenteredImage(const std::shared_ptr<Engine::Clip>& imageClip, int x, int y)
{
    return IsPointOnCenteredImageAt(imageClip, x, y);
}
