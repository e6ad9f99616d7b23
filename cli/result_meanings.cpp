/*
 * Holds the fixed tables of exit and result codes with their meanings for an operator, and turns a
 * table into the text --codes shows. Each table is a function-local static built on its first
 * call, so the reference handed out stays valid for the rest of the process. ZVCodeListing reads
 * either table row by row and converts each meaning from UTF-8.
 */
#include "cli/result_meanings.h"

#include "cli/exit_codes.h"
#include "updater/result_codes.h"

// The console's table lists its own exit codes from cli/exit_codes.h first, then the engine's ZV_
// result codes. A code added to either header reaches the --codes listing only once a row for it
// is written here.
const std::vector<ZVCodeMeaning>& ZVCodeMeanings() {
    // Rows are printed in the order they are written in this initializer, since nothing sorts
    // them, so keeping them in ascending order of code is up to whoever adds one.
    static const std::vector<ZVCodeMeaning> meanings = {
        {kExitOk,
         "done: every action asked for succeeded (the update ran, or nothing needed updating)"},
        {kExitCancelled, "cancelled by an interrupt (SIGINT, SIGTERM, Ctrl+C)"},
        {kExitNoGamePath,
         "-ag without -ap, and no install folder of the game was found: nothing was added"},
        {kExitGamePathMissing, "the game's install folder does not exist: nothing was added"},
        {kExitUnknownGame, "-ag names no game the catalogue supports (see -la): nothing was added"},
        {kExitAlreadyConfigured, "that game in that folder is already listed: nothing was added"},
        {kExitUnsupportedHere,
         "the game is not supported on this operating system: nothing was added"},
        {kExitBadIndex, "-r names no game of the list (see -l): nothing was removed"},
        {kExitListNotSaved,
         "the game list zvuser.htm cannot be written: the change to it was not saved"},
        {kExitUsage, "a bad command line, or an action without --i-accept-the-zv-eula"},
        {kExitInternalError,
         "an internal error stopped the run where it stood (standard error tells which); please "
         "report it"},
        {kExitCannotLock,
         "the lock file zvsetup.lock in the working folder cannot be taken (not a plain file of "
         "its own, or the folder refuses it); nothing was done"},
        {kExitHeld, "another ZVSetup holds the working folder; nothing was done, try again later"},
        {ZV_FILE_MISSING, "a file is missing on every update server"},
        {ZV_TOO_MANY_UPDATES,
         "the update servers refused: too many updates in a short time (wait 10 minutes)"},
        {ZV_NO_SERVER_LIST, "no list of update servers to ask (a fault of the program)"},
        {ZV_CANNOT_CONNECT,
         "no update server answered (nor the proxy, which the error text names, when one is "
         "used)"},
        {ZV_HTM_MISSING, "a downloaded encoded module file is missing"},
        {ZV_HTM_CANNOT_OPEN, "a downloaded encoded module file cannot be opened"},
        {ZV_HTM_BAD_HEADER, "an encoded module file has a header ZVSetup does not know"},
        {ZV_GAME_PATH_MISSING, "a configured game's install folder does not exist"},
        {ZV_ZV_DIR_FAILED, "the zv folder in a game's install folder cannot be made"},
        {ZV_HTM_DIR_FAILED, "the htm folder in a game's zv folder cannot be made"},
        {ZV_LIBRARY_DIR_FAILED, "the library folder in a game's zv folder cannot be made"},
        {ZV_COPY_CLIENT_FAILED, "the client module cannot be installed"},
        {ZV_COPY_CLIENT_COPY_FAILED, "the client module's copy (zvcls) cannot be installed"},
        {ZV_KEEP_CLIENT_HTM_FAILED, "the client's encoded file cannot be kept under zv/htm"},
        {ZV_COPY_AGENT_FAILED, "the agent module cannot be installed"},
        {ZV_COPY_AGENT_COPY_FAILED, "the agent module's copy (zvags) cannot be installed"},
        {ZV_KEEP_AGENT_HTM_FAILED, "the agent's encoded file cannot be kept under zv/htm"},
        {ZV_COPY_SERVER_FAILED, "the server module cannot be installed"},
        {ZV_COPY_CLIENT_LIBRARY_FAILED, "the client module cannot be kept in the library folder"},
        {ZV_COPY_AGENT_LIBRARY_FAILED, "the agent module cannot be kept in the library folder"},
        {ZV_COPY_SERVER_LIBRARY_FAILED, "the server module cannot be kept in the library folder"},
        {ZV_CONVERT_FAILED, "a client or agent module cannot be decoded"},
        {ZV_CONVERT_SERVER_FAILED, "a server module cannot be decoded"},
        {ZV_NOT_SUPPORTED, "a configured game is no longer supported (remove it from the list)"},
        {ZV_DIGEST_MISMATCH, "a module's digests do not match the security index"},
        {ZV_SETUP_DIGEST_REJECTED, "the downloaded program's digest is not the catalogue's"},
        {ZV_ARCHIVE_UNREADABLE, "a downloaded archive cannot be read"},
        {ZV_CANNOT_WRITE, "a downloaded file cannot be written (permissions, a full disk)"},
        {ZV_CANNOT_START, "the downloaded program cannot be started"},
        {ZV_TOO_LARGE, "a file from the update servers passed its size limit and was not kept"},
        {ZV_NOT_SIGNED, "the catalogue or a security index carries no valid publisher signature"},
        {ZV_SIGNATURE_EXPIRED,
         "a publisher signature has expired (or this computer's clock is wrong)"},
        {ZV_RELEASE_OLDER, "a signed file is older than one this folder already accepted"},
        {ZV_NOT_PLAIN_FILE,
         "a path ZVSetup would use is a link or not a plain file, or another file took its "
         "place, so it was not used"},
        {ZV_NOT_ON_DISK,
         "files were replaced but the disk did not confirm it, so a power cut may undo it (check "
         "the disk, then run again)"},
    };
    // The same vector is returned on every call, so callers may keep the reference.
    return meanings;
}

// The windowed program's table has one row, for 0, because that program ends with 0 whatever
// happened and tells its outcomes in boxes; the row points the operator to the console's listing.
const std::vector<ZVCodeMeaning>& ZVWindowCodeMeanings() {
    static const std::vector<ZVCodeMeaning> meanings = {
        {kExitOk,
         "every run: its results and errors are told in the window and its message boxes "
         "(zvsetup-console --codes lists the exit codes scripts can read)"},
    };
    return meanings;
}

// Appends one line per row in table order, so an empty table gives an empty string.
wxString ZVCodeListing(const std::vector<ZVCodeMeaning>& meanings) {
    wxString listing;
    for (const ZVCodeMeaning& row : meanings) {
        // %3d pads the code on the left to three places, so 1 becomes "  1", 64 becomes " 64" and
        // 100 becomes "100", and two spaces then separate it from the meaning; a four-digit code
        // is printed whole and pushes its meaning one place right.
        listing << wxString::Format(wxT("%3d  "), row.code) << wxString::FromUTF8(row.meaning)
                << wxT("\n");
    }
    return listing;
}
