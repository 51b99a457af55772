/*
 * Thin wrappers over SDL's clipboard that give up before SDL video is initialised.
 */
#include "platform/Clipboard.h"

#include <SDL.h>

namespace Platform {

bool GetClipboardText(std::string& utf8)
{
    utf8.clear();
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || !SDL_HasClipboardText())
        return false;
    char* text = SDL_GetClipboardText();
    if (!text)
        return false;
    utf8 = text;
    // SDL allocates the returned text, so it is freed once copied; an empty clipboard string still
    // counts as failure.
    SDL_free(text);
    return !utf8.empty();
}

bool SetClipboardText(const std::string& utf8)
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return false;
    return SDL_SetClipboardText(utf8.c_str()) == 0;
}

}  // namespace Platform
