#pragma once
// The frame-buffer record every Direct3D texture carries: when the texture is a render
// target, its level-0 surface and a depth-stencil surface of its size, and the
// protocol by which the renderer switches the device to it for a frame and back.
// D3DFrameBuffer is the Direct3D 9 form, D3D8FrameBuffer the Direct3D 8 one.
//
// Drawing into the texture runs without a depth-stencil surface: the record holds one
// but does not bind it. Every step reports failure as false and leaves the device with
// its previous render target.

#include <memory>

namespace Engine {

template <class Api>
class D3DRendererBase;

template <class Api>
class D3DFrameBufferT {
public:
    using Texture = typename Api::Texture;
    using Surface = typename Api::Surface;

    D3DFrameBufferT() = default;
    ~D3DFrameBufferT() { Release(); }
    D3DFrameBufferT(const D3DFrameBufferT&) = delete;
    D3DFrameBufferT& operator=(const D3DFrameBufferT&) = delete;

    // Takes level 0 of the render-target texture and makes the depth surface; false
    // when the record is set up already.
    bool SetUp(Texture* texture);
    // Saves the device's targets and draws into the colour surface; false when
    // drawing already.
    bool Begin();
    // Ends the scene and puts the saved targets back; false when not drawing.
    bool End();
    void Restore();
    void DropSaved();
    // Ends drawing if needed and releases every surface.
    void Release();

    bool IsDrawing() const { return mDrawing; }
    Surface* GetColourSurface() const { return mColour; }
    Surface* GetDepthSurface() const { return mDepth; }

private:
    typename Api::Device* DeviceOf() const;

    std::weak_ptr<D3DRendererBase<Api>> mRenderer;
    Surface* mColour = nullptr;
    Surface* mDepth = nullptr;
    Surface* mSavedColour = nullptr;
    Surface* mSavedDepth = nullptr;
    bool mDrawing = false;
};

}  // namespace Engine
