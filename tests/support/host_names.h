// What the program's file names look like on the host the tests run on: the extensions of
// libraries and programs, the path separator and the line end of text files the program writes,
// as string literals to join with others ("zv/dll/wc001234." ZV_LIB_EXT).
#pragma once

#include <algorithm>
#include <string>

#if defined(_WIN32)
#define ZV_LIB_EXT "dll"
#define ZV_EXE_EXT "exe"
#define ZV_SEP "\\"
#define ZV_EOL "\r\n"
#else
#define ZV_LIB_EXT "so"
#define ZV_EXE_EXT "run"
#define ZV_SEP "/"
#define ZV_EOL "\n"
#endif

// A path written with '/' in a test, in the form a user of the host types it: on Windows every
// '/' becomes a backslash, so the program never sees a separator it would not append itself.
inline std::string NativePath(std::string path) {
    std::replace(path.begin(), path.end(), '/', ZV_SEP[0]);
    return path;
}
