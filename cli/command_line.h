// The command line both programs share: one option table, one order of actions, one set of
// texts. Only the way a result reaches the user differs: message boxes and dialogs in the
// windowed program, standard output and standard error in zvsetup-console. That, and the few
// actions each program carries out in its own way, is what the program supplies.
#pragma once

#include <wx/string.h>

#include <vector>

#include "cli/result_meanings.h"
#include "cli/start_up.h"

class wxCmdLineParser;

// -q, the default, -v, -vv, -vvv. The windowed program accepts them and changes nothing.
enum class ZVVerbosity { Quiet, Normal, Verbose, Detailed, Debug };

// The program that runs the command line: how it tells and asks, and the actions whose running
// differs between the window and the console (the working folder, the listing, the update run).
class ZVCommandProgram : public ZVStartProgram {
public:
    virtual ~ZVCommandProgram() = default;

    // Called once the command line parsed, before any action.
    virtual void SetVerbosity(ZVVerbosity) {}
    // Whether the program offers --json: the listing and the update's outcome as one JSON
    // document, for programs that read them. Where it is not offered it is a bad command line.
    virtual bool OffersJson() const { return false; }
    virtual void SetJson(bool) {}
    // What --codes lists: the codes this program ends with.
    virtual const std::vector<ZVCodeMeaning>& ExitCodes() const = 0;
    // --help: the parser's usage text.
    virtual void ShowUsage(wxCmdLineParser& parser) = 0;
    // --version, --codes: a text asked for by name, shown whatever the verbosity.
    virtual void ShowAskedText(const wxString& text, const wxString& caption) = 0;
    // -l.
    virtual void ListConfiguredGames();
    // Whether an update run of this program may replace it with a newer version.
    virtual bool ReplacesItself() const;
    virtual void Inform(const wxString& text, const wxString& caption) = 0;
    virtual void Complain(const wxString& text, const wxString& caption) = 0;
    // -e. False when the process has been ended.
    virtual bool ShowLicence() = 0;
    // The working folder the other actions read and change (cli/start_up.h), made ready only once
    // none of the options that merely tell (--help, --version, --codes, -e) was given. False when
    // the run stops (why has been told). The windowed program opened it at start-up.
    virtual bool OpenWorkingFolder() { return true; }
    // No --i-accept-the-zv-eula: agreement is needed before any action. False when the run stops.
    virtual bool AskForAgreement() = 0;
    // -u: one update run, its outcome told.
    virtual void RunUpdate() = 0;
    // An action that was asked for failed, with the exit code of that failure (cli/exit_codes.h);
    // it has been told. The windowed program ends with 0 whatever happened.
    virtual void ActionFailed(int /*exitCode*/) {}
};

enum class ZVCommandEnd {
    Finished,        // the actions ran (whatever their outcome)
    BadCommandLine,  // told through Complain
    Stopped,         // the licence, the agreement or a failed first start ended the run
};

// Parse, --version, --codes, -e, the working folder, the agreement, the first start, -l, -la,
// -ag/-ap, -r, -u; returns as soon as the run is to end. Reads and changes g_config.
ZVCommandEnd ZVRunCommandActions(ZVCommandProgram& program, int argc, wxChar** argv);

// --version: the program's name, version, platform letter, publisher keys and self-update.
wxString ZVVersionText(const wxString& programName, bool replacesItself);
