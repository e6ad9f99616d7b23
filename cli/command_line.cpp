#include "cli/command_line.h"

#include <wx/cmdline.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include <optional>
#include <vector>

#include "base/host_platform.h"
#include "cli/command_texts.h"
#include "cli/exit_codes.h"
#include "cli/result_meanings.h"
#include "gamedata/data_files.h"
#include "gamedata/global_config.h"
#include "gamedata/setup_version.h"
#include "updater/build_settings.h"
#include "updater/trust/publisher_signature.h"

namespace {

// The row order is the order of the usage text.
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
     "Specify the game path to use when adding (enclose in quotation marks)", wxCMD_LINE_VAL_STRING,
     0},
    {wxCMD_LINE_OPTION, "r", "remove", "Remove a game from the list by index number",
     wxCMD_LINE_VAL_NUMBER, 0},
    {wxCMD_LINE_SWITCH, "l", "list", "List the games that are currently configured",
     wxCMD_LINE_VAL_NONE, 0},
    {wxCMD_LINE_SWITCH, "la", "list-abbreviations",
     "List the game abbreviations for the currently supported games", wxCMD_LINE_VAL_NONE, 0},
    {wxCMD_LINE_SWITCH, "u", "update", "Check for and apply updates", wxCMD_LINE_VAL_NONE, 0},
    {wxCMD_LINE_SWITCH, "", "json", "With -l or -u: print the listing or the outcome as JSON",
     wxCMD_LINE_VAL_NONE, 0},
    {wxCMD_LINE_SWITCH, "", "version",
     "Display the version, platform, publisher keys and self-update of this build",
     wxCMD_LINE_VAL_NONE, 0},
    {wxCMD_LINE_SWITCH, "", "codes", "List every exit and result code with its meaning",
     wxCMD_LINE_VAL_NONE, 0},
    {wxCMD_LINE_NONE, nullptr, nullptr, nullptr, wxCMD_LINE_VAL_NONE, 0},
};

// The table without the options this program does not offer.
std::vector<wxCmdLineEntryDesc> OptionsOf(const ZVCommandProgram& program) {
    std::vector<wxCmdLineEntryDesc> options;
    for (const wxCmdLineEntryDesc& option : kOptions) {
        if (option.longName && wxStrcmp(option.longName, "json") == 0 && !program.OffersJson())
            continue;
        options.push_back(option);
    }
    return options;
}

// Quiet wins over any -v, so that a cron line with -q stays silent whatever else it holds.
ZVVerbosity VerbosityOf(const wxCmdLineParser& parser) {
    if (parser.Found("q")) return ZVVerbosity::Quiet;
    if (parser.Found("vvv")) return ZVVerbosity::Debug;
    if (parser.Found("vv")) return ZVVerbosity::Detailed;
    if (parser.Found("v")) return ZVVerbosity::Verbose;
    return ZVVerbosity::Normal;
}

enum class AddOutcome { Continue, End };

// A failed action: told as the program tells a complaint, and its own exit code for scripts.
void Refuse(ZVCommandProgram& program, const wxString& text, const wxString& caption,
            int exitCode) {
    program.Complain(text, caption);
    program.ActionFailed(exitCode);
}

// zvuser.htm after a change.
bool SaveUserList(ZVCommandProgram& program) {
    using namespace ZVCommandText;
    if (g_config->WriteUserList(ZVDataFile::kUserList)) return true;
    Refuse(program, kListNotSaved, kListNotSavedCaption, kExitListNotSaved);
    return false;
}

// Adds the game named by -ag. Only a missing or non-existent path lets the run go on; once the
// catalogue has been consulted the run ends whatever it found.
AddOutcome AddGame(ZVCommandProgram& program, const wxCmdLineParser& parser,
                   const wxString& abbreviation) {
    using namespace ZVCommandText;
    wxString path;
    if (!parser.Found("ap", &path)) path = g_config->ResolveInstallPathFor(abbreviation);
    if (!path.empty()) path = ZVHost::WithTrailingSeparator(path);

    if (path.empty()) {
        Refuse(program, kNoPath, kNoPathCaption, kExitNoGamePath);
        return AddOutcome::Continue;
    }
    if (!wxDirExists(path)) {
        Refuse(program, kPathMissingBefore + path + kPathMissingAfter, kPathMissingCaption,
               kExitGamePathMissing);
        return AddOutcome::Continue;
    }
    const ZVSupportedGame* game = g_config->FindSupportedGame(abbreviation);
    if (!game) {
        Refuse(program, kUnknownGame, kUnknownGameCaption, kExitUnknownGame);
        return AddOutcome::End;
    }
    if (g_config->IsGameConfigured(game->abbreviation, path)) {
        Refuse(program, kDuplicate, kDuplicateCaption, kExitAlreadyConfigured);
        return AddOutcome::End;
    }
    if (!game->SupportsPlatform(g_config->GetPlatformLetter())) {
        Refuse(program, kUnsupported, kUnsupportedCaption, kExitUnsupportedHere);
        return AddOutcome::End;
    }
    g_config->AddConfiguredGame(new ZVConfiguredGame(game->abbreviation, path));
    // The new game's index has not been fetched yet.
    g_config->indexesFetched = false;
    if (SaveUserList(program)) program.Inform(kAdded, kAddedCaption);
    program.Inform(g_config->ListConfiguredGames(), kNowConfiguredCaption);
    return AddOutcome::End;
}

