// The texts only zvsetup-console shows; the ones it shares with the windowed program are in
// cli/command_texts.h.
#pragma once

namespace ZVConsoleText {

// Without a dialog to agree in, the agreement can only be given on the command line.
inline constexpr const char* kAgreementNeeded =
    "ERROR: zvsetup-console needs --i-accept-the-zv-eula for any action; read the licence "
    "with -e.\n";

// The console program never replaces itself.
inline constexpr const char* kNewSetupFormat =
    "A new ZVSetup, v%s, is available.  zvsetup-console does not install it; please install "
    "it with the windowed ZVSetup.\n";

// -v: each download.
inline constexpr const char* kDownloaded = "Downloaded ";
inline constexpr const char* kDownloadFailedFormat = "Download failed (%d): ";
// -vv: the steps of the run.
inline constexpr const char* kStepCatalogue = "Fetching the catalogue";
inline constexpr const char* kStepSetupCheck = "Checking for a new ZVSetup";
inline constexpr const char* kStepIndexes = "Fetching the security indexes";
inline constexpr const char* kStepGame = "Updating ";
// -v, after a URL that was asked through a proxy.
inline constexpr const char* kThroughProxy = " through proxy ";
// -vvv: each candidate URL.
inline constexpr const char* kTrying = "Trying ";
inline constexpr const char* kNoAnswer = "no answer";

// After the text of a failed write, run by systemd: the sandbox, not the permissions, refused it.
inline constexpr const char* kReadOnlyToServiceFormat =
    "The folder \"%s\" is read-only to this service: add it to ReadWritePaths= in the unit's "
    "drop-in (systemctl edit zvsetup.service).\n";

}  // namespace ZVConsoleText
