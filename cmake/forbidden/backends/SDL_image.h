#error \
    "SDL belongs to the SDL backend (src/backends/sdl) and the app; game and engine code draw, play and read input through src/platform interfaces"
