// The patience meter on a guest's "Health": full and half icons, the particles of the
// icons lost, moving the meter under another clip and back, and meters without places.

#include <memory>
#include <string>
#include <vector>

#include "Common/TPatience.h"
#include "engine/scene/Clip.h"
#include "engine/scene/ParticleContent.h"
#include "engine/scene/particles/ParticleSystem.h"
#include "tests/gameplay/support/GameplayTestSupport.h"

using namespace GameplayTest;

namespace {

class PatienceTest : public GameplayFixture {
protected:
    void SetUp() override
    {
        GameplayFixture::SetUp();
        ASSERT_TRUE(LoadSampleResources({"Init"}));
        ASSERT_TRUE(Open("Patience.xml"));
        mMeter = TPatience::Create(mGame, Clip("_root.Guest.Health"));
    }

    std::shared_ptr<Engine::Clip> Clip(const std::string& path) const { return Scene()->FindClip(path); }
    std::shared_ptr<Engine::Clip> Place(int i) const { return Clip("_root.Guest.Health.H" + std::to_string(i)); }

    // One letter a place: 'F' full icon shown, 'H' half icon shown, '-' neither.
    std::string Shown() const
    {
        std::string shown;
        for (int i = 0; i < 5; ++i) {
            const auto half = Place(i)->FindChildByPath("HalfIcon");
            const bool full = Place(i)->FindChildByPath("Icon")->IsVisible();
            shown += half && half->IsVisible() ? (full ? '?' : 'H') : (full ? 'F' : '-');
        }
        return shown;
    }
    // One letter a place: 'S' its particle started, '.' not, ' ' no particle.
    std::string Started() const
    {
        std::string started;
        for (int i = 0; i < 5; ++i) {
            auto controller =
                Scene()->FindClipContentAs<Engine::TParticleControler>(Place(i)->GetFullName() + ".Particle");
            started += !controller ? ' ' : (controller->GetSystem()->IsStopped() ? '.' : 'S');
        }
        return started;
    }

