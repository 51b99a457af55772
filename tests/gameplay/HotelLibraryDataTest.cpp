// The hotel library of the packed Game.pak as the first level includes it: every item
// kind's pictures, declared in the manifest's "CommonGame" group and packed, and
// items made in a game whose screen shows that level.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/TItem.h"
#include "app/TItemKind.h"
#include "engine/app/core/StringUtils.h"
#include "engine/app/core/System.h"
#include "engine/resources/manager/ResourceManager.h"
#include "engine/resources/PakFile.h"
#include "engine/scene/Clip.h"
#include "engine/scene/ClipUtils.h"
#include "engine/scene/Scene.h"
#include "tests/gameplay/support/GameplayTestSupport.h"

namespace {

// The nineteen kind names checked. Each must resolve to an item kind and have two pictures in the
// pak under its lowercased name. For example, "GrannyAnnoy" needs
// images/items/item_grannyannoy.png and req_grannyannoy.png.
const std::vector<std::string> kItemNames = {"Drink",      "Food",       "Book",      "Potion",   "Gift",
                                             "Cash",       "WakeUp",     "Elvis",     "Flasher",  "Laundry",
                                             "IgorMess",   "IgorPool",   "Cat",       "Granny",   "GrannyAnnoy",
                                             "ElvisAnnoy", "DevilAnnoy", "Trap",      "Sleepwalk"};

class HotelLibraryDataTest : public GameplayTest::GameplayFixture {
protected:
    void SetUp() override
    {
        GameplayFixture::SetUp();
        // The "CommonGame" group is loaded before the level opens, so the named images looked up
        // at the end of the first test are already in the resource manager.
        ASSERT_TRUE(LoadSampleResources({"CommonGame"}));
        ASSERT_TRUE(OpenSampleLevel());
    }
    // Paths are dotted from the scene, with the library under "_library". The ASSERT_TRUE checks
    // below treat an empty result as a clip that is not there.
    std::shared_ptr<Engine::Clip> Find(const std::string& path) const { return Scene()->FindClip(path); }
};

TEST_F(HotelLibraryDataTest, EveryItemKindHasItsPictures)
{
    EXPECT_TRUE(Engine::PakExists("properties/level/hotellibrary.xml"));
    // The include read whole.
    EXPECT_EQ(Log().find("Scene library"), std::string::npos) << Log();
    // SCOPED_TRACE tags each failure with the name, so the loop reports which kind lacks which
    // picture.
    for (const std::string& name : kItemNames) {
        SCOPED_TRACE(name);
        // Starts at -1 and is only filled by a successful lookup. Only the lookup's success is
        // checked here.
        int kind = -1;
        EXPECT_TRUE(FindItemKindByName(&kind, name));
        const std::string file = Engine::StringToLowerUtf8(name);
        EXPECT_TRUE(Engine::PakExists(("images/items/item_" + file + ".png").c_str()));
        EXPECT_TRUE(Engine::PakExists(("images/items/req_" + file + ".png").c_str()));

        // The library must give each kind an item picture whose Icon has an image. It must also
        // give a request picture with an imaged Icon, a HiddenLayer that starts hidden, and a
        // Plate.
        const auto item = Find("_library.Items." + name + ".Item.Icon");
        ASSERT_TRUE(item);
        EXPECT_TRUE(Engine::GetClipImage(item));
        const auto request = Find("_library.Items." + name + ".Request");
        ASSERT_TRUE(request);
        ASSERT_TRUE(request->FindChildByPath("Icon"));
        EXPECT_TRUE(Engine::GetClipImage(request->FindChildByPath("Icon")));
        ASSERT_TRUE(request->FindChildByPath("HiddenLayer"));
        EXPECT_FALSE(request->FindChildByPath("HiddenLayer")->IsVisible());
        EXPECT_TRUE(request->FindChildByPath("Plate"));
        // Names longer than five characters that end in "Annoy" count as annoyances. For
        // "GrannyAnnoy" (11 characters) the compare covers characters 6 to 10. Only these kinds
        // may have a SecondRequest.Icon; for the others its absence is expected.
        const bool annoyance = name.size() > 5 && name.compare(name.size() - 5, 5, "Annoy") == 0;
        EXPECT_EQ(static_cast<bool>(Find("_library.Items." + name + ".SecondRequest.Icon")), annoyance);
    }
    // Luggage is not one of the kinds above, so only its pak file and its two named images are
    // checked, not library clips.
    EXPECT_TRUE(Engine::PakExists("images/items/item_luggage.png"));
    EXPECT_TRUE(Engine::System::GetResourceManager()->GetImagePtr("IMAGE_MV_ITEM_LUGGAGE"));
    EXPECT_TRUE(Engine::System::GetResourceManager()->GetImagePtr("IMAGE_MV_REQ_LUGGAGE"));
}

TEST_F(HotelLibraryDataTest, ItemsCopyTheLevelsLibraryPictures)
{
    int kind = -1;
    ASSERT_TRUE(FindItemKindByName(&kind, "Potion"));
    auto item = std::make_shared<TItem>();
    // Arguments: the item's own pointer, the game, no source, name, kind, the kind's category,
    // value 100, and two null clips, so both pictures come from the library.
    ASSERT_TRUE(item->Init(item, mGame, nullptr, "Potion", kind, FindItemKind(kind)->mCategory, 100, nullptr, nullptr));
    ASSERT_TRUE(item->GetItemClip());
    ASSERT_TRUE(item->GetRequestClip());
    EXPECT_TRUE(item->HasCategory2());
    // A different clip from the library's shows the item holds its own copy, yet the copy still
    // carries the Icon images.
    EXPECT_NE(item->GetItemClip(), Find("_library.Items.Potion.Item"));
    EXPECT_TRUE(Engine::GetClipImage(item->GetItemClip()->FindChildByPath("Icon")));
    EXPECT_TRUE(Engine::GetClipImage(item->GetRequestClip()->FindChildByPath("Icon")));
}

}  // namespace
