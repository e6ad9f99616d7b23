// What the program's file names look like on the host the tests run on: the extensions of
// libraries and programs and the path separator, as string literals to join with others
// ("zv/dll/wc001234." ZV_LIB_EXT).
#pragma once

#if defined(_WIN32)
#define ZV_LIB_EXT "dll"
#define ZV_EXE_EXT "exe"
#define ZV_SEP "\\"
#else
#define ZV_LIB_EXT "so"
#define ZV_EXE_EXT "run"
#define ZV_SEP "/"
#endif
