// The update engine: one object per update run (or per first-start catalogue download). Its only
// state is the run's progress. Every operation returns a result code (result_codes.h) and, when it
// fails, overwrites the caller's error text; success leaves the text as it was.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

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
    // One candidate URL was asked: its HTTP status, 0 or less when no answer came.
    virtual void OnCandidate(const wxString& /*url*/, int /*status*/) {}
    // A download ended with this result; url is the candidate the file came from, or the last
    // one tried when none answered 200.
    virtual void OnDownloadEnd(const wxString& /*url*/, int /*result*/) {}
    // The catalogue names another version of the program and this run does not replace it.
    virtual void OnNewSetupAvailable(int /*versionCode*/) {}
};

class ZVGameUpdater {
public:
    ZVGameUpdater() = default;

    // Null: nobody watches (the default).
    void SetObserver(ZVUpdateObserver* observer) { m_observer = observer; }
    // A program that cannot hand over to another (the console program, run by a scheduler)
    // switches the self-update off: RunUpdate then only tells the observer of a newer version
    // and goes on as after a failed self-update.
    void SetSelfUpdateAllowed(bool allowed) { m_selfUpdateAllowed = allowed; }

    // Progress, in percent points; AddProgress keeps it within 0..99.
    void SetProgress(float progress) { m_progress = progress; }
    int AddProgress(float delta);
    float GetProgress() const { return m_progress; }

    // Candidate URLs of a server-relative path: the three file servers with ".zip" appended, then
    // plain; or the three security servers, plain only.
    static wxArrayString FileServerUrls(const wxString& path);
    static wxArrayString SecurityServerUrls(const wxString& path);

    // Fetches the first candidate that answers 200 into the destination. A null list is 103.
    int DownloadFile(const wxArrayString* candidates, const wxString& destination,
                     ProgressCallback callback, int share, wxString& error);

    // Fetches a file the update publisher signs (the catalogue, a security index) from the file
    // servers. In a build with publisher keys its ".sig" is fetched too (plain form only), and the
    // destination is replaced only when the signature holds; otherwise nothing of the download is
    // kept and the result is ZV_NOT_SIGNED. Without keys, exactly DownloadFile.
    int DownloadSignedFile(const wxString& path, const wxString& destination,
                           ProgressCallback callback, int share, wxString& error);

    // The candidate the last successful DownloadFile took its file from.
    const wxString& LastUrl() const { return m_lastUrl; }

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

    // Downloads, checks and starts a new version of the program when the catalogue names one;
    // on success the process ends inside.
    // ZV_HANDED_OVER once the new program runs: the caller ends the process.
    int SelfUpdate(ProgressCallback callback, wxString& error);

    // Catalogue, self-update, security indexes, then every configured game that needs it.
    int RunUpdate(ProgressCallback callback, wxString& error);

private:
    int FetchFirstAnswering(const wxArrayString* candidates, const wxString& destination,
                            ProgressCallback callback, int share, wxString& error);

    float m_progress = 0.0f;
    wxString m_lastUrl;
    wxString m_triedUrl;
    ZVUpdateObserver* m_observer = nullptr;
    bool m_selfUpdateAllowed = true;
};
