// A bare SDL2 window on a software surface, answering each click with a redraw: the floor tplot is held to.
#include <SDL.h>

int main(int /*argc*/, char** /*argv*/) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return 1;
    SDL_Window* window = SDL_CreateWindow("bare SDL2", 192, 107, 862, 720, SDL_WINDOW_RESIZABLE);
    if (window == nullptr)
        return 1;
    Uint32 colour = 0xF0F0F0;
    auto draw = [&] {
        SDL_Surface* s = SDL_GetWindowSurface(window);
        SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, colour >> 16, (colour >> 8) & 0xFF, colour & 0xFF));
        SDL_UpdateWindowSurface(window);
    };
    draw();
    SDL_Event e;
    while (SDL_WaitEvent(&e) != 0) {
        if (e.type == SDL_QUIT)
            break;
        if (e.type == SDL_MOUSEBUTTONUP) {
            colour ^= 0x0F0F0F;  // a different picture on every click
            draw();
        } else if (e.type == SDL_WINDOWEVENT &&
                   (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)) {
            draw();
        }
    }
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
