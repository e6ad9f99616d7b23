// The texts both command-line programs show, byte for byte the same in a message box and on a
// console: users, scripts and support staff match them.
#pragma once

namespace ZVCommandText {

// Start-up.
inline constexpr const char* kStartupCaption = "Message";
inline constexpr const char* kFirstStart =
    "Since this is the first time you've run the Zelvane Setup, we need to check for updates.";
// A second ZVSetup in the same working folder.
inline constexpr const char* kAlreadyRunningCaption = "ZVSetup is Already Running";
inline constexpr const char* kAlreadyRunning =
    "Another ZVSetup is running in this folder.  Please wait until it has finished, then try "
    "again.";
// The lock cannot be taken at all (a folder that refuses it, or a file not fit to be the lock).
inline constexpr const char* kLockRefusedCaption = "Folder Cannot Be Locked";
inline constexpr const char* kLockRefused =
    "ERROR:  Could not lock the file zvsetup.lock in this folder, so ZVSetup cannot make sure "
    "that it runs alone here.  Please check the folder and its permissions.";

// What reached the program's boundary as an exception: the action under way stopped there.
inline constexpr const char* kInternalErrorCaption = "Internal Error";
inline constexpr const char* kInternalError =
    "ERROR:  An internal error stopped what ZVSetup was doing: ";

// The licence dialog's title, and the caption -e prints the licence under on a console.
inline constexpr const char* kLicenceTitle = "Zelvane End User License Agreement";

// Command line.
inline constexpr const char* kBadCommandLineCaption = "Bad Command-line";
inline constexpr const char* kBadCommandLine =
    "ERROR: Invalid command-line.  Please try \"--help\" for a full listing of command-line "
    "options.\n";
inline constexpr const char* kVersionCaption = "ZVSetup Version";
inline constexpr const char* kCodesCaption = "Exit and Result Codes";
inline constexpr const char* kCurrentlyConfiguredCaption = "Currently Configured Games";
inline constexpr const char* kSupportedCaption = "Games Supported";
inline constexpr const char* kNoPathCaption = "No Game Path was Specified";
inline constexpr const char* kNoPath =
    "The game path was not specified.  Please choose a valid game install path using the -ag "
    "command-line option.";
inline constexpr const char* kPathMissingCaption = "Game Install Path does not Exist";
inline constexpr const char* kPathMissingBefore = "The game install path ";
inline constexpr const char* kPathMissingAfter =
    " does not exist.  Please choose a valid game install path.";
inline constexpr const char* kUnknownGameCaption = "Supported Game Information not Found";
inline constexpr const char* kUnknownGame = "Could not find supported game information";
inline constexpr const char* kDuplicateCaption = "Game Path Already Configured";
inline constexpr const char* kDuplicate =
    "This game install path has already been added to the list for update.  Please choose a "
    "different game and/or install path.";
inline constexpr const char* kUnsupportedCaption = "Game Not Supported on this OS";
inline constexpr const char* kUnsupported =
    "This game is not supported on this operating system.\n";
inline constexpr const char* kAddedCaption = "Game Added";
inline constexpr const char* kAdded = "Game added to the list.\n";
inline constexpr const char* kNowConfiguredCaption = "Games Currently Configured";
inline constexpr const char* kBadIndexCaption = "Invalid Game Index";
inline constexpr const char* kBadIndexFormat =
    "%d is an invalid game index.  Please choose the valid game index for the game you wish to "
    "remove.\n";
inline constexpr const char* kRemovedCaption = "Game Removed";
inline constexpr const char* kRemoved = "Game removed from the list.\n";

// Saving the game list, after an add or a removal (the window and the command line).
inline constexpr const char* kListNotSavedCaption = "Game List not Saved";
inline constexpr const char* kListNotSaved =
    "ERROR:  Could not write the file zvuser.htm.  The change to the game list was not saved.";

// The catalogue names a newer program. A packaged build leaves it to the package manager.
inline constexpr const char* kNewSetupCaption = "New Setup Available";
inline constexpr const char* kPackagedSetupFormat =
    "A newer ZVSetup (version %s) is available from your package manager.";

// The outcome of an update run.
inline constexpr const char* kFinished = "Finished with update.";
inline constexpr const char* kFinishedCaption = "Finished With Update";
inline constexpr const char* kCanceled = "Update canceled.";
inline constexpr const char* kCanceledCaption = "Update Canceled";
inline constexpr const char* kNoUpdates = "No new updates needed.  All versions are up to date.";
inline constexpr const char* kNoUpdatesCaption = "No New Updates";
inline constexpr const char* kDigestMismatch =
    "HTM MD5s do not match security information.  Please try updating again later.";
inline constexpr const char* kDigestMismatchCaption = "MD5 Mismatch";
inline constexpr const char* kUnhandledError = "Unhandled Error: ";
inline constexpr const char* kErrorCaption = "Error";

}  // namespace ZVCommandText
