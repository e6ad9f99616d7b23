// The update engine: one object per update run (or per first-start catalogue download). What it
// holds is the run's own: its progress, the candidate the last download came from, who watches
// the run and whether it may replace the program; what the run reads and decides (catalogue,
// indexes, games) is the configuration's (g_config). Every operation returns a result code
// (result_codes.h) and, when it fails, overwrites the caller's error text; success leaves the
// text as it was. The engine never ends the process: only the top layer does.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/file_replacement.h"
#include "updater/build_settings.h"
#include "updater/result_codes.h"

class ZVConfiguredGame;

// A percentage and a status line (empty: only the percentage changed); false asks to cancel.
typedef bool (*ProgressCallback)(int percent, wxString message);

// What a watcher of an update run learns beyond the progress callback: the console program's
// verbose levels. Each call comes at the moment it names; the defaults do nothing, so a run
// without a watcher behaves exactly as one with.
class ZVUpdateObserver {
public:
    enum class Step { Catalogue, SetupCheck, Indexes, Game };
    virtual ~ZVUpdateObserver() = default;
    // A step of the run begins; for a game, subject is its abbreviation and path.
    virtual void OnStep(Step, const wxString& /*subject*/) {}
    // A candidate URL is about to be asked, through this proxy ("host:port"; empty: directly). A
    // signed file's signature is asked as part of its file's download, with no end of its own.
    virtual void OnConnecting(const wxString& /*url*/, const wxString& /*proxy*/) {}
    // One candidate URL was asked: its HTTP status, 0 or less when no answer came.
    virtual void OnCandidate(const wxString& /*url*/, int /*status*/) {}
    // A download ended with this result; url is the candidate the file came from, or the last
    // one tried when none answered 200.
    virtual void OnDownloadEnd(const wxString& /*url*/, int /*result*/) {}
    // The catalogue names another version of the program and this run does not replace it.
    virtual void OnNewSetupAvailable(int /*versionCode*/) {}
};

// No file the servers send may fill the disk: larger bodies, archive entries and decoded modules
// are refused. Published modules are a few megabytes.
constexpr long long kMaxServerFileBytes = 256LL * 1024 * 1024;

// Where a file may come from: a server's base URL and the path asked of it, in its zipped form
// (".zip" added) or plain. What belongs to the file (its signature) is asked of the same server
// by its plain path. A candidate given as a whole URL has no server part.
struct ZVCandidate {
    wxString server;
    wxString path;
    bool zipped = false;
    wxString Url() const { return zipped ? server + path + wxT(".zip") : server + path; }
};

// What a download must satisfy besides arriving whole. A candidate that answered 200 but whose
// body then fails any of it counts as not answering: the download goes on with the next
// candidate, so that one broken or hostile server cannot stop every client.
struct ZVDownloadRules {
    // The body, and a zipped body's entry, may not pass this; checked while the bytes arrive.
    long long maxBytes = kMaxServerFileBytes;
    // Checks the destination once it holds the candidate's file: ZV_OK keeps it; any other
    // result, with its text in the error, moves on to the next candidate.
    std::function<int(const ZVCandidate& candidate, wxString& error)> accept;
    // Scratch for a file only this run reads and then removes: not waited for on the disk.
    ZVDurability durability = ZVDurability::Durable;
};

class ZVGameUpdater {
public:
    ZVGameUpdater() = default;

    // Null: nobody watches (the default).
    void SetObserver(ZVUpdateObserver* observer) { m_observer = observer; }
    // A program that cannot hand over to another (the console program, run by a scheduler)
    // switches the self-update off, and a packaged build has it off from the start: RunUpdate
    // then only tells the observer of a newer version and goes on as after a failed self-update.
    void SetSelfUpdateAllowed(bool allowed) { m_selfUpdateAllowed = allowed; }

    // Progress, in percent points; AddProgress keeps it within 0..99.
    void SetProgress(float progress) { m_progress = progress; }
    int AddProgress(float delta);
    float GetProgress() const { return m_progress; }

    // Candidate URLs of a server-relative path: the three file servers with ".zip" appended, then
    // plain; or the three security servers, plain only.
    static wxArrayString FileServerUrls(const wxString& path);
    static wxArrayString SecurityServerUrls(const wxString& path);

    // Fetches the first candidate that answers 200 and whose body arrives whole within the rules
    // into the destination. A null list is 103. When no candidate passes, a candidate that
    // answered 200 but failed gives the result (the last such one); otherwise the last
    // candidate's status does. A cancel or a destination that cannot be written ends at once.
    int DownloadFile(const wxArrayString* candidates, const wxString& destination,
                     ProgressCallback callback, int share, wxString& error);
    int DownloadFile(const wxArrayString* candidates, const wxString& destination,
                     ProgressCallback callback, int share, wxString& error,
                     const ZVDownloadRules& rules);