// Removes the game the configured-games listing numbers n (from 1). False when n is out of range.
bool RemoveGame(ZVCommandProgram& program, long n) {
    using namespace ZVCommandText;
    const auto& games = g_config->configuredGames;
    // As unsigned, every negative number is out of range too.
    if (n == 0 || static_cast<unsigned long>(n) > games.size()) {
        wxString text(kBadIndexFormat);
        text.Replace("%d", wxString::Format("%ld", n));
        Refuse(program, text, kBadIndexCaption, kExitBadIndex);
        program.Inform(g_config->ListConfiguredGames(), kCurrentlyConfiguredCaption);
        return false;
    }
    const ZVConfiguredGame* game = games[n - 1].get();
    g_config->RemoveConfiguredGame(game ? game->id : static_cast<int>(n - 1));
    if (SaveUserList(program)) program.Inform(kRemoved, kRemovedCaption);
    return true;
}

// Empty when the actions are to run.
std::optional<ZVCommandEnd> ParseArguments(ZVCommandProgram& program, wxCmdLineParser& parser,
                                           const wxString& programName) {
    using namespace ZVCommandText;
    parser.SetLogo(ZVSetupTitle(g_config->GetSetupVersionCode()));

    const int parsed = parser.Parse(false);
    if (parsed == -1) {
        program.ShowUsage(parser);
        return ZVCommandEnd::Finished;
    }
    if (parsed != 0) {
        program.Complain(kBadCommandLine, kBadCommandLineCaption);
        return ZVCommandEnd::BadCommandLine;
    }
    program.SetVerbosity(VerbosityOf(parser));
    program.SetJson(program.OffersJson() && parser.Found("json"));
    // Facts of the build, like --help: no agreement, no catalogue, nothing else done.
    if (parser.Found("version")) {
        program.ShowAskedText(ZVVersionText(programName, program.ReplacesItself()),
                              kVersionCaption);
        return ZVCommandEnd::Finished;
    }
    if (parser.Found("codes")) {
        program.ShowAskedText(ZVCodeListing(program.ExitCodes()), kCodesCaption);
        return ZVCommandEnd::Finished;
    }
    return std::nullopt;
}

// -e, or else the working folder and the agreement every other action needs. Empty when the
// actions are to run.
std::optional<ZVCommandEnd> SettleLicence(ZVCommandProgram& program,
                                          const wxCmdLineParser& parser) {
    // Only to be read: the run ends when it closes, whatever else was asked for.
    if (parser.Found("e")) {
        return program.ShowLicence() ? ZVCommandEnd::Finished : ZVCommandEnd::Stopped;
    }
    if (!program.OpenWorkingFolder()) return ZVCommandEnd::Finished;
    if (parser.Found("i-accept-the-zv-eula")) {
        g_config->SetEulaAccepted(true);
    } else if (!program.AskForAgreement()) {
        return ZVCommandEnd::Stopped;
    }
    return std::nullopt;
}

// -l or -la; true when one was shown (the run then ends).
bool ShowListing(ZVCommandProgram& program, const wxCmdLineParser& parser) {
    using namespace ZVCommandText;
    if (parser.Found("l")) {
        program.ListConfiguredGames();
        return true;
    }
    if (parser.Found("la")) {
        program.Inform(g_config->ListSupportedGames(), kSupportedCaption);
        return true;
    }
    return false;
}

// -ag/-ap, then -r; false when the run ends there.
bool ChangeGameList(ZVCommandProgram& program, const wxCmdLineParser& parser) {
    wxString abbreviation;
    if (parser.Found("ag", &abbreviation) &&
        AddGame(program, parser, abbreviation) == AddOutcome::End) {
        return false;
    }
    long index = 0;
    return !parser.Found("r", &index) || RemoveGame(program, index);
}

}  // namespace

void ZVCommandProgram::ListConfiguredGames() {
    Inform(g_config->ListConfiguredGames(), ZVCommandText::kCurrentlyConfiguredCaption);
}

bool ZVCommandProgram::ReplacesItself() const { return ZVBuild::SelfUpdates(); }

wxString ZVVersionText(const wxString& programName, bool replacesItself) {
    const size_t keys = ZVSignature::PublisherKeys().size();
    wxString text;
    text << programName << wxT(" ") << ZVSetupVersionText(g_config->GetSetupVersionCode())
         << wxT("\n") << wxT("Platform: ") << wxString(g_config->GetPlatformLetter(), 1)
         << wxT("\n") << wxT("Publisher keys: ") << keys
         << (keys == 0 ? wxT(" (catalogue and security indexes are not checked)") : wxT(""))
         << wxT("\n") << wxT("Updates itself: ")
         << (replacesItself           ? wxT("yes")
             : ZVBuild::SelfUpdates() ? wxT("no (the windowed program does)")
                                      : wxT("no (the package manager updates it)"))
         << wxT("\n");
    return text;
}

ZVCommandEnd ZVRunCommandActions(ZVCommandProgram& program, int argc, wxChar** argv) {
    const std::vector<wxCmdLineEntryDesc> options = OptionsOf(program);
    wxCmdLineParser parser(options.data(), argc, argv);
    const wxString programName = argc > 0 ? wxFileName(argv[0]).GetName() : wxString();
    if (const auto end = ParseArguments(program, parser, programName)) return *end;
    if (const auto end = SettleLicence(program, parser)) return *end;
    if (ZVRunFirstStart(program) == ZVFirstStart::Stopped) return ZVCommandEnd::Stopped;
    if (ShowListing(program, parser)) return ZVCommandEnd::Finished;
    if (!ChangeGameList(program, parser)) return ZVCommandEnd::Finished;
    if (parser.Found("u")) program.RunUpdate();
    return ZVCommandEnd::Finished;
}
