#pragma once
// The navigation graph of a scene file: named nodes with positions, each with the
// directed steps ("neighbours") that lead from it to other nodes. Nodes and steps
// carry walking-group masks; a search uses only those that share a bit with its
// mask. The game walks its characters along the cheapest walk FindPath finds.

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

struct TGraphNeighbour {
    // The node it leads to.
    std::string mName;
    // As read, a cost per unit of distance; after ComputeEdgeCosts, the step's cost.
    float mWeight = 0.0f;
    int mGroup = -1;
};

struct TGraphNode {
    std::string mName;
    std::string mId;
    float mX = 0.0f;
    float mY = 0.0f;
    int mMask = -1;
    std::vector<std::shared_ptr<TGraphNeighbour>> mNeighbours;
};

}  // namespace Engine

class TGraph {
public:
    using NodeHandle = std::shared_ptr<Engine::TGraphNode>;
    using NodeList = std::vector<NodeHandle>;

    std::shared_ptr<Engine::TGraphNode> FindNode(const std::string& name) const;
    // False (nothing added) for an empty handle, an empty name or a name present.
    bool AddNode(const NodeHandle& node);
    // Every step's weight times the distance between its two nodes; a step to a
    // missing node keeps its weight.
    void ComputeEdgeCosts();
    const NodeList& GetNodes() const { return mNodes; }
    // Appends, in graph order, the nodes of that id whose mask shares a bit with mask.
    void FindNodes(NodeList& out, const std::string& id, int mask) const;
    NodeList FindNodes(const std::string& id, int mask) const;
    // Appends the cheapest walk from `from` to `to`, both included; nothing when there
    // is none, when either is empty or when they are the same node. Of equal walks the
    // one through nodes earlier in the graph wins.
    void FindPath(NodeList& out, const NodeHandle& from, const NodeHandle& to, int mask) const;
    NodeList FindPath(const NodeHandle& from, const NodeHandle& to, int mask) const;

    std::string mName;

private:
    NodeList mNodes;
    std::map<std::string, NodeHandle> mIndex;
};
