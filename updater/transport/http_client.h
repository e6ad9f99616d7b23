// One HTTP GET, the only network access of the program, over the framework's URL and socket
// classes. Its HTTP class is not used: it ignores the socket time-out in blocking mode, sends the
// proxy's name as Host, takes a garbled status line for a success, reports a body cut off before
// its announced length as a normal end, and spins for ever when the server closes the connection
// in the middle of the response head.
#pragma once

#include <wx/filefn.h>
#include <wx/string.h>

#include <functional>
#include <memory>

class wxSocketClient;
class wxInputStream;

// Asked while the client waits on the server: false ends the transfer at once (the user cancelled).
using ZVKeepGoing = std::function<bool()>;

class ZVHttpClient {
public:
    ZVHttpClient();
    ~ZVHttpClient();
    ZVHttpClient(const ZVHttpClient&) = delete;
    ZVHttpClient& operator=(const ZVHttpClient&) = delete;

    // Sends GET for url ("http://host[:port]/path"; port 80 when absent) and reads the response
    // head. With a proxy ("host:port", "http://host:port/" or Windows' "http=host:port;..." form;
    // port 80 when absent) the request goes to the proxy with the absolute URL. Returns the status
    // code; 0 when the URL or proxy is not usable, the connection failed, no valid status line
    // came back, or the head was not complete within 30 seconds (by ZVClock) of the
    // connection. The time-out holds for each wait on the socket. keepGoing, when given, is asked
    // every tenth of a second while a wait (connecting, the head, the body) lasts; once it says
    // no the client gives up and Cancelled() is true.
    int Open(const wxString& url, const wxString& proxy, const wxString& userAgent,
             int timeoutSeconds, ZVKeepGoing keepGoing = ZVKeepGoing());

    // The next Open asks only for the bytes from offset on ("Range"), and, with a validator,
    // only if the file is still the one it names ("If-Range": otherwise the server sends it
    // whole with 200). A server that honours it answers 206.
    void AskFrom(long long offset, const wxString& validator) {
        m_rangeFrom = offset;
        m_ifRange = validator;
    }

    // The body of a 200 response (or of the 206 that answers AskFrom), owned by the client; null
    // for any other status or when the announced length is not a number. Reading it ends in
    // wxSTREAM_EOF after the whole body, or in wxSTREAM_READ_ERROR when the connection broke,
    // stalled past the time-out, closed before the announced length or was cancelled.
    wxInputStream* GetBody() const { return m_body.get(); }

    // The length the server announced (Content-Length), or -1 when it announced none.
    wxFileOffset GetLength() const { return m_length; }

    // Of a 206: the first byte the body holds and the file's whole length; both -1 unless
    // Content-Range was "bytes <first>-<last>/<length>" with last the file's last byte and a body
    // that holds exactly first..last.
    struct Range {
        long long first = -1;
        long long length = -1;
    };
    const Range& GetRange() const { return m_range; }
    // What tells this copy of the file from another on the same server, for a later If-Range: a
    // strong ETag, else Last-Modified; empty when the server gave neither.
    const wxString& GetValidator() const { return m_validator; }

    // Whether the last Open got any response head back: false when the connection failed, or
    // broke or stalled before the head ended (and when the URL or proxy was not usable).
    bool Answered() const { return m_answered; }

    // Whether the last Open, or a read of its body, stopped because keepGoing said no.
    bool Cancelled() const { return m_waits.cancelled; }
    // Whether the server kept the client waiting long enough for keepGoing to be asked.
    bool KeptWaiting() const { return m_waits.asked; }

    // How the client waits on its socket; shared with the body stream.
    struct Waits {
        int timeoutSeconds = 0;
        ZVKeepGoing keepGoing;
        bool cancelled = false;
        bool asked = false;
    };

private:
    // Declared in this order so the streams go before the connection they read from.
    std::unique_ptr<wxSocketClient> m_socket;
    std::unique_ptr<wxInputStream> m_raw;
    std::unique_ptr<wxInputStream> m_body;
    wxFileOffset m_length = -1;
    bool m_answered = false;
    long long m_rangeFrom = -1;
    wxString m_ifRange;
    Range m_range;
    wxString m_validator;
    Waits m_waits;
};
