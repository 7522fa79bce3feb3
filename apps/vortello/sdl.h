#pragma once

// The SDL headers in one place; they come in as system headers so our warning flags skip them.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
