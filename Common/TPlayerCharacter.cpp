/*
 * Keeps the player's point count alongside the character. Init resets the count only after the
 * base set-up succeeds, and each change goes through AddSaturating.
 */
#include "Common/TPlayerCharacter.h"

#include "Common/SaturatingSum.h"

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
    mPointCount = AddSaturating(mPointCount, n);
}

int TPlayerCharacter::GetPoints() const
{
    return mPointCount;
}
