// Fetching one file: the candidate URLs are tried in their order, one attempt each, until one
// answers 200 and its body passes; the body is read in blocks, with progress, a cancel check and
// a pause after each block, into a new file beside the destination that replaces it once whole
// (or, when it came zipped, into a temporary archive whose first entry then replaces the
// destination). A body that grows past its limit, trickles, breaks off or fails the caller's
// check sends the download on to the next candidate.
#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/stream.h>

#include <cmath>
#include <memory>
#include <vector>

#include "base/file_replacement.h"
#include "gamedata/global_config.h"
#include "updater/game_updater.h"
#include "updater/transport/clock.h"
#include "updater/transport/commit_result.h"
#include "updater/transport/download_store.h"
#include "updater/transport/http_client.h"
#include "updater/transport/pacing.h"
#include "updater/transport/server_timeout.h"
#include "updater/transport/transfer_texts.h"

namespace {

const size_t kBlockSize = 4096;
// A body that brings less than this in any such window is given up like a silent server: a
// server that sends a byte now and then would otherwise hold a run (and the folder's lock) for
// days.
const long long kSlowWindowMilliseconds = 30 * 1000;
const long long kSlowWindowMinimumBytes = 1024;
// And a body of known length must be in within this, plus a second per KiB: one that keeps just
// above the window's rate would otherwise take months over a large file.
const long long kBodyBaseMilliseconds = 60 * 1000;
// Bounds a download to about 40 KB per second, so an update never saturates the user's line.
const unsigned long kBlockPauseMilliseconds = 100;
// The length that stands for one the server did not announce: the steps then stay tiny.
const float kUnknownLength = 4294967295.0f;

// The text after the last "/" of the URL (the whole URL when it has none).
wxString FileNameOf(const wxString& url) {
    const int slash = url.Find(wxT('/'), true);
    return slash == wxNOT_FOUND ? url : url.Mid(slash + 1);
}

// Zipped candidates are known by their URL alone; the content is not inspected.
bool IsZipped(const wxString& url) { return url.Right(4).Upper() == wxT(".ZIP"); }

// A zipped download's archive in the system's temporary directory, gone with the object
// whatever the outcome. A plain download needs none: it is written beside its destination.
class ZVTemporaryDownload {
public:
    ~ZVTemporaryDownload() {
        if (m_path.empty()) return;
        if (m_file.IsOpened()) m_file.Close();
        wxRemoveFile(m_path);
    }
    bool Create() {
        m_path = wxFileName::CreateTempFileName(wxT("zvs"), &m_file);
        return !m_path.empty() && m_file.IsOpened();
    }
    bool Write(const char* data, size_t size) { return m_file.Write(data, size) == size; }
    bool Finish() { return m_file.Close(); }
    const wxString& Path() const { return m_path; }

private:
    wxString m_path;
    wxFile m_file;
};

// Where the body goes: straight into the replacement of the destination, or, when it came
// zipped, into a temporary archive that is unpacked into the destination afterwards.
class ZVBodySink {
public:
    ZVBodySink(const wxString& destination, bool zipped, const ZVDownloadRules& rules)
        : m_destination(destination),
          m_zipped(zipped),
          m_maxBytes(rules.maxBytes),
          m_durability(rules.durability),
          m_replacement(destination, rules.durability) {}