    std::shared_ptr<TPatience> mMeter;
};

TEST_F(PatienceTest, IconsLostPlayTheirParticlesAndComeBackWithout)
{
    EXPECT_EQ(mMeter->GetIconCount(), 5);
    EXPECT_EQ(mMeter->GetLevel(), 5);
    // The place without "Icon" keeps the half icon the scene gave it.
    EXPECT_TRUE(Clip("_root.Guest.Health.Label.HalfIcon")->IsVisible());
    EXPECT_EQ(Shown(), "FFFFF");
    Step();
    EXPECT_EQ(Started(), ". ...");

    mMeter->SetLevel(3);
    EXPECT_EQ(mMeter->GetLevel(), 3);
    EXPECT_EQ(Shown(), "FFF--");
    EXPECT_EQ(Started(), ". .SS");

    mMeter->SetLevel(5);
    EXPECT_EQ(Shown(), "FFFFF");
    EXPECT_EQ(Started(), ". .SS");

    // A place without a particle loses its icon all the same.
    mMeter->SetLevel(0);
    EXPECT_EQ(mMeter->GetLevel(), 0);
    EXPECT_EQ(Shown(), "-----");
    EXPECT_EQ(Started(), "S SSS");

    for (int outside : {6, -1}) {
        mMeter->SetLevel(outside);
        EXPECT_EQ(mMeter->GetLevel(), 0) << outside;
        EXPECT_EQ(Shown(), "-----") << outside;
    }
}

TEST_F(PatienceTest, TheLastFullIconTurnsHalfUntilTheNextLevel)
{
    mMeter->SetLevel(3);
    mMeter->SetHalfIcon(true);
    EXPECT_EQ(Shown(), "FFH--");
    // Once shown, it stays: neither another call nor switching it off changes it.
    mMeter->SetHalfIcon(true);
    mMeter->SetHalfIcon(false);
    EXPECT_EQ(Shown(), "FFH--");
    mMeter->SetLevel(3);
    EXPECT_EQ(Shown(), "FFF--");
    EXPECT_EQ(Started(), ". .SS");

    // The last place has no half icon; at level 0 there is no last full icon.
    mMeter->SetLevel(5);
    mMeter->SetHalfIcon(true);
    EXPECT_EQ(Shown(), "FFFFF");
    mMeter->SetLevel(0);
    mMeter->SetHalfIcon(true);
    EXPECT_EQ(Shown(), "-----");
}

TEST_F(PatienceTest, AMeterMovedIntoARoomAndBackKeepsItsPlaceOnScreen)
{
    const auto meter = mMeter->GetClip();
    const auto guest = Clip("_root.Guest");
    const Engine::Vector2 start = meter->GetWorldPosition();
    EXPECT_FLOAT_EQ(start.x, 310.0f);
    EXPECT_FLOAT_EQ(start.y, 350.0f);
    auto at = [&meter](const char* step, const Engine::Vector2& where) {
        EXPECT_FLOAT_EQ(meter->GetWorldPosition().x, where.x) << step;
        EXPECT_FLOAT_EQ(meter->GetWorldPosition().y, where.y) << step;
    };

    mMeter->AttachTo(Clip("_root.Parlour"));
    EXPECT_EQ(meter->GetParent(), Clip("_root.Parlour"));
    EXPECT_EQ(guest->FindChildByPath("Health"), nullptr);
    at("attached", start);
    // Attached again elsewhere, it still returns to the guest.
    mMeter->AttachTo(Clip("_root.Bare"));
    EXPECT_EQ(meter->GetParent(), Clip("_root.Bare"));
    at("moved on", start);
    mMeter->Detach();
    EXPECT_EQ(meter->GetParent(), guest);
    at("detached", start);

    // The guest walks; the meter follows, and SetPosition places it in scene units.
    guest->SetPosition(400.0f, 300.0f);
    mMeter->SetPosition(Engine::Vector2(50.0f, 60.0f));
    EXPECT_FLOAT_EQ(meter->GetPosition().x, -350.0f);
    EXPECT_FLOAT_EQ(meter->GetPosition().y, -240.0f);

    // A clip with a child of the meter's name cannot take it: the meter stays with the
    // guest rather than leave the scene.
    const Engine::Vector2 here = meter->GetWorldPosition();
    mMeter->AttachTo(Clip("_root.Crowded"));
    EXPECT_EQ(meter->GetParent(), guest);
    at("refused", here);
    EXPECT_NE(Log().find("Patience meter Health cannot go under _root.Crowded"), std::string::npos) << Log();

    mMeter->SetVisible(false);
    EXPECT_FALSE(mMeter->IsVisible());
    EXPECT_FALSE(meter->IsVisible());
}

TEST_F(PatienceTest, MetersWithoutPlacesOrWithoutAScreen)
{
    // No clip (a guest without "Health"): no icons, every operation does nothing.
    auto none = TPatience::Create(mGame, nullptr);
    EXPECT_NE(Log().find("Patience meter without a clip"), std::string::npos) << Log();
    EXPECT_EQ(none->GetIconCount(), 0);
    EXPECT_EQ(none->GetLevel(), 0);
    none->SetLevel(0);
    none->SetHalfIcon(true);
    none->SetVisible(true);
    none->SetPosition(Engine::Vector2(1.0f, 2.0f));
    none->AttachTo(Clip("_root.Parlour"));
    none->Detach();
    EXPECT_EQ(none->GetLevel(), 0);
    EXPECT_FALSE(none->IsVisible());
    EXPECT_EQ(Clip("_root.Parlour")->GetChildCount(), 0);

    // A clip without places: level 0 is the only one.
    auto bare = TPatience::Create(mGame, Clip("_root.Bare"));
    EXPECT_EQ(bare->GetIconCount(), 0);
    bare->SetLevel(1);
    bare->SetHalfIcon(true);
    EXPECT_EQ(bare->GetLevel(), 0);

    // The screen gone (a stage torn down): the level still changes, no particle starts.
    CloseScreen();
    mMeter->SetLevel(2);
    EXPECT_EQ(mMeter->GetLevel(), 2);
    mMeter->SetHalfIcon(true);
    EXPECT_FALSE(mMeter->GetClip()->FindChildByPath("H1.Icon")->IsVisible());
}

}  // namespace
