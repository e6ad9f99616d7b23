// A patch between two releases of a module: one zstd frame compressed with the earlier module as
// its prefix, so that what the releases share costs only references to it. The publishing tool
// makes them; the program applies them to a module it already holds instead of fetching the new
// one whole, then checks the result as it checks any module.
#pragma once

#include <cstddef>
#include <string>

namespace ZVModulePatch {

// The patch that turns earlier into newer. False when the compressor fails.
bool Make(const std::string& earlier, const std::string& newer, std::string& patch);

// newer from the earlier module's bytes and the patch. False, with newer empty, for anything but
// a single whole frame that names its size, at most maxBytes, and decodes against this earlier
// module. Memory: the new module and the patch, nothing in proportion to the window the frame
// asks for; the earlier module is only read (a file mapped into memory serves).
bool Apply(const char* earlier, size_t earlierSize, const std::string& patch, long long maxBytes,
           std::string& newer);
inline bool Apply(const std::string& earlier, const std::string& patch, long long maxBytes,
                  std::string& newer) {
    return Apply(earlier.data(), earlier.size(), patch, maxBytes, newer);
}

}  // namespace ZVModulePatch
