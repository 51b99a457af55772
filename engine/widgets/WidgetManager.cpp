#include "engine/widgets/WidgetManager.h"

#include "Renderer/Renderer/Graphics.h"
#include "engine/widgets/GuiGraphics.h"

namespace Engine {

namespace {

int ButtonBit(int button)
{
    switch (button) {
    case 1:
        return 1;
    case -1:
        return 2;
    case 3:
        return 4;
    default:
        return 0;
    }
}

}  // namespace

WidgetManager::WidgetManager(AppBase* application) : mApplication(application)
{
}

WidgetManager::~WidgetManager() = default;

void WidgetManager::Resize(const TRect<int>& mouseDestination, const TRect<int>& mouseSource)
{
    mMouseDestination = mouseDestination;
    mMouseSource = mouseSource;
    Widget::Resize(static_cast<float>(mouseDestination.x), static_cast<float>(mouseDestination.y),
                   mouseDestination.width, mouseDestination.height);
}

void WidgetManager::UpdateFrame()
{
    ++mFrameCount;
}

void WidgetManager::UpdateFrameF(float frameTime)
{
    WidgetContainer::Update(frameTime);
}

void WidgetManager::DrawScreen()
{
    GuiGraphics* graphics = GetGuiGraphics(nullptr);
    WidgetContainer::Draw(graphics);
}

void WidgetManager::GotFocus()
{
    mHasFocus = true;
}

void WidgetManager::LostFocus()
{
    mHasFocus = false;
}

void WidgetManager::ReleaseDownButtons()
{
    mDownButtons = 0;
}

void WidgetManager::SetFocus(Widget* widget)
{
    mFocus = widget;
}

void WidgetManager::MouseMove(float x, float y)
{
    mMousePos = Vector2(x, y);
}

void WidgetManager::MouseDown(float x, float y, int button)
{
    mMousePos = Vector2(x, y);
    mDownButtons |= ButtonBit(button);
}

void WidgetManager::MouseUp(float x, float y, int button)
{
    mMousePos = Vector2(x, y);
    mDownButtons &= ~ButtonBit(button);
}

void WidgetManager::MouseWheel(float)
{
}

void WidgetManager::RemoveWidget(Widget* widget)
{
    if (mFocus == widget)
        mFocus = nullptr;
    WidgetContainer::RemoveWidget(widget);
}

}  // namespace Engine
