// The words of the main window and its dialogs: captions, labels and messages, kept in one place
// because users, documentation and tests rely on them byte for byte.
#pragma once

namespace ZVGuiText {

// Main window.
constexpr const char* kColumnGame = "Game";
// Together with kColumnGame, these are the four column headers the main window inserts as columns
// 0 to 3. Column fitting measures each header's text, so a longer caption widens its column.
constexpr const char* kColumnPath = "Game Path";
constexpr const char* kColumnClient = "Client Version";
constexpr const char* kColumnServer = "Server Version";
// Each toolbar label also serves as the tool's short and long help text.
constexpr const char* kToolAddGame = "Add a Game";
constexpr const char* kToolRemoveGame = "Remove Game";
constexpr const char* kToolCheckForUpdates = "Check for Updates";
constexpr const char* kToolQuit = "Quit";
// Shown in the Game column when the configuration has no name for a game's abbreviation.
constexpr const char* kNoGameName = "No Game Name";
// The message and caption shown instead of the Remove Game dialog when no row is selected.
constexpr const char* kNoSelection = "You must select a game to remove first";
constexpr const char* kNoSelectionCaption = "No Game Selected";

// The update in progress (its outcome: cli/command_texts.h).
constexpr const char* kProgressTitle = "Update in Progress";
// The progress dialog opens with this message. The finished text replaces it at the maximum only
// when the update outcome asks for the bar to be finished.
constexpr const char* kProgressMessage = "Checking for updates...Please Wait";
constexpr const char* kProgressFinished = "Finished with update";
// Add Game dialog.
constexpr const char* kAddGameTitle = "Add a Game";
constexpr const char* kGameLabel = "Game:";
constexpr const char* kGamePathLabel = "Game Path:";
// The ampersand marks B as the button's keyboard mnemonic.
constexpr const char* kBrowse = "&Browse";
// Also the label of the Remove Game dialog's Cancel button.
constexpr const char* kCancel = "Cancel";
constexpr const char* kAddGame = "Add Game";
constexpr const char* kGameChoiceTip = "Select the game you want to add";
constexpr const char* kDirChooserMessage = "Game Install Path";
constexpr const char* kMessageCaption = "Message";
constexpr const char* kSelectGame = "Please select a game from the list.";
constexpr const char* kPathEmpty = "Please choose a valid game install path";
constexpr const char* kPathEmptyCaption = "Game Install Path is Empty";
constexpr const char* kPathMissingBefore = "The game install path ";
constexpr const char* kPathMissingAfter =
    " does not exist.  Please choose a valid game install path.";
constexpr const char* kPathMissingCaption = "Invalid Game Install Path";
constexpr const char* kNoClientData = "Client data was NULL";
constexpr const char* kAlreadyConfigured =
    "This game install path has already been added to the list for update.  Please choose a "
    "different game and/or install path.";
constexpr const char* kAlreadyConfiguredCaption = "Game Install Path Already Configured";

// Remove Game dialog.
constexpr const char* kRemoveGameTitle = "Remove a Game";
// The remove dialog's question and its action button, which the shared dialog layout places right
// of Cancel.
constexpr const char* kRemoveQuestion = "Are you sure you want to remove this game from the list?";
constexpr const char* kRemoveGame = "Remove Game";

}  // namespace ZVGuiText
