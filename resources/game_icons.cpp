/*
 * Hands out the program's XPM pictures: a table of game icons looked up by index, and direct
 * accessors for the program icon and the toolbar bitmaps. The table's first slot holds the program
 * icon, so each numbered game icon sits at the index equal to its number. Any index outside the
 * table falls back to that first slot, so a lookup always returns one of the listed pictures.
 */
#include "game_icons.h"

#include "game_icon_01.xpm"
#include "game_icon_02.xpm"
#include "game_icon_03.xpm"
#include "game_icon_04.xpm"
#include "game_icon_05.xpm"
#include "game_icon_06.xpm"
#include "game_icon_07.xpm"
#include "game_icon_08.xpm"
#include "game_icon_09.xpm"
#include "game_icon_10.xpm"
#include "game_icon_11.xpm"
#include "game_icon_12.xpm"
#include "game_icon_13.xpm"
#include "game_icon_14.xpm"
#include "game_icon_15.xpm"
#include "game_icon_16.xpm"
#include "game_icon_17.xpm"
#include "game_icon_18.xpm"
#include "game_icon_19.xpm"
#include "game_icon_20.xpm"
#include "game_icon_21.xpm"
#include "game_icon_22.xpm"
#include "game_icon_23.xpm"
#include "game_icon_24.xpm"
#include "game_icon_25.xpm"
#include "game_icon_26.xpm"
#include "game_icon_27.xpm"
#include "game_icon_28.xpm"
#include "game_icon_29.xpm"
#include "game_icon_30.xpm"
#include "game_icon_31.xpm"
#include "game_icon_32.xpm"
#include "game_icon_33.xpm"
#include "game_icon_34.xpm"
#include "game_icon_35.xpm"
#include "tool_add_game.xpm"
#include "tool_quit.xpm"
#include "tool_remove_game.xpm"
#include "zvsetup_icon.xpm"

namespace {

// The initialisers must number ZV_GAME_ICON_COUNT: with fewer, the trailing slots would be null
// pointers and ZVGameIconXpm would return null for them.
const char* const* const kGameIcons[ZV_GAME_ICON_COUNT] = {
    zvsetup_icon_xpm, game_icon_01_xpm, game_icon_02_xpm, game_icon_03_xpm, game_icon_04_xpm,
    game_icon_05_xpm, game_icon_06_xpm, game_icon_07_xpm, game_icon_08_xpm, game_icon_09_xpm,
    game_icon_10_xpm, game_icon_11_xpm, game_icon_12_xpm, game_icon_13_xpm, game_icon_14_xpm,
    game_icon_15_xpm, game_icon_16_xpm, game_icon_17_xpm, game_icon_18_xpm, game_icon_19_xpm,
    game_icon_20_xpm, game_icon_21_xpm, game_icon_22_xpm, game_icon_23_xpm, game_icon_24_xpm,
    game_icon_25_xpm, game_icon_26_xpm, game_icon_27_xpm, game_icon_28_xpm, game_icon_29_xpm,
    game_icon_30_xpm, game_icon_31_xpm, game_icon_32_xpm, game_icon_33_xpm, game_icon_34_xpm,
    game_icon_35_xpm,
};

}  // namespace

// Example: index 5 returns game_icon_05_xpm, while -1 or 36 return the program icon.
const char* const* ZVGameIconXpm(int index) {
    // An unknown code shows the program icon, as a game without a code does.
    if (index < 0 || index >= ZV_GAME_ICON_COUNT) index = 0;
    return kGameIcons[index];
}

// The same pointer that ZVGameIconXpm(0) returns.
const char* const* ZVProgramIconXpm() { return zvsetup_icon_xpm; }
const char* const* ZVToolAddGameXpm() { return tool_add_game_xpm; }
const char* const* ZVToolRemoveGameXpm() { return tool_remove_game_xpm; }
const char* const* ZVToolQuitXpm() { return tool_quit_xpm; }
