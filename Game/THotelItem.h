#pragma once
// The hotel's item: an item of the item-kind table whose value is the points the
// level's "RequestPoints" variable gives for the kind (100 when it says nothing), and
// which celebrates its delivery: the request-done sound, or for laundry the laundry
// sound and the laundry machine's particles. Besides the item and request pictures it
// may own a copy of the library's "SecondRequest" picture, shown when a guest asks for
// the kind as a second, simultaneous request.

#include <memory>
#include <string>

#include "Common/TItem.h"

class THotelItem : public TItem {
public:
    // The "Laundry" and "LaundrySpecial" kinds.
    static constexpr int kLaundryKind = 9;
    static constexpr int kLaundrySpecialKind = 10;
    // Points of a kind the level does not price.
    static constexpr int kDefaultPoints = 100;

    // An item of the kind, named by the kind's row, from that source (may be empty).
    // Clips not given are copies of the library's. Empty for a kind the table lacks.
    static std::shared_ptr<THotelItem> Create(const std::shared_ptr<IGame>& level,
                                              const std::shared_ptr<TItemSource>& source, int kind,
                                              const std::shared_ptr<Engine::Clip>& itemClip = nullptr,
                                              const std::shared_ptr<Engine::Clip>& requestClip = nullptr);

    // The points the level gives for a kind's name.
    static int GetPointsOf(const std::shared_ptr<IGame>& level, const std::string& kindName);

    using TItem::Init;
    // The kind's row, its points and pictures, and the second-request picture; false
    // (and nothing logged) for a kind the table lacks.
    bool Init(const std::shared_ptr<THotelItem>& self, const std::shared_ptr<IGame>& level,
              const std::shared_ptr<TItemSource>& source, int kind, const std::shared_ptr<Engine::Clip>& itemClip,
              const std::shared_ptr<Engine::Clip>& requestClip);

    // This item's own copy of "_library.Items.<name>.SecondRequest"; may be empty.
    const std::shared_ptr<Engine::Clip>& GetSecondRequestClip() const { return mSecondRequestClip; }

    // Plays the delivery's sound (and for laundry the particles) through the level's
    // game screen; nothing once the level or its screen is gone.
    void PlayDoneEffect() override;

private:
    std::shared_ptr<Engine::Clip> mSecondRequestClip;
};
