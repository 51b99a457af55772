#pragma once
// A visitor of the boarding house: a walking character that comes in from off stage,
// strolls between the spots the bought furnishings open (graph nodes with an empty id
// under the scene's draw mask), pauses, and now and then walks off again through an
// "Offscreen" node. At most five are on their way or on stage at once (the level's cap).

#include <memory>

#include "Common/TCharacter.h"

class TBoardingHouse;
class TBoardingHouseVisitorConfig;

class TBoardingHouseVisitor : public TCharacter {
public:
    ~TBoardingHouseVisitor() override;

    // A set-up visitor on the clip; empty when the character set-up fails.
    static std::shared_ptr<TBoardingHouseVisitor> Create(const std::shared_ptr<TBoardingHouse>& level,
                                                         const ClipHandle& clip,
                                                         const std::shared_ptr<TBoardingHouseVisitorConfig>& config);

    void Update(float dt) override;
    bool Init(const std::shared_ptr<TCharacter>& self, const std::shared_ptr<IGame>& owner, const ClipHandle& clip,
              const std::shared_ptr<TCharacterConfig>& config) override;
    // An animation clip with a "Normal" child shows that child alone.
    void ShowClip(const ClipHandle& clip) override;
    void HideClip(const ClipHandle& clip) override;
    ClipHandle ResolveAnimationClip(const ClipHandle& clip) override;
    // Visitors face one of the six diagonal-or-side directions only.
    int DirectionFromVector(const Engine::Vector2& v) override;

    // Off stage, not walking: the level's cap does not count it.
    bool IsFree() const;
    std::shared_ptr<TBoardingHouse> GetLevel() const;

    const NodeHandle& GetTargetNode() const { return mTargetNode; }
    float GetWaitTime() const { return mWaitTime; }

private:
    NodeHandle mTargetNode;
    float mWaitTime = 0.0f;
};
