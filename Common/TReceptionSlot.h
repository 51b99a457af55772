#pragma once
// One place at a reception desk: the node where a guest stands in line, the node the
// guest leaves from when it goes to its room, and which guest holds the place. The
// desk (TReception) makes the places and gives them out; a guest keeps its place
// weakly and gives it back through mOnFree.

#include <functional>
#include <memory>

class TCustomer;
class TReception;

namespace Engine {
struct TGraphNode;
}  // namespace Engine

class TReceptionSlot {
public:
    // The place number from the node id; the desk keeps its places in this order.
    int mIndex = 0;
    // The place is free when this no longer locks (a destroyed guest frees it too).
    std::weak_ptr<TCustomer> mCustomer;
    // Where the guest stands at the desk.
    std::shared_ptr<Engine::TGraphNode> mNode;
    // The node whose id is the place node's followed by "Wait", or the place node
    // itself when the graph has none: a guest sent to its room starts from here.
    std::shared_ptr<Engine::TGraphNode> mWaitNode;
    // Frees the place; set while a guest holds it. It empties itself while it runs,
    // so callers run a copy.
    std::function<void()> mOnFree;
    std::weak_ptr<TReception> mReception;
};
