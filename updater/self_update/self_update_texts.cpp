/*
 * Defines the texts the header declares; only the start failure begins with "ERROR:", like the
 * transfer errors.
 */
#include "updater/self_update/self_update_texts.h"

namespace ZVSelfUpdateText {

const char* const kNewSetupAvailable = "A new version of ZVSetup is available.  Updating now...";
// Shown once for each server whose download finished, before that file's digest is checked.
const char* const kCheckingSetupDigest = "Checking MD5...";
const char* const kRestartingSetup = "Restarting ZV Setup...";
const char* const kSetupDigestRejected =
    "The MD5 of the Downloaded ZVSetup is incorrect; not updating...";

const char* const kSetupStartFailed =
    "ERROR:  The downloaded ZVSetup could not be started.  Please try again later.";

}  // namespace ZVSelfUpdateText