    bool Open() { return m_zipped ? m_archive.Create() : m_replacement.Open(); }
    bool Write(const char* data, size_t size) {
        return m_zipped ? m_archive.Write(data, size) : m_replacement.Write(data, size);
    }
    // ZV_OK, or the result of the failed step.
    int Finish() {
        if (!m_zipped) return m_replacement.Commit() ? ZV_OK : ZVCommitFailure(m_replacement);
        if (!m_archive.Finish()) return ZV_CANNOT_WRITE;
        return ZVDownloadStore::Unzip(m_archive.Path(), m_destination, m_maxBytes, m_durability);
    }

private:
    wxString m_destination;
    bool m_zipped;
    long long m_maxBytes;
    ZVDurability m_durability;
    ZVFileReplacement m_replacement;
    ZVTemporaryDownload m_archive;
};

// The outcome when no candidate answered 200: only the last attempt's status counts.
int NoFileResult(int lastStatus, const wxString& lastUrl, bool anyAnswered, wxString& error) {
    // Not one server answered (every connection refused, broken or silent): the servers are out
    // of reach, whatever the last URL was.
    if (!anyAnswered) lastStatus = -1;
    switch (lastStatus) {
        case 0:
        case 302:
        case 404:
            error = ZVTransferText::FileMissing(lastUrl);
            return ZV_FILE_MISSING;
        case 505:
            error = ZVTransferText::kTooManyUpdates;
            return ZV_TOO_MANY_UPDATES;
        default:
            error = ZVTransferText::kCannotConnect;
            return ZV_CANNOT_CONNECT;
    }
}

// The progress one block adds. The share is spread over the blocks, a partial last block counted
// whole, so that the file adds exactly its share: a catalogue smaller than one block must not eat
// the run's whole budget. An empty body has no blocks (and no division by zero).
float BlockStep(wxFileOffset announcedLength, int share) {
    const float length = announcedLength < 0 ? kUnknownLength : static_cast<float>(announcedLength);
    const float blocks = std::ceil(length / kBlockSize);
    return blocks > 0 ? static_cast<float>(share) / blocks : 0.0f;
}

// Whether a body still brings enough: less than kSlowWindowMinimumBytes in a window of
// kSlowWindowMilliseconds, or a known length not in by its deadline, gives the candidate up.
class TrickleGuard {
public:
    explicit TrickleGuard(wxFileOffset length)
        : m_windowStart(ZVClock::NowMilliseconds()),
          m_deadline(length < 0 ? -1
                                : m_windowStart + kBodyBaseMilliseconds +
                                      static_cast<long long>(length) * 1000 / 1024) {}
    bool Received(size_t bytes) {
        m_windowBytes += static_cast<long long>(bytes);
        const long long now = ZVClock::NowMilliseconds();
        if (m_deadline >= 0 && now > m_deadline) return false;
        if (now - m_windowStart < kSlowWindowMilliseconds) return true;
        const bool enough = m_windowBytes >= kSlowWindowMinimumBytes;
        m_windowStart = now;
        m_windowBytes = 0;
        return enough;
    }

private:
    long long m_windowStart;
    long long m_deadline;
    long long m_windowBytes = 0;
};

// Reads the body block by block into the sink, with progress, a cancel check and a pause after
// each block. received counts the bytes in the sink, those of a broken body before this one
// included.
int CopyBlocks(ZVGameUpdater& updater, wxInputStream& body, ZVBodySink& sink, float step,
               const wxString& url, const wxString& destination, long long maxBytes,
               ProgressCallback callback, long long& received, wxString& error) {
    std::vector<char> block(kBlockSize);
    TrickleGuard trickle(body.GetLength());
    while (!body.Eof()) {
        if (callback && !callback(updater.AddProgress(step), wxString())) {
            error = ZVTransferText::kCanceled;
            return ZV_CANCELLED;
        }
        body.Read(block.data(), block.size());
        const size_t got = body.LastRead();
        if (received + static_cast<long long>(got) > maxBytes) {
            error = ZVTransferText::TooLarge(url, maxBytes);
            return ZV_TOO_LARGE;
        }
        if (got > 0 && !sink.Write(block.data(), got)) {
            error = ZVTransferText::CannotWrite(destination);
            return ZV_CANNOT_WRITE;
        }
        received += static_cast<long long>(got);
        // A broken, stalled or trickling connection must not pass for the end of the file.
        if ((!body.IsOk() && !body.Eof()) || !trickle.Received(got)) {
            error = ZVTransferText::kCannotConnect;
            return ZV_CANNOT_CONNECT;
        }
        ZVPacing::PumpEvents();
        ZVPacing::Pause(kBlockPauseMilliseconds);
        ZVPacing::PumpEvents();
    }
    return ZV_OK;
}

// The "host:port" a URL names (the whole text before its path).
wxString AuthorityOf(const wxString& url) {
    const int scheme = url.Find(wxT("://"));
    return scheme == wxNOT_FOUND ? wxString() : url.Mid(scheme + 3).BeforeFirst(wxT('/'));
}

// A body that broke off after some bytes: they stay in their sink, and the next candidate that
// serves the same form of the file (zipped or plain) is asked for the rest. Every candidate is
// the same file; only a validator from the very server the bytes came from proves it is the same
// copy, and the whole file is checked at the end in any case.
struct BrokenBody {
    std::unique_ptr<ZVBodySink> sink;
    long long received = 0;
    long long length = -1;  // the whole file's, when the server told it
    bool zipped = false;
    wxString authority;
    wxString validator;

