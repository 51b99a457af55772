#include "Game/THotelRequest.h"

#include "Common/TItem.h"
#include "Game/THotelItem.h"
#include "app/TItemKind.h"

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
    return TVisualRequest::Init(self, owner, source, item, delay);
}

std::shared_ptr<TItem> THotelRequest::MakeItem(const std::shared_ptr<IGame>& owner,
                                               const std::shared_ptr<TItemSource>& source, int kind)
{
    return THotelItem::Create(owner, source, kind);
}

bool THotelRequest::HitTest(const std::shared_ptr<Engine::Clip>&, int, int) const
{
    return false;
}

bool IsPointOnClipImage(const std::shared_ptr<Engine::Clip>&, int, int)
{
    return false;
}

bool IsPointOnCenteredImage(const std::shared_ptr<Engine::Clip>&, int, int)
{
    return false;
}
