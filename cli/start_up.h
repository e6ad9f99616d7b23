// The start of a run in a working folder, step for step the same in both programs: the folder's
// lock, its files read, and on the first start the agreement, the notice and the catalogue that
// every action needs. The program supplies only how it tells, asks and shows progress.
#pragma once

#include <wx/string.h>

#include <functional>

#include "base/folder_lock.h"
#include "updater/game_updater.h"

// Why a start goes no further: nothing in the folder has been touched.
struct ZVStartRefusal {
    const char* caption;
    const char* text;
    bool failure;  // told as an error; otherwise as information
    int exitCode;  // for the program whose exit code tells it (cli/exit_codes.h)
};

class ZVStartProgram {
public:
    virtual ~ZVStartProgram() = default;

    // The working folder cannot be had. The run ends once this returns; the windowed program ends
    // its process here.
    virtual void RefuseStart(const ZVStartRefusal& refusal) = 0;
    // Asked before the first start fetches anything; false when the run stops (the process has
    // then been ended). A program whose command line settled the agreement has nothing to ask.
    virtual bool AgreeToFirstStart() { return true; }
    // A start-up notice, under the start-up caption.
    virtual void TellStartNotice(const wxString& text) = 0;
    // Runs the download under the program's own progress display, with the callback that drives
    // it, and returns its result as the program counts it.
    virtual int RunWithProgress(const std::function<int(ProgressCallback)>& download) = 0;
    // Who watches the engine's steps; null: nobody.
    virtual ZVUpdateObserver* Observer() { return nullptr; }
    // The first catalogue did not come, with the result and the text to tell. The run ends once
    // this returns; the windowed program ends its process here.
    virtual void FirstCatalogueFailed(int result, const wxString& text) = 0;
};

// Takes the working folder's lock (zvsetup.lock; a packaged program's in the user's data folder
// is in the user's state folder) for as long as the lock object lives and, once it is held, removes
// the temporary files killed runs left in the folder. False when another ZVSetup holds it or it
// cannot be taken at all; the program has then told why.
bool ZVTakeWorkingFolder(ZVFolderLock& lock, ZVStartProgram& program);

// Reads the folder's catalogue and user list into g_config; a kept catalogue whose signature no
// longer holds is forgotten first, so that it is fetched again as on a first start.
void ZVReadWorkingFolder();

enum class ZVFirstStart {
    NotNeeded,  // the folder has its catalogue
    Done,       // the catalogue was fetched and the folder read again
    Stopped,    // declined, or the catalogue did not come (told); nothing else is to run
};

// What a start in a folder without a catalogue does before anything else can be configured.
ZVFirstStart ZVRunFirstStart(ZVStartProgram& program);
