// Windows only: the MD5 of a file (from a byte offset on) by the system's own CryptoAPI, upper
// case: the reference the digest tests compare with where there is no md5sum.
#pragma once

#include <cstddef>
#include <string>

std::string CryptoApiMd5(const std::string& file, size_t offset = 0);
