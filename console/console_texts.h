// The texts only zvsetup-console shows; the ones it shares with the windowed program are in
// cli/command_texts.h.
#pragma once

namespace ZVConsoleText {

// Without a dialog to agree in, the agreement can only be given on the command line.
inline constexpr const char* kAgreementNeeded =
    "ERROR: zvsetup-console needs --i-accept-the-zv-eula for any action; read the licence "
    "with -e.\n";

// The console program never replaces itself.
inline constexpr const char* kNewSetupCaption = "New Setup Available";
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
// -vvv: each candidate URL.
inline constexpr const char* kTrying = "Trying ";
inline constexpr const char* kNoAnswer = "no answer";

}  // namespace ZVConsoleText
