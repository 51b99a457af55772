// Items: their pictures copied from the scene library of the game's screen, or given;
// the category bits; and a game whose screen or scene is gone.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Common/TItem.h"
#include "Common/TItemSource.h"
#include "engine/scene/Clip.h"
#include "engine/scene/Scene.h"
#include "tests/gameplay/support/GameplayTestSupport.h"

namespace {

class ItemTest : public GameplayTest::GameplayFixture {
protected:
    void SetUp() override
    {
        GameplayFixture::SetUp();
        // The fixture level whose "_library.Items" clips the tests below copy from.
        ASSERT_TRUE(Open("ItemLibrary.xml"));
    }

    // Every item shares kind 4, value 100 and the fixture's source. Null clips ask Init to copy
    // pictures from the library.
    std::shared_ptr<TItem> Make(const std::string& name, int category = 2,
                                const std::shared_ptr<Engine::Clip>& itemClip = nullptr,
                                const std::shared_ptr<Engine::Clip>& requestClip = nullptr)
    {
        auto item = std::make_shared<TItem>();
        EXPECT_TRUE(item->Init(item, mGame, source, name, 4, category, 100, itemClip, requestClip));
        return item;
    }
    std::shared_ptr<Engine::Clip> Library(const std::string& path) const
    {
        return Scene()->FindClip("_library.Items." + path);
    }

    // A single source shared by every item, so GetSource can be compared by identity.
    std::shared_ptr<TItemSource> source = std::make_shared<TItemSource>();
};

TEST_F(ItemTest, EachItemGetsItsOwnCopiesOfTheLibraryPictures)
{
    auto first = Make("Book");
    auto second = Make("Book");
    EXPECT_EQ(first->GetName(), "Book");
    EXPECT_EQ(first->GetKind(), 4);
    EXPECT_EQ(first->GetValue(), 100);
    EXPECT_EQ(first->GetSource(), source);
    for (const auto& item : {first, second}) {
        ASSERT_TRUE(item->GetItemClip());
        ASSERT_TRUE(item->GetRequestClip());
        // The copy keeps the library clip's name "Item" but has no parent, so it is not in the
        // scene tree.
        EXPECT_EQ(item->GetItemClip()->GetName(), "Item");
        EXPECT_FALSE(item->GetItemClip()->GetParent());
        ASSERT_TRUE(item->GetItemClip()->FindChildByPath("Icon"));
        // 4 is the x the library Icon has, as checked again at the end of this test.
        EXPECT_FLOAT_EQ(item->GetItemClip()->FindChildByPath("Icon")->GetPosition().x, 4.0f);
        ASSERT_TRUE(item->GetRequestClip()->FindChildByPath("HiddenLayer"));
        EXPECT_FALSE(item->GetRequestClip()->FindChildByPath("HiddenLayer")->IsVisible());
        EXPECT_NE(item->GetItemClip(), Library("Book.Item"));
        EXPECT_NE(item->GetRequestClip(), Library("Book.Request"));
    }
    // Two items of the same name still get separate copies.
    EXPECT_NE(first->GetItemClip(), second->GetItemClip());
    EXPECT_NE(first->GetRequestClip(), second->GetRequestClip());
    // Moving one copy leaves the library and the other copy alone.
    first->GetItemClip()->FindChildByPath("Icon")->SetPosition(50, 0);
    EXPECT_FLOAT_EQ(second->GetItemClip()->FindChildByPath("Icon")->GetPosition().x, 4.0f);
    EXPECT_FLOAT_EQ(Library("Book.Item.Icon")->GetPosition().x, 4.0f);
}

// A given item clip is used unchanged. A null request clip is still copied from the library, so it
// differs from the library clip.
TEST_F(ItemTest, GivenPicturesAreKeptAsTheyAre)
{
    auto own = Engine::Clip::Create("Own");
    auto item = Make("Book", 2, own);
    EXPECT_EQ(item->GetItemClip(), own);
    ASSERT_TRUE(item->GetRequestClip());
    EXPECT_NE(item->GetRequestClip(), Library("Book.Request"));

    auto ownRequest = Engine::Clip::Create("OwnRequest");
    auto both = Make("Book", 2, own, ownRequest);
    EXPECT_EQ(both->GetItemClip(), own);
    EXPECT_EQ(both->GetRequestClip(), ownRequest);
}

// The level has only a request picture for "Cash" and no entry for "Yeti". Init still succeeds in
// both cases and simply leaves the missing clips null.
TEST_F(ItemTest, MissingLibraryPicturesLeaveTheClipsEmpty)
{
    auto cash = Make("Cash");
    EXPECT_FALSE(cash->GetItemClip());
    EXPECT_TRUE(cash->GetRequestClip());
    auto unknown = Make("Yeti");
    EXPECT_FALSE(unknown->GetItemClip());
    EXPECT_FALSE(unknown->GetRequestClip());
}

TEST_F(ItemTest, WithoutGameScreenOrSceneAnItemHasNoLibraryPictures)
{
    auto own = Engine::Clip::Create("Own");
    // For one owner: Init still succeeds and keeps the name, but no library pictures come. A given
    // clip is kept regardless.
    const auto expectEmpty = [&](const std::shared_ptr<IGame>& owner, const char* what) {
        SCOPED_TRACE(what);
        auto item = std::make_shared<TItem>();
        EXPECT_TRUE(item->Init(item, owner, source, "Book", 4, 2, 100, nullptr, nullptr));
        EXPECT_FALSE(item->GetItemClip());
        EXPECT_FALSE(item->GetRequestClip());
        EXPECT_EQ(item->GetName(), "Book");
        // A given picture needs no game.
        auto given = std::make_shared<TItem>();
        EXPECT_TRUE(given->Init(given, owner, source, "Book", 4, 2, 100, own, nullptr));
        EXPECT_EQ(given->GetItemClip(), own);
        EXPECT_FALSE(given->GetRequestClip());
    };
    expectEmpty(nullptr, "no owner (a game that is gone)");
    // A screen that never set up has no scene.
    auto unset = std::make_shared<TGameBase>();
    ASSERT_FALSE(unset->GetScene());
    mGame->mScreen = unset;
    expectEmpty(mGame, "a screen without a scene");
    // The fixture's own screen goes back before CloseScreen, leaving the game pointing at a screen
    // that is closed.
    mGame->mScreen = mScreen;
    CloseScreen();
    expectEmpty(mGame, "a game whose screen is gone");
}

TEST_F(ItemTest, CategoryBits)
{
    struct Case {
        int category;
        bool one, two, four;
    } cases[] = {{0, false, false, false}, {1, true, false, false}, {2, false, true, false},
                 {4, false, false, true},  {6, false, true, true},  {7, true, true, true}};
    // Each bit is read on its own. Category 6 is 2|4, so bits two and four are set and bit one is
    // not; 7 sets all three.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.category);
        auto item = Make("Book", c.category);
        EXPECT_EQ(item->GetCategory(), c.category);
        EXPECT_EQ(item->HasCategory1(), c.one);
        EXPECT_EQ(item->HasCategory2(), c.two);
        EXPECT_EQ(item->HasCategory4(), c.four);
    }
}

}  // namespace
