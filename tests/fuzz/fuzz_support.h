// Pieces every fuzz target shares: the framework started once without a display, the engine's
// pauses made instant, and the input written to a file of a private directory (the parsers read
// files, as the program does).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace ZVFuzz {

// Once per process; safe to call on every input.
void Initialise();
// The directory of this process's files, with a trailing '/'.
const std::string& Directory();
// Writes the bytes to Directory() + name and returns that path.
std::string WriteInput(const std::string& name, const uint8_t* data, size_t size);
// A small catalogue that supports bf2 and et on W and L, so user lists and indexes have games.
const char* Catalogue();

}  // namespace ZVFuzz
