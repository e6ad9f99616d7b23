// What the operating system must do for a replacement to survive a kill or a power cut: the data
// on disk before the name moves, and a move that replaces an existing file in one step (the C
// runtime's rename does not on Windows, and the framework then copies into the target).
#pragma once

#include <wx/string.h>

namespace ZVDurable {

// Pushes the open file's data to the disk.
bool FlushToDisk(int fileDescriptor);
// Starts writing the open file's data out without waiting for it. A writer of several files
// starts each before it waits for the first: the file system then puts them on disk together,
// where one flush after another would each wait on the disk. False only on a failure the write
// itself reports; hosts without such a call do nothing.
bool StartFlush(int fileDescriptor);

// Moves from over to, replacing it in one step, and makes the move itself durable. False when
// to is held open in a way that forbids it, or any other failure; to is then as it was. Also
// false, with the move made, when the disk did not confirm it (ZVDirectoryHandle::Sync).
bool MoveOver(const wxString& from, const wxString& to);

}  // namespace ZVDurable