    bool ContinuesAt(const wxString& url) const { return sink && zipped == IsZipped(url); }
    // Whether a 206 continues these bytes: it starts where they end and runs to the end of a
    // file of the length known so far.
    bool ContinuedBy(const ZVHttpClient::Range& range) const {
        return range.first == received && (length < 0 || range.length == length);
    }
};

// A candidate that answered: its body into the sink, after the bytes already there. The
// destination is replaced only once the whole file is in.
int TakeBody(ZVGameUpdater& updater, ZVHttpClient& client, const wxString& url, ZVBodySink& sink,
             const wxString& destination, ProgressCallback callback, int share,
             const ZVDownloadRules& rules, long long& received, wxString& error) {
    wxInputStream* body = client.GetBody();
    if (!body || (!body->IsOk() && !body->Eof())) {
        error = ZVTransferText::kCannotConnect;
        return ZV_CANNOT_CONNECT;
    }
    const long long already = received;
    // Refused before its first byte when the server announces more than may be kept.
    if (client.GetLength() > rules.maxBytes - already) {
        error = ZVTransferText::TooLarge(url, rules.maxBytes);
        return ZV_TOO_LARGE;
    }
    if (callback) {
        callback(static_cast<int>(updater.GetProgress()),
                 ZVTransferText::Downloading(FileNameOf(url)));
    }
    // Progress goes on from where a broken body left it: the share is spread over the whole file.
    const wxFileOffset whole = client.GetLength() < 0 ? -1 : already + client.GetLength();
    const int copied = CopyBlocks(updater, *body, sink, BlockStep(whole, share), url, destination,
                                  rules.maxBytes, callback, received, error);
    if (copied != ZV_OK) return copied;
    const int stored = sink.Finish();
    if (stored == ZV_CANNOT_WRITE) error = ZVTransferText::CannotWrite(destination);
    if (stored == ZV_NOT_ON_DISK) error = ZVTransferText::NotOnDisk(destination);
    if (stored == ZV_ARCHIVE_UNREADABLE) error = ZVTransferText::ArchiveUnreadable(url);
    if (stored == ZV_TOO_LARGE) error = ZVTransferText::TooLarge(url, rules.maxBytes);
    return stored;
}

// A new sink for a body that starts at its first byte.
std::unique_ptr<ZVBodySink> NewSink(const wxString& destination, const wxString& url,
                                    const ZVDownloadRules& rules) {
    auto sink = std::make_unique<ZVBodySink>(destination, IsZipped(url), rules);
    if (!sink->Open()) sink.reset();
    return sink;
}

// A signal (the console's interrupt) that breaks a long wait makes the candidate look like a
// server that went away: after such a wait the run is asked once more before the next candidate.
bool StoppedAfterWaiting(const ZVHttpClient& client, const ZVKeepGoing& keepGoing) {
    return keepGoing && client.KeptWaiting() && !keepGoing();
}

// Whether the run was cancelled while the client waited on this server.
bool CancelledWhileAsking(const ZVHttpClient& client, int status, const ZVKeepGoing& keepGoing) {
    return client.Cancelled() || (status != 200 && StoppedAfterWaiting(client, keepGoing));
}

// Asks for url through the proxy the configuration names for it; the observer hears of it first.
int Ask(ZVHttpClient& client, const wxString& url, const ZVKeepGoing& keepGoing,
        ZVUpdateObserver* observer, wxString& proxy) {
    proxy = g_config ? g_config->GetProxyFor(url) : wxString();
    if (observer) observer->OnConnecting(url, proxy);
    const wxString userAgent =
        g_config ? g_config->GetUserAgent() : ZVGlobalConfig().GetUserAgent();
    return client.Open(url, proxy, userAgent, ZVServerTimeout::Seconds(), keepGoing);
}

// Waits on a server ask whether the run goes on, so that a cancel ends it while connecting or
// waiting for a head as well, not only between blocks.
ZVKeepGoing KeepGoingFor(const ZVGameUpdater& updater, ProgressCallback callback) {
    if (!callback) return ZVKeepGoing();
    return [&updater, callback] {
        return callback(static_cast<int>(updater.GetProgress()), wxString());
    };
}

}  // namespace

int ZVGameUpdater::DownloadFile(const wxArrayString* candidates, const wxString& destination,
                                ProgressCallback callback, int share, wxString& error) {
    return DownloadFile(candidates, destination, callback, share, error, ZVDownloadRules());
}

int ZVGameUpdater::DownloadFile(const wxArrayString* candidates, const wxString& destination,
                                ProgressCallback callback, int share, wxString& error,
                                const ZVDownloadRules& rules) {
    if (!candidates) {
        error = ZVTransferText::kBadUrl;
        if (m_observer) m_observer->OnDownloadEnd(wxString(), ZV_NO_SERVER_LIST);
        return ZV_NO_SERVER_LIST;
    }
    std::vector<ZVCandidate> urls;
    for (const wxString& url : *candidates) urls.push_back(ZVCandidate{wxString(), url, false});
    return Download(urls, destination, callback, share, error, rules);
}

int ZVGameUpdater::Download(const std::vector<ZVCandidate>& candidates, const wxString& destination,
                            ProgressCallback callback, int share, wxString& error,
                            const ZVDownloadRules& rules) {
    wxString triedUrl;
    const int result =
        FetchFirstAcceptable(candidates, destination, callback, share, rules, triedUrl, error);
    if (m_observer) m_observer->OnDownloadEnd(result == ZV_OK ? m_lastUrl : triedUrl, result);
    return result;
}

