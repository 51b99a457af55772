#pragma once
// Work a button's click asks for that closes or replaces the clicked screen: it runs in
// the application's next update, not inside the button's handler.

#include <functional>

class TApplication;
class TMenuBase;

// Queues the work on the application's command queue; nothing when the screen has no
// application or the application no queue.
void RunInNextUpdate(TMenuBase& screen, std::function<void(TApplication&)> work);
