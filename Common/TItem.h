#pragma once
// An item: the thing that satisfies a request (luggage, a potion, a drink, a book, a
// laundry bag, or a service such as a wake-up call). It has a name, a kind of the
// item-kind table with that kind's category bits, a value, and two pictures: the item
// itself and the picture shown in a request bubble. Pictures not given are copies of
// the scene library's "_library.Items.<name>.Item" and ".Request", one copy per item;
// an item may have neither.

#include <memory>
#include <string>

class IGame;
class TItemSource;

namespace Engine {
class Clip;
}  // namespace Engine

class TItem {
public:
    TItem() = default;
    TItem(const TItem&) = delete;
    TItem& operator=(const TItem&) = delete;
    // Virtual, so an item may be released through any pointer to its base.
    virtual ~TItem() = default;

    // Called when the item has served its request.
    virtual void PlayDoneEffect() {}
    virtual void EmptyHook() {}
    // An empty clip is looked up in the library of the owner's game scene and copied;
    // a given clip is kept as it is. Without the owner, its screen or its scene (a
    // stage being torn down) the looked-up clips stay empty.
    virtual bool Init(const std::shared_ptr<TItem>& self, const std::shared_ptr<IGame>& owner,
                      const std::shared_ptr<TItemSource>& source, const std::string& name, int kind, int category,
                      int value, const std::shared_ptr<Engine::Clip>& itemClip,
                      const std::shared_ptr<Engine::Clip>& requestClip);

    const std::string& GetName() const { return mName; }
    int GetKind() const { return mKind; }
    int GetCategory() const { return mCategory; }
    int GetValue() const { return mValue; }
    bool HasCategory1() const { return (mCategory & 1) != 0; }
    bool HasCategory2() const { return ((mCategory >> 1) & 1) != 0; }
    bool HasCategory4() const { return ((mCategory >> 2) & 1) != 0; }
    // May be empty.
    const std::shared_ptr<Engine::Clip>& GetItemClip() const { return mItemClip; }
    const std::shared_ptr<Engine::Clip>& GetRequestClip() const { return mRequestClip; }
    std::shared_ptr<TItemSource> GetSource() const { return mSource.lock(); }
    std::shared_ptr<IGame> LockOwner() const { return mOwner.lock(); }

protected:
    std::weak_ptr<TItem> mSelf;
    std::weak_ptr<IGame> mOwner;
    std::string mName;
    int mKind = 0;
    int mCategory = 0;
    std::shared_ptr<Engine::Clip> mItemClip;
    std::shared_ptr<Engine::Clip> mRequestClip;
    int mValue = 0;
    std::weak_ptr<TItemSource> mSource;
};
