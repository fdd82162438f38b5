// Drawing into a picture of its own: the renderer's target set to it, unclipped and cleared to
// transparent, so what is drawn there is all the picture holds.
#pragma once

#include <SDL2/SDL.h>

namespace velmor {

// Returns the target it replaces, to be set back when the picture is drawn.
inline SDL_Texture* targetCleared(SDL_Renderer* renderer, SDL_Texture* picture) {
    SDL_Texture* previous = SDL_GetRenderTarget(renderer);
    SDL_SetRenderTarget(renderer, picture);
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
    SDL_RenderClear(renderer);
    return previous;
}

}  // namespace velmor
