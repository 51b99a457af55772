#pragma once
// The four luggage places of Floor00's shelf, added to the scene's first graph (made
// when there is none) where it lacks them, out of number order, as a level's graph may
// list them. The packed sample level has them already; a level without them gets them.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/scene/Graph.h"
#include "engine/scene/Scene.h"

inline void AddSampleShelfNodes(Engine::Scene& scene)
{
    if (scene.GetGraphs().empty())
        scene.GetGraphs().emplace_back();
    TGraph& graph = scene.GetGraphs().front();
    for (int i : {3, 1, 0, 2}) {
        auto node = std::make_shared<Engine::TGraphNode>();
        node->mName = "Floor00Luggage0" + std::to_string(i);
        node->mId = "LuggageSlot0" + std::to_string(i);
        node->mX = 180.0f + 40.0f * static_cast<float>(i);
        node->mY = 630.0f;
        if (!graph.FindNode(node->mName))
            ASSERT_TRUE(graph.AddNode(node));
    }
}
