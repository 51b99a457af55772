#pragma once
// The engine's render host while a benchmark runs: it hands out one renderer and a game
// area of 1024 x 768 units, and stands down when it goes.

#include <memory>
#include <utility>

#include "Renderer/Renderer/RenderHost.h"

class BenchRenderHost : public Engine::IRenderHost {
public:
    static constexpr int kWidth = 1024;
    static constexpr int kHeight = 768;

    explicit BenchRenderHost(std::shared_ptr<Engine::Renderer> renderer) : mRenderer(std::move(renderer))
    {
        Engine::SetRenderHost(this);
    }
    ~BenchRenderHost() override { Engine::SetRenderHost(nullptr); }
    BenchRenderHost(const BenchRenderHost&) = delete;
    BenchRenderHost& operator=(const BenchRenderHost&) = delete;

    std::shared_ptr<Engine::Renderer> GetRenderer() override { return mRenderer; }
    Engine::Renderer* GetRendererPtr() override { return mRenderer.get(); }
    int GetAppWidth() override { return kWidth; }
    int GetAppHeight() override { return kHeight; }

private:
    std::shared_ptr<Engine::Renderer> mRenderer;
};
