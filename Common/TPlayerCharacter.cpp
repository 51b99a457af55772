#include "Common/TPlayerCharacter.h"

#include <algorithm>
#include <climits>

TPlayerCharacter::~TPlayerCharacter() = default;

bool TPlayerCharacter::Init(const std::shared_ptr<TCharacter>& self, const std::shared_ptr<IGame>& owner,
                            const ClipHandle& clip, const std::shared_ptr<TCharacterConfig>& config)
{
    if (!TCharacter::Init(self, owner, clip, config))
        return false;
    mPointCount = 0;
    return true;
}

void TPlayerCharacter::AddPoints(int n)
{
    // The count stops at the limits of an int rather than wrapping round.
    const long long sum = static_cast<long long>(mPointCount) + n;
    mPointCount = static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX));
}

int TPlayerCharacter::GetPoints() const
{
    return mPointCount;
}