    // Fetches a file the update publisher signs (the catalogue, a security index) from the file
    // servers; at most kMaxSignedFileBytes. In a build with publisher keys each candidate's
    // ".sig" is fetched from the same server (plain form only), and the destination is replaced
    // only when the signature holds for this path, has not expired and is of a release no older
    // than the working folder's floor; the signature is then kept beside the destination, and an
    // accepted catalogue raises the floor. A server whose copy fails is passed over; when every
    // one fails nothing of the download is kept and the result is ZV_NOT_SIGNED,
    // ZV_SIGNATURE_EXPIRED or ZV_RELEASE_OLDER. Without keys, DownloadFile with the size limit.
    int DownloadSignedFile(const wxString& path, const wxString& destination,
                           ProgressCallback callback, int share, wxString& error,
                           ZVDurability durability = ZVDurability::Durable);

    // In a build with publisher keys: a kept catalogue whose kept signature no longer holds for
    // it (an expired one still does) is deleted with that signature, so that it is fetched again
    // as on a first start instead of being trusted.
    static void ForgetUntrustedCatalogue();

    // Whether this run would replace the program: with publisher keys only by a newer version
    // than its own, never an older one; without keys by any other version.
    static bool WantsOtherSetup();

    // Decodes an encoded module file (hex + tags, zlib or gzip) into the binary module.
    int ConvertHtm(const wxString& source, const wxString& destination, wxString& error);

    // The security index of every configured abbreviation, once per process.
    int FetchSecurityIndexes(ProgressCallback callback, wxString& error, int unused = 30);
    bool ParseSecurityIndex(const wxString& abbreviation, const wxString& file);

    int MakeModuleDirectories(ZVConfiguredGame* game, wxString& error);
    int InstallGameModules(ZVConfiguredGame* game, ProgressCallback callback, int share,
                           wxString& error);
    int CopyModulesFromTwin(ZVConfiguredGame* target, ZVConfiguredGame* source,
                            ProgressCallback callback, int share, wxString& error);

    // The text of a game's patch list, asked of the servers once per run as a security index is
    // (signed in a build with publisher keys); empty when the servers have none or it was not
    // trusted: the game's files then come whole, as from servers that publish no patches.
    const std::string& PatchList(const wxString& abbreviation, ProgressCallback callback);
    // A patch that did not give its module is not asked for again in this run.
    bool PatchFailed(const wxString& path) const {
        return m_failedPatches.Index(path, true) != wxNOT_FOUND;
    }
    void MarkPatchFailed(const wxString& path) { m_failedPatches.Add(path); }

    // Downloads, checks and starts a new version of the program when the catalogue names one.
    // ZV_HANDED_OVER once the new program runs: the process does not end here; the caller ends
    // it at once, so that the new program can take the working folder and the program file.
    int SelfUpdate(ProgressCallback callback, wxString& error);

    // Catalogue, self-update, security indexes, then every configured game that needs it.
    int RunUpdate(ProgressCallback callback, wxString& error);

private:
    // The candidates of a server-relative path on the file servers, in FileServerUrls' order.
    static std::vector<ZVCandidate> FileServerCandidates(const wxString& path);
    // DownloadFile over candidates; the observer hears of its end.
    int Download(const std::vector<ZVCandidate>& candidates, const wxString& destination,
                 ProgressCallback callback, int share, wxString& error,
                 const ZVDownloadRules& rules);
    // triedUrl: the last candidate asked.
    int FetchFirstAcceptable(const std::vector<ZVCandidate>& candidates,
                             const wxString& destination, ProgressCallback callback, int share,
                             const ZVDownloadRules& rules, wxString& triedUrl, wxString& error);
    // A file that belongs to the file a download is taking (its signature), from the same
    // server, as part of that download: the observer hears it asked, but no download of its own
    // begins or ends, it shows no progress, and no other server is tried. The callback is asked
    // only whether the run goes on while the server is waited for. The rules' accept is not used.
    int FetchFromSameServer(const wxString& url, const wxString& destination,
                            const ZVDownloadRules& rules, ProgressCallback callback,
                            wxString& error);

    float m_progress = 0.0f;
    wxString m_lastUrl;
    ZVUpdateObserver* m_observer = nullptr;
    bool m_selfUpdateAllowed = ZVBuild::SelfUpdates();
    std::map<wxString, std::string> m_patchLists;
    wxArrayString m_failedPatches;
};
