// A packaged program's working folder: the user's data folder (base/user_folders.h) rather than
// whatever folder the desktop's menu started it in, which is the home folder.
#pragma once

#include <wx/string.h>

#include "base/folder_lock.h"

// The user's data folder, made if missing (for the user alone), with the files an earlier program
// left in the home folder moved in. Empty when the host has no such folder or it cannot be made:
// the program then works in the folder it was started in.
wxString ZVOpenUserDataFolder();

// Moves the working-folder files an earlier program left in `from` (the game list, the catalogue
// and its signature, the release floor, the version cache) into `to`, once: only while `from` has
// a game list and `to` has none, and only while no program holds `from`. The game list moves
// last, so that a move cut short is taken up again at the next start. False when a file could not
// be moved.
bool ZVMoveEarlierDataFiles(const wxString& from, const wxString& to);

// Takes the lock that keeps a second program out of the working folder. A packaged program
// (`packaged`) working in the user's data folder holds zvsetup.lock in the user's state folder
// (base/user_folders.h, made if missing, for the user alone), so that the data folder keeps only
// the user's files; the windowed program and a console run there hold that one lock. A lock file
// an earlier version left in the data folder is taken on the way and removed: HeldByAnother while
// a program still holds it. Every other run, and one whose state folder cannot be made or locked,
// holds zvsetup.lock in the working folder.
ZVFolderLock::Outcome ZVLockWorkingFolderFile(ZVFolderLock& lock, bool packaged);
