#pragma once
// Desktop OpenGL: the enumeration values that embedded OpenGL lacks, the fill mode,
// the orthographic projection and the number of texture stages.

#include "Renderer/Renderer/GlRenderer.h"

namespace Engine {

class GlRendererDesktop : public GlRenderer {
public:
    GlRendererDesktop();

    void SetFillMode(int mode) override;
    int GetFillMode() override;
    int QueryTextureStageCount() override;
    void Ortho(float left, float right, float bottom, float top, float zNear, float zFar) override;
};

}  // namespace Engine
