// The one configuration object of the process: supported games (catalogue), configured games
// (user list), the setup version and digests the catalogue names, and the facts about the host.
#pragma once

#include <memory>
#include <vector>

#include <wx/arrstr.h>
#include <wx/string.h>

#include "gamedata/game_records.h"
#include "gamedata/version_cache.h"

class ZVRegistryReader;

class ZVGlobalConfig {
public:
    // For the platform the build was configured for (ZV_PLATFORM).
    ZVGlobalConfig();
    // For another platform's program; tests use it to run a W and an L program in one build.
    explicit ZVGlobalConfig(wxChar platform);
    ~ZVGlobalConfig();

    // The program's own version code until the catalogue names one for the host (see the
    // constructor), so a catalogue without a setup line never starts a self-update.
    int setupVersion = 0;
    wxArrayString setupDigests;
    wxString eulaDigest;
    // Set by the build (ZV_PLATFORM): the windowed program for Windows is always 'W'.
    wxChar platformLetter;
    bool eulaAccepted = false;
    wxString proxy;
    std::vector<std::unique_ptr<ZVSupportedGame>> supportedGames;
    std::vector<std::unique_ptr<ZVConfiguredGame>> configuredGames;
    // Game lines of the user list whose game the catalogue does not offer for this host, as
    // read; not loaded, but written back by every save so that no game is lost to a bad catalogue.
    wxArrayString unlistedGameLines;
    int lastGameId = -1;
    bool catalogueFetched = false;
    bool indexesFetched = false;

    // Host facts.
    wxChar GetPlatformLetter() const { return platformLetter; }
    bool IsWindowsHost() const;
    wxString GetLibraryExtension() const;
    wxString GetExecutableExtension() const;
    int GetSetupVersionCode() const;
    bool IsSetupOutdated() const;
    // Back to no setup line read: the program's own version and no accepted digest.
    void ForgetSetupFacts();
    bool IsAcceptedSetupDigest(const wxString& digest) const;
    void SetEulaAccepted(bool accepted) { eulaAccepted = accepted; }

    // Supported games.
    void AddSupportedGame(ZVSupportedGame* game);  // takes ownership; null ignored
    ZVSupportedGame* FindSupportedGame(const wxString& abbreviation) const;
    bool IsSupportedGame(const wxString& abbreviation) const;
    // Empty text when no game has the abbreviation.
    wxString GetSupportedGameName(const wxString& abbreviation) const;
    int GetSupportedGameCode(const wxString& abbreviation) const;
    void AddGamePlatforms(const wxString& abbreviation, const wxString& text);

    // Configured games.
    void AddConfiguredGame(ZVConfiguredGame* game);  // takes ownership; null ignored
    void RemoveConfiguredGame(int id);

    // Console listings.
    wxString ListSupportedGames() const;
    wxString ListConfiguredGames() const;

    // The two data files.
    bool ReadCatalogue(const wxString& file);
    bool ReadUserList(const wxString& file);
    // Replaces the file whole; false when that failed (the old file is then left as it was and
    // the caller tells the user that the change was not saved).
    bool WriteUserList(const wxString& file);
    bool IsGameConfigured(const wxString& abbreviation, const wxString& path) const;

    // Install-path hints.
    wxString ResolveInstallPath(const ZVSupportedGame* game) const;
    wxString ResolveInstallPathFor(const wxString& abbreviation) const;
    // Tests give the resolver a fake registry; the default reads the host's own (none off Windows).
    // Null restores the host's reader.
    void SetRegistryReader(std::unique_ptr<ZVRegistryReader> reader);
    const ZVRegistryReader& GetRegistryReader() const;

    // Downloads (download_settings.cpp).
    wxString GetProxy() const;
    // The proxy for a connection to this URL: the user list's line for every host, else the
    // system's setting unless it excepts the URL's host (empty: connect directly).
    wxString GetProxyFor(const wxString& url) const;
    wxString GetUserAgent() const;

    // The licence agreement shown by the agreement dialog.
    wxString GetEulaText() const;

    // The installed modules' versions by digest, read from zvversions.cache in the working
    // directory at first use. SaveVersionCache writes it back when it changed.
    ZVVersionCache& GetVersionCache();
    void SaveVersionCache();

private:
    ZVVersionCache m_versionCache;
    std::unique_ptr<ZVRegistryReader> m_registry;
};

extern ZVGlobalConfig* g_config;
