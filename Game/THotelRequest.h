#pragma once
// A hotel guest's request: a request with a bubble, whose item is the thing the guest
// wants (a drink, its luggage, the checkout ...). It adds nothing to the visual
// request; it exists so that the hotel's requests have a type of their own.

#include <memory>

#include "Common/TVisualRequest.h"

namespace Engine {
class Clip;
}  // namespace Engine

// The point (game coordinates) lies on the first image of the clip's subtree, drawn
// centred on that image clip's world position (its truncated coordinates). False
// without an image.
bool IsPointOnClipImage(const std::shared_ptr<Engine::Clip>& clip, int x, int y);
// The point, relative to the image clip's position, lies on its picture (one cel)
// drawn centred: with the truncated half size added, 0 <= x < width and
// 0 <= y < height, so the left and top edges hit and the right and bottom ones miss.
// False without an image.
bool IsPointOnCenteredImage(const std::shared_ptr<Engine::Clip>& imageClip, int x, int y);

class THotelRequest : public TVisualRequest {
public:
    // A request for the given item (which may be empty); empty when the set-up fails.
    static std::shared_ptr<THotelRequest> Create(const std::shared_ptr<IGame>& owner,
                                                 const std::shared_ptr<TRequestSource>& source,
                                                 const std::shared_ptr<TItem>& item, float delay);
    // A request for a new item of the kind, whose source is the request itself. A kind
    // the item-kind table lacks gives no request (and an error line naming the kind):
    // nothing could serve it.
    static std::shared_ptr<THotelRequest> CreateForKind(const std::shared_ptr<IGame>& owner,
                                                        const std::shared_ptr<TRequestSource>& source, int kind,
                                                        float delay);
    // The request as a hotel request; empty when it is none.
    static std::shared_ptr<THotelRequest> AsHotelRequest(const std::shared_ptr<TRequest>& request);

    ~THotelRequest() override = default;

    bool Init(const std::shared_ptr<TRequest>& self, const std::shared_ptr<IGame>& owner,
              const std::shared_ptr<TRequestSource>& source, const std::shared_ptr<TItem>& item,
              float delay) override;

    // The point (game coordinates) lies on the request's bubble (the first picture of
    // its item's request clip) shown in `origin` (the room's "Request" clip). A bubble
    // placed under `origin` is tested where it is drawn; one not placed there is
    // taken as placed at origin's position.
    bool HitTest(const std::shared_ptr<Engine::Clip>& origin, int x, int y) const;
    // The item of a kind a request asks for, its pictures taken from the level's
    // library ("_library.Items.<kind name>.Item" and ".Request"); empty for a kind the
    // table lacks.
    static std::shared_ptr<TItem> MakeItem(const std::shared_ptr<IGame>& owner,
                                           const std::shared_ptr<TItemSource>& source, int kind);
};
