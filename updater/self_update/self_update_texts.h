// The messages of the self-update: the status lines the progress callback shows and the error
// text the callers show after "Unhandled Error: ". Users and support staff match these texts, so
// they are kept here, byte for byte, and nowhere else.
#pragma once

namespace ZVSelfUpdateText {

// Status lines.
extern const char* const kNewSetupAvailable;
extern const char* const kCheckingSetupDigest;
extern const char* const kRestartingSetup;
extern const char* const kSetupDigestRejected;

// The downloaded program could not be started (the process then keeps running).
extern const char* const kSetupStartFailed;

}  // namespace ZVSelfUpdateText
