// The program's pictures, drawn by tools/make_icons.py: the program icon, the game icons indexed
// by game code, and the toolbar bitmaps.
#pragma once

constexpr int ZV_GAME_ICON_COUNT = 36;

// 32 x 32; index 0 is the program icon and serves every game without a code.
const char* const* ZVGameIconXpm(int index);
const char* const* ZVProgramIconXpm();

const char* const* ZVToolAddGameXpm();     // 20 x 20
const char* const* ZVToolRemoveGameXpm();  // 20 x 20
const char* const* ZVToolQuitXpm();        // 20 x 15
