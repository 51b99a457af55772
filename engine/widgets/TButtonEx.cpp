/*
 * Builds the scene-file button on the engine button and drops the back-link on destruction.
 */
#include "engine/widgets/TButtonEx.h"

TButtonEx::TButtonEx(int id, Engine::ButtonListener* listener) : Engine::ButtonEx(id, listener) {}

TButtonEx::~TButtonEx()
{
    mButton.reset();
}
