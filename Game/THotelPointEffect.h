#pragma once
// The hotel's floating caption: a point effect that names the reasons for points in
// the hotel's own numbering (not the item kinds: reason 1 is meals). Both game modes
// make their captions with it.

#include <memory>
#include <string>

#include "Common/TPointEffect.h"

class IGame;

class THotelPointEffect : public TPointEffect {
public:
    // A caption from the library clip `name` at (x, y); zoom 0 makes the rising kind.
    // Empty when the library clip or its container is missing.
    static std::shared_ptr<TPointEffect> Create(const std::shared_ptr<IGame>& owner, float x, float y,
                                                const std::string& name, int zoom);
    // The same with the small caption "PointEffect".
    static std::shared_ptr<TPointEffect> CreateDefault(const std::shared_ptr<IGame>& owner, float x, float y,
                                                       int zoom);

    ~THotelPointEffect() override = default;

    // The text key of a reason for points; "UNKNOWN" outside the table.
    std::string GetReasonTextKey(int reason) override;
};
