// Every result code of the update engine, in order, each once: ZV_RESULT(name, number). Read by
// result_codes.h, which makes of it both the enum and kAllResults, so the two cannot drift apart.
// Callers and files rely on these numbers. No include guard: each reader defines ZV_RESULT first.
ZV_RESULT(ZV_OK, 0)
ZV_RESULT(ZV_CANCELLED, 1)
ZV_RESULT(ZV_NOTHING_TO_UPDATE, 2)
// The self-update started the downloaded program, which takes over: the caller ends the
// process at once (exit code 0), so that the new program can take the working folder's lock and
// the program file.
ZV_RESULT(ZV_HANDED_OVER, 3)
ZV_RESULT(ZV_FILE_MISSING, 100)
ZV_RESULT(ZV_TOO_MANY_UPDATES, 101)
ZV_RESULT(ZV_NO_SERVER_LIST, 103)
ZV_RESULT(ZV_CANNOT_CONNECT, 104)
ZV_RESULT(ZV_HTM_MISSING, 105)
ZV_RESULT(ZV_HTM_CANNOT_OPEN, 106)
ZV_RESULT(ZV_HTM_BAD_HEADER, 107)
ZV_RESULT(ZV_GAME_PATH_MISSING, 108)
ZV_RESULT(ZV_ZV_DIR_FAILED, 109)
ZV_RESULT(ZV_HTM_DIR_FAILED, 110)
ZV_RESULT(ZV_LIBRARY_DIR_FAILED, 111)
ZV_RESULT(ZV_COPY_CLIENT_FAILED, 112)
ZV_RESULT(ZV_COPY_CLIENT_COPY_FAILED, 113)
ZV_RESULT(ZV_KEEP_CLIENT_HTM_FAILED, 114)
ZV_RESULT(ZV_COPY_AGENT_FAILED, 115)
ZV_RESULT(ZV_COPY_AGENT_COPY_FAILED, 116)
ZV_RESULT(ZV_KEEP_AGENT_HTM_FAILED, 117)
ZV_RESULT(ZV_COPY_SERVER_FAILED, 118)
ZV_RESULT(ZV_COPY_CLIENT_LIBRARY_FAILED, 120)
ZV_RESULT(ZV_COPY_AGENT_LIBRARY_FAILED, 121)
ZV_RESULT(ZV_COPY_SERVER_LIBRARY_FAILED, 122)
ZV_RESULT(ZV_CONVERT_FAILED, 123)
ZV_RESULT(ZV_CONVERT_SERVER_FAILED, 125)
ZV_RESULT(ZV_NOT_SUPPORTED, 128)
ZV_RESULT(ZV_DIGEST_MISMATCH, 130)
ZV_RESULT(ZV_SETUP_DIGEST_REJECTED, 134)
ZV_RESULT(ZV_ARCHIVE_UNREADABLE, 135)
// The downloaded file could not be written to its destination (permissions, full disk).
ZV_RESULT(ZV_CANNOT_WRITE, 136)
// The downloaded new program could not be started; the running one carries on.
ZV_RESULT(ZV_CANNOT_START, 137)
// A file from the servers (a body, an unzipped entry, a decoded module) passed
// kMaxServerFileBytes; nothing of it was kept.
ZV_RESULT(ZV_TOO_LARGE, 138)
// The catalogue or a security index came without a valid signature of the update publisher
// (only in builds with publisher keys); nothing of it was used.
ZV_RESULT(ZV_NOT_SIGNED, 139)
// The signed file's validity ended before this computer's clock; nothing of it was used.
ZV_RESULT(ZV_SIGNATURE_EXPIRED, 140)
// The signed file belongs to an older release than one this working folder already accepted
// (a replayed or mixed-in old file); nothing of it was used.
ZV_RESULT(ZV_RELEASE_OLDER, 141)
// Where a game's module, kept file or module directory must be stands a link, a directory, a
// device or a FIFO (or, for a process with elevated rights, a file of several names): it was
// neither read nor written through, and the game's step ended. Also when a file the step wrote
// was, once moved into place, no longer the file at its name: what stood there was removed.
ZV_RESULT(ZV_NOT_PLAIN_FILE, 142)
// Files were replaced, but the disk did not confirm the move into their folder (its sync
// failed), so a power cut may still undo it. A file system that cannot sync folders at all is no
// such failure.
ZV_RESULT(ZV_NOT_ON_DISK, 143)