int ZVGameUpdater::FetchFirstAcceptable(const std::vector<ZVCandidate>& candidates,
                                        const wxString& destination, ProgressCallback callback,
                                        int share, const ZVDownloadRules& rules, wxString& triedUrl,
                                        wxString& error) {
    int lastStatus = 0;
    bool anyAnswered = false;
    // The last candidate that answered 200 but did not pass, and why.
    int refused = ZV_OK;
    wxString refusedError;
    // A proxy that did not answer, named in the error so that the operator looks there.
    wxString silentProxy;
    const ZVKeepGoing keepGoing = KeepGoingFor(*this, callback);
    BrokenBody broken;
    for (const ZVCandidate& candidate : candidates) {
        const wxString url = candidate.Url();
        triedUrl = url;
        // One turn each: a server that answers a range with another part of the file is asked
        // once more, for all of it.
        ZVHttpClient client;
        bool continuing = false;
        for (int asked = 0; asked < 2; ++asked) {
            continuing = broken.ContinuesAt(url);
            if (continuing) {
                client.AskFrom(broken.received, AuthorityOf(url) == broken.authority
                                                    ? broken.validator
                                                    : wxString());
            }
            wxString proxy;
            lastStatus = Ask(client, url, keepGoing, m_observer, proxy);
            anyAnswered = anyAnswered || client.Answered();
            if (!client.Answered() && !proxy.empty()) silentProxy = proxy;
            if (CancelledWhileAsking(client, lastStatus, keepGoing)) {
                error = ZVTransferText::kCanceled;
                return ZV_CANCELLED;
            }
            if (m_observer) m_observer->OnCandidate(url, lastStatus);
            if (!continuing || lastStatus != 206 || broken.ContinuedBy(client.GetRange())) break;
            // Another part than the one asked for: the bytes so far are dropped and this server,
            // in its turn, is asked for the whole file.
            broken = BrokenBody();
        }
        const bool resumed = continuing && lastStatus == 206;
        if (lastStatus != 200 && !resumed) continue;
        // A whole answer starts the file again.
        if (!resumed) broken = BrokenBody();
        if (!broken.sink) {
            broken.sink = NewSink(destination, url, rules);
            if (!broken.sink) {
                error = ZVTransferText::CannotWrite(destination);
                return ZV_CANNOT_WRITE;
            }
            broken.zipped = IsZipped(url);
            broken.length = client.GetLength();
        }
        broken.authority = AuthorityOf(url);
        broken.validator = client.GetValidator();
        if (resumed) broken.length = client.GetRange().length;

        // A check that names no text of its own leaves the caller's error text as it was.
        wxString candidateError = error;
        int result = TakeBody(*this, client, url, *broken.sink, destination, callback, share, rules,
                              broken.received, candidateError);
        const bool brokeOff = result == ZV_CANNOT_CONNECT && broken.received > 0;
        if (!brokeOff) broken = BrokenBody();
        if (result == ZV_OK && rules.accept) result = rules.accept(candidate, candidateError);
        if (result == ZV_OK) {
            m_lastUrl = url;
            return ZV_OK;
        }
        if (client.Cancelled() || StoppedAfterWaiting(client, keepGoing)) {
            error = ZVTransferText::kCanceled;
            return ZV_CANCELLED;
        }
        if (ZVEndsTheTransfer(result)) {
            error = candidateError;
            return result;
        }
        refused = result;
        refusedError = candidateError;
    }
    if (refused != ZV_OK) {
        error = refusedError;
        return refused;
    }
    // An empty list asked no server, so none was out of reach: the file counts as missing.
    const int result = NoFileResult(lastStatus, triedUrl, anyAnswered || candidates.empty(), error);
    if (result == ZV_CANNOT_CONNECT && !silentProxy.empty())
        error += ZVTransferText::ProxySilent(silentProxy);
    return result;
}

int ZVGameUpdater::FetchFromSameServer(const wxString& url, const wxString& destination,
                                       const ZVDownloadRules& rules, ProgressCallback callback,
                                       wxString& error) {
    const ZVKeepGoing keepGoing = KeepGoingFor(*this, callback);
    ZVHttpClient client;
    wxString proxy;
    const int status = Ask(client, url, keepGoing, m_observer, proxy);
    if (CancelledWhileAsking(client, status, keepGoing)) {
        error = ZVTransferText::kCanceled;
        return ZV_CANCELLED;
    }
    if (m_observer) m_observer->OnCandidate(url, status);
    if (status != 200) return NoFileResult(status, url, client.Answered(), error);
    const std::unique_ptr<ZVBodySink> sink = NewSink(destination, url, rules);
    if (!sink) {
        error = ZVTransferText::CannotWrite(destination);
        return ZV_CANNOT_WRITE;
    }
    long long received = 0;
    return TakeBody(*this, client, url, *sink, destination, nullptr, 0, rules, received, error);
}
