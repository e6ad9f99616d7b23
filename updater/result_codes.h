// Result codes of the update engine's operations. Callers and files rely on these numbers.
#pragma once

enum ZVResult {
    ZV_OK = 0,
    ZV_CANCELLED = 1,
    ZV_NOTHING_TO_UPDATE = 2,
    // The self-update started the downloaded program, which takes over: the caller ends the
    // process at once (exit code 0), as the program always did at this point.
    ZV_HANDED_OVER = 3,
    ZV_FILE_MISSING = 100,
    ZV_TOO_MANY_UPDATES = 101,
    ZV_NO_SERVER_LIST = 103,
    ZV_CANNOT_CONNECT = 104,
    ZV_HTM_MISSING = 105,
    ZV_HTM_CANNOT_OPEN = 106,
    ZV_HTM_BAD_HEADER = 107,
    ZV_GAME_PATH_MISSING = 108,
    ZV_ZV_DIR_FAILED = 109,
    ZV_HTM_DIR_FAILED = 110,
    ZV_LIBRARY_DIR_FAILED = 111,
    ZV_COPY_CLIENT_FAILED = 112,
    ZV_COPY_CLIENT_COPY_FAILED = 113,
    ZV_KEEP_CLIENT_HTM_FAILED = 114,
    ZV_COPY_AGENT_FAILED = 115,
    ZV_COPY_AGENT_COPY_FAILED = 116,
    ZV_KEEP_AGENT_HTM_FAILED = 117,
    ZV_COPY_SERVER_FAILED = 118,
    ZV_COPY_CLIENT_LIBRARY_FAILED = 120,
    ZV_COPY_AGENT_LIBRARY_FAILED = 121,
    ZV_COPY_SERVER_LIBRARY_FAILED = 122,
    ZV_CONVERT_FAILED = 123,
    ZV_CONVERT_SERVER_FAILED = 125,
    ZV_NOT_SUPPORTED = 128,
    ZV_DIGEST_MISMATCH = 130,
    ZV_SETUP_DIGEST_REJECTED = 134,
    ZV_ARCHIVE_UNREADABLE = 135,
    // The downloaded file could not be written to its destination (permissions, full disk).
    ZV_CANNOT_WRITE = 136,
    // The downloaded new program could not be started; the running one carries on.
    ZV_CANNOT_START = 137,
    // A file from the servers (a body, an unzipped entry, a decoded module) passed
    // kMaxServerFileBytes; nothing of it was kept.
    ZV_TOO_LARGE = 138,
    // The catalogue or a security index came without a valid signature of the update publisher
    // (only in builds with publisher keys); nothing of it was used.
    ZV_NOT_SIGNED = 139,
    // The signed file's validity ended before this computer's clock; nothing of it was used.
    ZV_SIGNATURE_EXPIRED = 140,
    // The signed file belongs to an older release than one this working folder already accepted
    // (a replayed or mixed-in old file); nothing of it was used.
    ZV_RELEASE_OLDER = 141,
    // Where a game's module, kept file or module directory must be stands a link, a directory, a
    // device or a FIFO (or, for a process with elevated rights, a file of several names): it was
    // neither read nor written through, and the game's step ended.
    ZV_NOT_PLAIN_FILE = 142,
};

// Every result above, in order: what a caller or a fuzz target may ever see come back.
constexpr ZVResult kAllResults[] = {
    ZV_OK,
    ZV_CANCELLED,
    ZV_NOTHING_TO_UPDATE,
    ZV_HANDED_OVER,
    ZV_FILE_MISSING,
    ZV_TOO_MANY_UPDATES,
    ZV_NO_SERVER_LIST,
    ZV_CANNOT_CONNECT,
    ZV_HTM_MISSING,
    ZV_HTM_CANNOT_OPEN,
    ZV_HTM_BAD_HEADER,
    ZV_GAME_PATH_MISSING,
    ZV_ZV_DIR_FAILED,
    ZV_HTM_DIR_FAILED,
    ZV_LIBRARY_DIR_FAILED,
    ZV_COPY_CLIENT_FAILED,
    ZV_COPY_CLIENT_COPY_FAILED,
    ZV_KEEP_CLIENT_HTM_FAILED,
    ZV_COPY_AGENT_FAILED,
    ZV_COPY_AGENT_COPY_FAILED,
    ZV_KEEP_AGENT_HTM_FAILED,
    ZV_COPY_SERVER_FAILED,
    ZV_COPY_CLIENT_LIBRARY_FAILED,
    ZV_COPY_AGENT_LIBRARY_FAILED,
    ZV_COPY_SERVER_LIBRARY_FAILED,
    ZV_CONVERT_FAILED,
    ZV_CONVERT_SERVER_FAILED,
    ZV_NOT_SUPPORTED,
    ZV_DIGEST_MISMATCH,
    ZV_SETUP_DIGEST_REJECTED,
    ZV_ARCHIVE_UNREADABLE,
    ZV_CANNOT_WRITE,
    ZV_CANNOT_START,
    ZV_TOO_LARGE,
    ZV_NOT_SIGNED,
    ZV_SIGNATURE_EXPIRED,
    ZV_RELEASE_OLDER,
    ZV_NOT_PLAIN_FILE,
};

constexpr bool ZVIsResult(int value) {
    for (const ZVResult result : kAllResults) {
        if (result == value) return true;
    }
    return false;
}

// No file the servers send may fill the disk: larger bodies, archive entries and decoded modules
// are refused. Published modules are a few megabytes.
constexpr long long kMaxServerFileBytes = 256LL * 1024 * 1024;
// Files that vouch for others (the catalogue, a security index) are small and checked in memory;
// a signature file is two short lines.
constexpr long long kMaxSignedFileBytes = 16LL * 1024 * 1024;
constexpr long long kMaxSignatureFileBytes = 1024;
