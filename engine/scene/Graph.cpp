/*
 * Builds and searches the navigation graph. Nodes are kept in insertion order and indexed by a
 * unique name, and steps name their target. FindPath runs a shortest-path search that picks the
 * cheapest open node by a linear scan. Each call of ComputeEdgeCosts multiplies the weights again,
 * so it belongs after all nodes are added and runs once.
 */
#include "engine/scene/Graph.h"

#include <algorithm>
#include <cmath>
#include <list>

using Engine::TGraphNode;

TGraph::NodeHandle TGraph::FindNode(const std::string& name) const
{
    const auto it = mIndex.find(name);
    return it != mIndex.end() ? it->second : nullptr;
}

bool TGraph::AddNode(const NodeHandle& node)
{
    if (!node || node->mName.empty())
        return false;
    if (!mIndex.emplace(node->mName, node).second)
        return false;
    mNodes.push_back(node);
    return true;
}

void TGraph::ComputeEdgeCosts()
{
    for (const NodeHandle& node : mNodes)
        for (const auto& neighbour : node->mNeighbours) {
            const NodeHandle target = FindNode(neighbour->mName);
            if (!target)
                continue;
            const float dx = target->mX - node->mX;
            const float dy = target->mY - node->mY;
            // For example, weight 2 between (0, 0) and (3, 4) gives 2 x 5 = 10.
            neighbour->mWeight *= std::sqrt(dx * dx + dy * dy);
        }
}

void TGraph::FindNodes(NodeList& out, const std::string& id, int mask) const
{
    for (const NodeHandle& node : mNodes)
        if ((node->mMask & mask) != 0 && node->mId == id)
            out.push_back(node);
}

TGraph::NodeList TGraph::FindNodes(const std::string& id, int mask) const
{
    NodeList out;
    FindNodes(out, id, mask);
    return out;
}

void TGraph::FindPath(NodeList& out, const NodeHandle& from, const NodeHandle& to, int mask) const
{
    if (!from || !to || from == to)
        return;
    // Only groups both ends belong to are usable: masks 0b011 and 0b110 with mask -1 leave 0b010.
    const int usable = from->mMask & to->mMask & mask;
    if (usable == 0)
        return;

    constexpr float kFar = 1e20f;
    struct State {
        float distance = kFar;
        const TGraphNode* predecessor = nullptr;
    };
    // The search's own records, keyed by node; the open list in graph order.
    std::map<const TGraphNode*, State> states;
    std::list<const TGraphNode*> open;
    // Nodes outside these groups get no record, so steps into them are skipped.
    for (const NodeHandle& node : mNodes)
        if ((node->mMask & usable) != 0) {
            open.push_back(node.get());
            states[node.get()];
        }
    states[from.get()].distance = 0.0f;

    bool reached = false;
    while (!open.empty()) {
        auto best = open.end();
        float bestDistance = kFar;
        // The test is strictly less-than, so of equal distances the node earliest in graph order
        // wins, and nodes still at kFar are never chosen.
        for (auto it = open.begin(); it != open.end(); ++it) {
            const float d = states[*it].distance;
            if (d < bestDistance) {
                bestDistance = d;
                best = it;
            }
        }
        // Only unreachable nodes remain open, `to` among them, so there is no walk.
        if (best == open.end())
            return;
        const TGraphNode* u = *best;
        // When `to` is the cheapest open node its distance is final, so the search stops without
        // expanding it.
        if (u == to.get()) {
            reached = true;
            break;
        }
        open.erase(best);
        for (const auto& step : u->mNeighbours) {
            const NodeHandle m = FindNode(step->mName);
            // A step counts only when its target node and the step itself both share a bit with
            // the usable groups.
            if (!m || (m->mMask & step->mGroup & usable) == 0)
                continue;
            const auto target = states.find(m.get());
            if (target == states.end())
                continue;
            const float sum = bestDistance + step->mWeight;
            if (sum < target->second.distance) {
                target->second.distance = sum;
                target->second.predecessor = u;
            }
        }
    }
    if (!reached)
        return;

    // Walk back from `to`. Costs are never negative (the reader makes sure), so the
    // predecessor links form a tree rooted at `from`; the bound only guards a graph
    // built in code with negative costs.
    const std::size_t start = out.size();
    out.push_back(to);
    const TGraphNode* p = states[to.get()].predecessor;
    std::size_t guard = mNodes.size();
    while (p && p != from.get() && guard-- > 0) {
        // FindNode turns the raw pointer back into the graph's handle.
        out.push_back(FindNode(p->mName));
        p = states[p].predecessor;
    }
    // If the chain broke or ran past the guard, what was appended is taken back, leaving `out` as
    // it came.
    if (p != from.get()) {
        out.resize(start);
        return;
    }
    out.push_back(from);
    // Only the appended part is reversed, so entries already in `out` keep their place.
    std::reverse(out.begin() + static_cast<std::ptrdiff_t>(start), out.end());
}

TGraph::NodeList TGraph::FindPath(const NodeHandle& from, const NodeHandle& to, int mask) const
{
    NodeList out;
    FindPath(out, from, to, mask);
    return out;
}
