#include "updater/encoding/module_patch.h"

#include <zstd.h>

#include <memory>

namespace {

// Slow on the publisher's machine once per release, small for every client after.
const int kLevel = 19;
// The library's bounds (its names for them are in the part of its header that is not stable);
// the upper one is what a 32-bit program can hold.
const int kMinWindowLog = 10;
const int kMaxWindowLog = 30;

struct CContextFree {
    void operator()(ZSTD_CCtx* context) const { ZSTD_freeCCtx(context); }
};
struct DContextFree {
    void operator()(ZSTD_DCtx* context) const { ZSTD_freeDCtx(context); }
};

// A window that reaches from the end of the new module back to the start of the earlier one: a
// part that moved far is still found in the prefix.
int WindowLogFor(size_t reach) {
    int log = kMinWindowLog;
    while (log < kMaxWindowLog && (size_t{1} << log) < reach) ++log;
    return log;
}

}  // namespace

namespace ZVModulePatch {

bool Make(const std::string& earlier, const std::string& newer, std::string& patch) {
    std::unique_ptr<ZSTD_CCtx, CContextFree> context(ZSTD_createCCtx());
    if (!context) return false;
    ZSTD_CCtx* c = context.get();
    if (ZSTD_isError(ZSTD_CCtx_setParameter(c, ZSTD_c_compressionLevel, kLevel)) ||
        ZSTD_isError(ZSTD_CCtx_setParameter(c, ZSTD_c_windowLog,
                                            WindowLogFor(earlier.size() + newer.size()))) ||
        ZSTD_isError(ZSTD_CCtx_setParameter(c, ZSTD_c_enableLongDistanceMatching, 1)) ||
        ZSTD_isError(ZSTD_CCtx_setParameter(c, ZSTD_c_contentSizeFlag, 1)) ||
        ZSTD_isError(ZSTD_CCtx_setParameter(c, ZSTD_c_checksumFlag, 1)) ||
        ZSTD_isError(ZSTD_CCtx_refPrefix(c, earlier.data(), earlier.size())))
        return false;
    patch.resize(ZSTD_compressBound(newer.size()));
    const size_t written =
        ZSTD_compress2(c, patch.data(), patch.size(), newer.data(), newer.size());
    if (ZSTD_isError(written)) return false;
    patch.resize(written);
    return true;
}

bool Apply(const char* earlier, size_t earlierSize, const std::string& patch, long long maxBytes,
           std::string& newer) {
    newer.clear();
    // One frame and nothing after it: bytes the check of the result never saw must not ride
    // along, and a second frame would decode without the prefix.
    if (ZSTD_findFrameCompressedSize(patch.data(), patch.size()) != patch.size()) return false;
    const unsigned long long size = ZSTD_getFrameContentSize(patch.data(), patch.size());
    if (size == ZSTD_CONTENTSIZE_UNKNOWN || size == ZSTD_CONTENTSIZE_ERROR ||
        size > static_cast<unsigned long long>(maxBytes))
        return false;
    std::unique_ptr<ZSTD_DCtx, DContextFree> context(ZSTD_createDCtx());
    if (!context) return false;
    ZSTD_DCtx* d = context.get();
    // Decoded in one call into a buffer of the named size: the decoder keeps no window of its
    // own, whatever size the frame's header asks for.
    if (ZSTD_isError(ZSTD_DCtx_setParameter(d, ZSTD_d_windowLogMax, kMaxWindowLog)) ||
        ZSTD_isError(ZSTD_DCtx_refPrefix(d, earlier, earlierSize)))
        return false;
    newer.resize(static_cast<size_t>(size));
    const size_t written =
        ZSTD_decompressDCtx(d, newer.data(), newer.size(), patch.data(), patch.size());
    if (ZSTD_isError(written) || written != newer.size()) {
        newer.clear();
        return false;
    }
    return true;
}

}  // namespace ZVModulePatch
