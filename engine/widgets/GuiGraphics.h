#pragma once
// The drawing context of the widget tree. It can queue its draw commands and replay
// them later, each with the drawing state recorded with it.
//
// This is the least form the application frame needs until the widget subsystem
// lands: one process-wide instance that draws at once (queueing off), so its queue
// stays empty and clearing or flushing it has nothing to do.

#include "Renderer/Renderer/Graphics.h"

namespace Engine {

class GuiGraphics : public Graphics {
public:
    GuiGraphics() = default;
    explicit GuiGraphics(const Graphics& other) : Graphics(other) {}

    // Empties the queue without drawing.
    void ClearCommands() {}
    // Replays the queued commands in their order.
    void FlushCommands() {}
    bool IsQueueing() const { return false; }
};

// The one instance, made on first use from the state of the given graphics (or the
// default state without one).
GuiGraphics* GetGuiGraphics(const Graphics* graphics);

}  // namespace Engine
