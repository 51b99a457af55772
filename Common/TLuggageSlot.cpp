#include "Common/TLuggageSlot.h"

void TLuggageSlot::Release()
{
    // Taken out first: the function empties the place it belongs to.
    std::function<void()> release = std::move(mOnRelease);
    mOnRelease = nullptr;
    if (release)
        release();
}
