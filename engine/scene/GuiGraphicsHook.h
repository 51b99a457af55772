#pragma once
// What clips flagged for the GUI layer need of the GUI graphics, which the widget
// layer (above this one) owns: the graphics to draw that subtree through, given the
// graphics handed down. The widget layer registers its GUI graphics here; without a
// registered one such clips draw through the graphics they were given.

namespace Engine {

class Graphics;

class IGuiGraphics {
public:
    virtual ~IGuiGraphics() = default;
    // The GUI graphics, with the drawing state of `from` copied into it.
    virtual Graphics* TakeGraphics(const Graphics* from) = 0;
};

// The registered GUI graphics (not owned); null when none is registered.
IGuiGraphics* GetGuiGraphics();
// Registers one (null unregisters). Main thread only.
void SetGuiGraphics(IGuiGraphics* gui);

}  // namespace Engine
