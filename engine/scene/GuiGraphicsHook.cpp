/*
 * Keeps the registered GUI graphics in one file-level pointer that the getter returns.
 */
#include "engine/scene/GuiGraphicsHook.h"

namespace Engine {

namespace {
IGuiGraphics* gGuiGraphics = nullptr;
}  // namespace

IGuiGraphics* GetGuiGraphics()
{
    return gGuiGraphics;
}

void SetGuiGraphics(IGuiGraphics* gui)
{
    gGuiGraphics = gui;
}

}  // namespace Engine
