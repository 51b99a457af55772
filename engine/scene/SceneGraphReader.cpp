// The "graph" element of a scene file: named nodes with positions and the steps that
// lead from each to its neighbours.

#include "engine/resources/XMLParser.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneAttributes.h"

namespace Engine {

void Scene::ReadGraph(const XMLElement& e)
{
    TGraph graph;
    ReadAttributeText(e, "name", &graph.mName);
    XMLElement n;
    while (NextNode(n)) {
        if (n.mType == XMLElement::kEndTag && n.HasName("graph"))
            break;
        // Nodes are the start tags inside the graph (normally "node"); a rejected one
        // (no name, or a name present) is dropped.
        if (n.mType != XMLElement::kStartTag)
            continue;
        auto node = std::make_shared<TGraphNode>();
        ReadGraphNode(n, *node);
        graph.AddNode(node);
    }
    graph.ComputeEdgeCosts();
    mGraphs.push_back(std::move(graph));
}

void Scene::ReadGraphNode(const XMLElement& e, TGraphNode& node)
{
    ReadAttributeText(e, "name", &node.mName);
    ReadAttributeText(e, "id", &node.mId);
    node.mX = ReadAttributeFloat(e, "transx", 0.0f);
    node.mY = ReadAttributeFloat(e, "transy", 0.0f);
    node.mMask = ReadAttributeBits(e, "group", -1);
    XMLElement n;
    while (NextNode(n)) {
        if (n.mType == XMLElement::kEndTag && n.HasName("node"))
            break;
        if (n.mType != XMLElement::kStartTag || !n.HasName("neighbour"))
            continue;
        std::string name;
        if (!ReadAttributeText(n, "name", &name))
            continue;
        auto neighbour = std::make_shared<TGraphNeighbour>();
        neighbour->mName = name;
        // A negative cost would let the search relink nodes it has closed into a
        // cycle; it reads as 0 (as does a value that is not a number).
        const float weight = ReadAttributeFloat(n, "weight", 0.0f);
        neighbour->mWeight = weight >= 0.0f ? weight : 0.0f;
        neighbour->mGroup = ReadAttributeBits(n, "group", -1);
        node.mNeighbours.push_back(neighbour);
    }
}

}  // namespace Engine
