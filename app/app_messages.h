// The texts the application shell shows: start-up and the command line.
#pragma once

namespace ZVAppText {

// Start-up and internal failures all use this caption with wxOK | wxCENTRE and no parent.
inline constexpr const char* kStartupCaption = "Message";
inline constexpr const char* kNoConfig = "ERROR:  Could not create global config object";
inline constexpr const char* kNoFrame = "ERROR:  Could not initialize the main GUI frame";
inline constexpr const char* kNoEulaDialog = "ERROR:  Could not create EULA dialog object";
inline constexpr const char* kNoUpdater = "ERROR:  Cannot instantiate ZVGameUpdater.\n";
inline constexpr const char* kFirstStart =
    "Since this is the first time you've run the Zelvane Setup, we need to check for updates.";

inline constexpr const char* kMainTitle = "ZVSetup";
inline constexpr const char* kEulaTitle = "EULA";
inline constexpr const char* kVersionFormat = "ZVSetup v%d.%d";

// A second ZVSetup in the same working folder.
inline constexpr const char* kLockFile = "zvsetup.lock";
inline constexpr const char* kAlreadyRunningCaption = "ZVSetup is Already Running";
inline constexpr const char* kAlreadyRunning =
    "Another ZVSetup is running in this folder.  Please wait until it has finished, then try "
    "again.";

// Command line.
inline constexpr const char* kBadCommandLineCaption = "Bad Command-line";
inline constexpr const char* kBadCommandLine =
    "ERROR: Invalid command-line.  Please try \"--help\" for a full listing of command-line "
    "options.\n";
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

// Files in the working directory.
inline constexpr const char* kCatalogueFile = "zvgame.htm";
inline constexpr const char* kUserListFile = "zvuser.htm";
inline constexpr const char* kCataloguePath = "downloads/zvgame.htm";

}  // namespace ZVAppText
