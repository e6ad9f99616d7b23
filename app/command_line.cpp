// Command-line mode: parse, agreement, list / add / remove / update, then end the process.
#include <wx/cmdline.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include "app/app_messages.h"
#include "app/eula_prompt.h"
#include "app/setup_app.h"
#include "gamedata/global_config.h"
#include "gui/message_box.h"
#include "gui/setup_frame.h"
#include "gui/user_list_save.h"
#include "updater/process_control.h"

namespace {

// The row order is the order of the usage text. The verbosity switches are accepted and shown
// in the usage but change nothing: every result is told in a message box.
const wxCmdLineEntryDesc kOptions[] = {
    {wxCMD_LINE_SWITCH, "h", "help", "Display this help message", wxCMD_LINE_VAL_NONE,
     wxCMD_LINE_OPTION_HELP},
    {wxCMD_LINE_SWITCH, "v", "verbose", "Display normal messages to the console",
     wxCMD_LINE_VAL_NONE, 0},
    {wxCMD_LINE_SWITCH, "vv", "vverbose", "Display detailed messages to the console",
     wxCMD_LINE_VAL_NONE, 0},
    {wxCMD_LINE_SWITCH, "vvv", "vvverbose",
     "Display detailed and debug level messages to the console", wxCMD_LINE_VAL_NONE, 0},
    {wxCMD_LINE_SWITCH, "q", "quiet", "Display a minimum of information to the screen",
     wxCMD_LINE_VAL_NONE, 0},
    {wxCMD_LINE_SWITCH, "", "i-accept-the-zv-eula", "I Accept the Zelvane EULA",
     wxCMD_LINE_VAL_NONE, 0},
    {wxCMD_LINE_SWITCH, "e", "eula", "Display the Zelvane EULA", wxCMD_LINE_VAL_NONE, 0},
    {wxCMD_LINE_OPTION, "ag", "add-game", "Specify the game to add by abbreviation",
     wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_OPTION, "ap", "add-game-path",
     "Specify the game path to use when adding (enclose in quotation marks)",
     wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_OPTION, "r", "remove", "Remove a game from the list by index number",
     wxCMD_LINE_VAL_NUMBER, 0},
    {wxCMD_LINE_SWITCH, "l", "list", "List the games that are currently configured",
     wxCMD_LINE_VAL_NONE, 0},
    {wxCMD_LINE_SWITCH, "la", "list-abbreviations",
     "List the game abbreviations for the currently supported games", wxCMD_LINE_VAL_NONE, 0},
    {wxCMD_LINE_SWITCH, "u", "update", "Check for and apply updates", wxCMD_LINE_VAL_NONE, 0},
    {wxCMD_LINE_NONE, nullptr, nullptr, nullptr, wxCMD_LINE_VAL_NONE, 0},
};

void Inform(const wxString& text, const wxString& caption, wxWindow* parent) {
    ZVShowMessage(text, caption, wxOK | wxICON_INFORMATION, parent);
}

void Complain(const wxString& text, const wxString& caption, wxWindow* parent) {
    ZVShowMessage(text, caption, wxOK | wxICON_ERROR, parent);
}

enum class AddOutcome { Continue, End };

// Adds the game named by -ag. Only a missing or non-existent path lets the run go on; once the
// catalogue has been consulted the run ends whatever it found.
AddOutcome AddGame(const wxCmdLineParser& parser, const wxString& abbreviation,
                   wxWindow* parent) {
    const wxString separator = wxFileName::GetPathSeparator();
    wxString path;
    if (!parser.Found("ap", &path)) path = g_config->ResolveInstallPathFor(abbreviation);
    if (!path.empty() && !path.EndsWith(separator)) path += separator;

    if (path.empty()) {
        Complain(ZVAppText::kNoPath, ZVAppText::kNoPathCaption, parent);
        return AddOutcome::Continue;
    }
    if (!wxDirExists(path)) {
        Complain(ZVAppText::kPathMissingBefore + path + ZVAppText::kPathMissingAfter,
                 ZVAppText::kPathMissingCaption, parent);
        return AddOutcome::Continue;
    }
    const ZVSupportedGame* game = g_config->FindSupportedGame(abbreviation);
    if (!game) {
        Complain(ZVAppText::kUnknownGame, ZVAppText::kUnknownGameCaption, parent);
        return AddOutcome::End;
    }
    if (g_config->IsGameConfigured(game->abbreviation, path)) {
        Complain(ZVAppText::kDuplicate, ZVAppText::kDuplicateCaption, parent);
        return AddOutcome::End;
    }
    if (!game->SupportsPlatform(g_config->GetPlatformLetter())) {
        Complain(ZVAppText::kUnsupported, ZVAppText::kUnsupportedCaption, parent);
        return AddOutcome::End;
    }
    g_config->AddConfiguredGame(new ZVConfiguredGame(game->abbreviation, path));
    // The new game's index has not been fetched yet.
    g_config->indexesFetched = false;
    if (ZVSaveUserList(parent)) Inform(ZVAppText::kAdded, ZVAppText::kAddedCaption, parent);
    Inform(g_config->ListConfiguredGames(), ZVAppText::kNowConfiguredCaption, parent);
    return AddOutcome::End;
}

// Removes the game the configured-games listing numbers n (from 1). False when n is out of range.
bool RemoveGame(long n, wxWindow* parent) {
    const auto& games = g_config->configuredGames;
    // As unsigned, every negative number is out of range too.
    if (n == 0 || static_cast<unsigned long>(n) > games.size()) {
        wxString text(ZVAppText::kBadIndexFormat);
        text.Replace("%d", wxString::Format("%ld", n));
        Complain(text, ZVAppText::kBadIndexCaption, parent);
        Inform(g_config->ListConfiguredGames(), ZVAppText::kCurrentlyConfiguredCaption, parent);
        return false;
    }
    const ZVConfiguredGame* game = games[n - 1].get();
    g_config->RemoveConfiguredGame(game ? game->id : static_cast<int>(n - 1));
    if (ZVSaveUserList(parent)) Inform(ZVAppText::kRemoved, ZVAppText::kRemovedCaption, parent);
    return true;
}

// Everything but the final exit; returns as soon as the run is to end. False when the process
// has already been ended (the agreement was declined or could not be shown).
bool RunActions(ZVSetupFrame* frame, int argc, wxChar** argv) {
    wxCmdLineParser parser(kOptions, argc, argv);
    const int version = g_config->GetSetupVersionCode();
    parser.SetLogo(wxString::Format(ZVAppText::kVersionFormat, version / 10, version % 10));

    const int parsed = parser.Parse(false);
    if (parsed == -1) {
        parser.Usage();
        return true;
    }
    if (parsed != 0) {
        Complain(ZVAppText::kBadCommandLine, ZVAppText::kBadCommandLineCaption, frame);
        return true;
    }

    // Only to be read: the run ends when it closes, whatever else was asked for.
    if (parser.Found("e")) return ZVRunEulaDialog(true) != ZVEulaOutcome::Declined;
    if (parser.Found("i-accept-the-zv-eula")) {
        g_config->SetEulaAccepted(true);
    } else if (!ZVAskForAgreement()) {
        return false;
    }

    if (parser.Found("l")) {
        Inform(g_config->ListConfiguredGames(), ZVAppText::kCurrentlyConfiguredCaption, frame);
        return true;
    }
    if (parser.Found("la")) {
        Inform(g_config->ListSupportedGames(), ZVAppText::kSupportedCaption, frame);
        return true;
    }

    wxString abbreviation;
    if (parser.Found("ag", &abbreviation) &&
        AddGame(parser, abbreviation, frame) == AddOutcome::End) {
        return true;
    }

    long index = 0;
    if (parser.Found("r", &index) && !RemoveGame(index, frame)) return true;

    if (parser.Found("u")) {
        wxCommandEvent dummy;
        frame->OnCheckForUpdates(dummy);
    }
    return true;
}

}  // namespace

void RunCommandLine(ZVSetupFrame* frame, int argc, wxChar** argv) {
    if (RunActions(frame, argc, argv)) ZVProcess::EndProcess(0);
}
