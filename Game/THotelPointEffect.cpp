/*
 * Creates the hotel's floating point captions and maps a reason number to its text key. Create
 * builds the effect and passes it to Init with itself as owner pointer, giving an empty result
 * when Init fails. The reason table is fixed, and its order defines the reason numbers.
 */
#include "Game/THotelPointEffect.h"

#include <array>

namespace {

// The position in the array is the reason number: GetReasonTextKey(6) gives the laundry key.
// Entries 22 and 23 are not points keys but use the same lookup.
constexpr std::array<const char*, 24> kReasonKeys = {
    "COMMON_LUGGAGE_POINTS",        // 0
    "COMMON_MEALS_POINTS",          // 1
    "COMMON_DRINKS_POINTS",         // 2
    "COMMON_LABORATORY_POINTS",     // 3
    "COMMON_PERFUME_POINTS",        // 4
    "COMMON_CHARM_POINTS",          // 5
    "COMMON_LAUNDRY_POINTS",        // 6
    "COMMON_BOOKS_POINTS",          // 7
    "COMMON_TRASH_POINTS",          // 8
    "COMMON_FAST_SERVICE_POINTS",   // 9
    "COMMON_COLOR_MACHING_POINTS",  // 10
    "COMMON_CHECKOUT_POINTS",       // 11
    "COMMON_IGOR_POINTS",           // 12
    "COMMON_SLEEPWALK_POINTS",      // 13
    "COMMON_GIFT_POINTS",           // 14
    "COMMON_WAKINGUP_POINTS",       // 15
    "COMMON_COMBING_POINTS",        // 16
    "COMMON_FLASHER_POINTS",        // 17
    "COMMON_TIP_POINTS",            // 18
    "COMMON_GOAL_REACHED_POINTS",   // 19
    "COMMON_EXPERT_REACHED_POINTS", // 20
    "COMMON_CUSTOMER_LOST_POINTS",  // 21
    "COMMON_GO",                    // 22
    "COMMON_CAT",                   // 23
};

}  // namespace

std::shared_ptr<TPointEffect> THotelPointEffect::Create(const std::shared_ptr<IGame>& owner, float x, float y,
                                                        const std::string& name, int zoom)
{
    auto effect = std::make_shared<THotelPointEffect>();
    if (!effect->Init(effect, owner, x, y, name, zoom))
        return nullptr;
    return effect;
}

std::shared_ptr<TPointEffect> THotelPointEffect::CreateDefault(const std::shared_ptr<IGame>& owner, float x, float y,
                                                               int zoom)
{
    // Only the library clip name is fixed; position and zoom pass through unchanged.
    return Create(owner, x, y, "PointEffect", zoom);
}

std::string THotelPointEffect::GetReasonTextKey(int reason)
{
    // Negative reasons and reasons of 24 or more fall outside the table, so they never index past
    // its ends.
    if (reason < 0 || reason >= static_cast<int>(kReasonKeys.size()))
        return "UNKNOWN";
    return kReasonKeys[static_cast<size_t>(reason)];
}
