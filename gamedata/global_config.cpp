/*
 * Holds the process-wide configuration: the catalogue's supported games and the user's configured
 * games, both owned through unique pointers, plus the setup version, the accepted digests and the
 * host facts. Every lookup by abbreviation goes through FindSupportedGame. The version cache is
 * loaded at first GetVersionCache and saved only once loaded. The registry reader is replaced but
 * never left null, so GetRegistryReader can always dereference it.
 */
#include "gamedata/global_config.h"

#include <algorithm>

#include "base/host_platform.h"
#include "gamedata/data_files.h"
#include "gamedata/registry_reader.h"
#include "platform_setting.h"

// Null until an instance is installed; the code here that reaches it checks for null first.
ZVGlobalConfig* g_config = nullptr;

namespace {

// Underline shared by both console listings: 37 dashes and a newline.
const wxString kListRule = wxString(wxT('-'), 37) + wxT("\n");

}  // namespace

// Delegates, so the build's platform and a test's chosen letter take the same path.
ZVGlobalConfig::ZVGlobalConfig() : ZVGlobalConfig(ZV_PLATFORM_LETTER) {}

ZVGlobalConfig::ZVGlobalConfig(wxChar platform)
    : platformLetter(platform), m_registry(ZVRegistryReader::CreateHostReader()) {
    // Until a catalogue names a setup version for this host, the program counts as current.
    setupVersion = GetSetupVersionCode();
}

ZVGlobalConfig::~ZVGlobalConfig() = default;

bool ZVGlobalConfig::IsWindowsHost() const { return ZVHost::IsWindows(); }

wxString ZVGlobalConfig::GetLibraryExtension() const { return ZVHost::LibraryExtension(); }

wxString ZVGlobalConfig::GetExecutableExtension() const { return ZVHost::ExecutableExtension(); }

// Fixed by the releases already out: each catalogue's zvsetup_ver line is compared with these.
int ZVGlobalConfig::GetSetupVersionCode() const {
    // An unknown letter gives -1, which IsSetupOutdated then compares against.
    switch (platformLetter) {
        case wxT('K'):
            return 1;
        case wxT('L'):
            return 21;
        case wxT('M'):
            return 14;
        case wxT('W'):
            return 31;
        default:
            return -1;
    }
}

// Any difference counts, lower as well as higher: a 'W' program (31) whose setupVersion was set to
// 30 is outdated too.
bool ZVGlobalConfig::IsSetupOutdated() const { return GetSetupVersionCode() != setupVersion; }

void ZVGlobalConfig::ForgetSetupFacts() {
    setupVersion = GetSetupVersionCode();
    setupDigests.Clear();
}

bool ZVGlobalConfig::IsAcceptedSetupDigest(const wxString& digest) const {
    // Exact, case-sensitive match; an empty digest list accepts nothing.
    return setupDigests.Index(digest, true) != wxNOT_FOUND;
}

void ZVGlobalConfig::AddSupportedGame(ZVSupportedGame* game) {
    if (game) supportedGames.emplace_back(game);
}

// Linear, case-sensitive search; with duplicate abbreviations the first game added wins.
ZVSupportedGame* ZVGlobalConfig::FindSupportedGame(const wxString& abbreviation) const {
    for (const auto& game : supportedGames) {
        if (game->abbreviation == abbreviation) return game.get();
    }
    return nullptr;
}

bool ZVGlobalConfig::IsSupportedGame(const wxString& abbreviation) const {
    return FindSupportedGame(abbreviation) != nullptr;
}

wxString ZVGlobalConfig::GetSupportedGameName(const wxString& abbreviation) const {
    const ZVSupportedGame* game = FindSupportedGame(abbreviation);
    return game ? game->name : wxString();
}

int ZVGlobalConfig::GetSupportedGameCode(const wxString& abbreviation) const {
    const ZVSupportedGame* game = FindSupportedGame(abbreviation);
    return game ? game->code : 0;
}

void ZVGlobalConfig::AddGamePlatforms(const wxString& abbreviation, const wxString& text) {
    if (ZVSupportedGame* game = FindSupportedGame(abbreviation)) game->AddPlatforms(text);
}

void ZVGlobalConfig::AddConfiguredGame(ZVConfiguredGame* game) {
    if (!game) return;
    // lastGameId starts at -1, so the first game gets id 0; ids only grow, so an id freed by
    // RemoveConfiguredGame is never handed out again.
    game->id = ++lastGameId;
    configuredGames.emplace_back(game);
}

void ZVGlobalConfig::RemoveConfiguredGame(int id) {
    // Removes only the first game with the id; an unknown id changes nothing.
    auto found = std::find_if(configuredGames.begin(), configuredGames.end(),
                              [id](const auto& game) { return game && game->id == id; });
    if (found != configuredGames.end()) configuredGames.erase(found);
}

wxString ZVGlobalConfig::ListSupportedGames() const {
    wxString text = wxT("Currently Supported Games\n") + kListRule;
    for (const auto& game : supportedGames) {
        // Games that do not list this host's platform are left out of the listing.
        if (!game->SupportsPlatform(GetPlatformLetter())) continue;
        text << game->abbreviation << wxT("\t\"") << game->name << wxT("\"\n");
    }
    return text;
}

wxString ZVGlobalConfig::ListConfiguredGames() const {
    if (configuredGames.empty()) {
        return wxT(
            "No games currently configured.  Please use the -ag and -ap command-line "
            "options to add a game.\n");
    }
    wxString text = wxT("Currently Configured Games\n") + kListRule;
    // Null entries are counted too, so a game's number is its place in the list: the third shows
    // as #003, the 1000th as #1000.
    int position = 0;
    for (const auto& game : configuredGames) {
        ++position;
        if (!game) continue;
        // Each listing refreshes every module's version, which fills the version cache that is
        // saved below.
        game->RefreshInstalledVersions(ZVModuleCheck::UnchangedIsKnown);
        // Only the number goes through formatting: paths may hold '%'.
        text << wxString::Format(wxT("#%03d:  "), position) << game->abbreviation << wxT("\t\"")
             << game->path << wxT("\"\t") << game->GetClientVersionText() << wxT("  ")
             << game->GetServerVersionText() << wxT("\n");
    }
    // Saved through the global, which need not be this object.
    if (g_config) g_config->SaveVersionCache();
    return text;
}

void ZVGlobalConfig::SetRegistryReader(std::unique_ptr<ZVRegistryReader> reader) {
    // Keeps m_registry non-null, which GetRegistryReader relies on when it dereferences it.
    m_registry = reader ? std::move(reader) : ZVRegistryReader::CreateHostReader();
}

const ZVRegistryReader& ZVGlobalConfig::GetRegistryReader() const { return *m_registry; }

ZVVersionCache& ZVGlobalConfig::GetVersionCache() {
    if (!m_versionCache.IsLoaded()) m_versionCache.Load(ZVDataFile::kVersionCache);
    return m_versionCache;
}

void ZVGlobalConfig::SaveVersionCache() {
    // Not saved is not lost: the modules are simply asked again at the next start.
    if (m_versionCache.IsLoaded()) m_versionCache.Save();
}
