#pragma once

#include "platform/engine/backend.h"

struct SDL_Window;

namespace vorra::engine {

namespace fonts {
class TtfFonts;
}

// The side in pixels of the icon the window shows.
constexpr int GAME_ICON_SIZE = 64;

// The game's icon, the picture of app/vorra.svg: three cards (a blue 3, a yellow 4 and a red
// 5) fanned over a rounded square of felt, drawn at size x size pixels as straight RGBA. The
// digits are set in the bold face of `fonts`; without its file the cards carry no digits.
Image DrawGameIcon(int size, fonts::TtfFonts& fonts);

// Gives the window the game's icon (a log line when SDL cannot take it).
void SetGameIcon(SDL_Window& window, fonts::TtfFonts& fonts);

}  // namespace vorra::engine
