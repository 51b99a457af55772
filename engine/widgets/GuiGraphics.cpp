#include "engine/widgets/GuiGraphics.h"

#include <memory>

namespace Engine {

GuiGraphics* GetGuiGraphics(const Graphics* graphics)
{
    static std::unique_ptr<GuiGraphics> instance;
    if (!instance)
        instance = graphics != nullptr ? std::make_unique<GuiGraphics>(*graphics) : std::make_unique<GuiGraphics>();
    return instance.get();
}

}  // namespace Engine
