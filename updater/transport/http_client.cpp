#include "updater/transport/http_client.h"

#include <wx/sckaddr.h>
#include <wx/sckstrm.h>
#include <wx/socket.h>
#include <wx/stream.h>
#include <wx/tokenzr.h>
#include <wx/url.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "gamedata/system_proxy.h"
#include "updater/transport/clock.h"

namespace {

const unsigned short kDefaultPort = 80;
// A response head longer than this is no answer from an update server.
const size_t kMaxHeadBytes = 64 * 1024;
// A server that sends its head a byte now and then, each wait under the time-out, would otherwise
// hold the connection (and the run, and the folder's lock) for as long as it likes.
const long long kHeadDeadlineMilliseconds = 30 * 1000;
// How often a wait on the server stops to ask whether the user still wants the transfer.
const long kWaitSliceMilliseconds = 100;

enum class ZVWaitEnd { Ready, Silent, Cancelled };

// Waits until the socket is connected (or refused), or has something to read (or was closed), in
// slices, so that a cancel is seen within one whatever the server does. Silent once the waits add
// up to the time-out.
ZVWaitEnd WaitOn(wxSocketBase& socket, bool connecting, ZVHttpClient::Waits& waits) {
    const auto ready = [&](long milliseconds) {
        return connecting ? static_cast<wxSocketClient&>(socket).WaitOnConnect(0, milliseconds)
                          : socket.WaitForRead(0, milliseconds);
    };
    if (ready(0)) return ZVWaitEnd::Ready;
    const long long limit = static_cast<long long>(waits.timeoutSeconds) * 1000;
    for (long long waited = 0; waited < limit; waited += kWaitSliceMilliseconds) {
        // Asked only once the server keeps the client waiting: a prompt answer costs no question.
        if (waited > 0 && waits.keepGoing) {
            waits.asked = true;
            if (!waits.keepGoing()) {
                waits.cancelled = true;
                return ZVWaitEnd::Cancelled;
            }
        }
        if (ready(kWaitSliceMilliseconds)) return ZVWaitEnd::Ready;
    }
    return ZVWaitEnd::Silent;
}

struct ZVEndpoint {
    wxString host;
    unsigned short port = kDefaultPort;
};

// "1".."65535"; false for anything else.
bool ParsePort(const wxString& text, unsigned short& port) {
    unsigned long value = 0;
    if (text.empty() || !text.ToULong(&value) || value == 0 || value > 65535) return false;
    if (text.find_first_not_of(wxT("0123456789")) != wxString::npos) return false;
    port = static_cast<unsigned short>(value);
    return true;
}

// The proxy text as the user or the system wrote it: "host", "host:port", "http://host:port/",
// or Windows' per-protocol list "http=host:port;https=host:port" (its http entry is used).
bool ParseProxy(const wxString& text, ZVEndpoint& proxy) {
    wxString value = text;
    value.Trim(true).Trim(false);
    if (value.Find(wxT('=')) != wxNOT_FOUND) {
        wxString chosen;
        wxStringTokenizer entries(value, wxT(";"));
        while (entries.HasMoreTokens()) {
            const wxString entry = entries.GetNextToken().Trim(true).Trim(false);
            if (entry.BeforeFirst(wxT('=')).Lower() == wxT("http"))
                chosen = entry.AfterFirst(wxT('='));
        }
        value = chosen;
    }
    value = ZVProxyHostPart(value);
    if (value.Find(wxT(':')) != wxNOT_FOUND) {
        if (!ParsePort(value.AfterLast(wxT(':')), proxy.port)) return false;
        value = value.BeforeLast(wxT(':'));
    }
    proxy.host = value;
    return !proxy.host.empty();
}

// An http URL split into what the request needs. False for anything else (other schemes, no host,
// a port that is not a number, spaces or control characters).
bool ParseUrl(const wxString& text, ZVEndpoint& server, wxString& path) {
    // A space or control character would end the request line early or start a header of its own.
    for (const wxUniChar c : text) {
        if (c.GetValue() <= 0x20 || c.GetValue() == 0x7f) return false;
    }
    wxURL url(text);
    if (url.GetError() != wxURL_NOERR || url.GetScheme().Lower() != wxT("http")) return false;
    server.host = url.GetServer();
    if (server.host.empty()) return false;
    // wxURL fills in the scheme's port when the URL names none, and also when it names one it
    // cannot read; the URL's own text tells the two apart.
    const wxString authority = text.Mid(text.Find(wxT("://")) + 3)
                                   .BeforeFirst(wxT('/'))
                                   .BeforeFirst(wxT('?'))
                                   .AfterLast(wxT('@'));
    server.port = kDefaultPort;
    if (authority.Find(wxT(':')) != wxNOT_FOUND &&
        !ParsePort(authority.AfterLast(wxT(':')), server.port))
        return false;
    path = url.GetPath();
    if (path.empty()) path = wxT("/");
    if (url.HasQuery()) path += wxT("?") + url.GetQuery();
    return true;
}

// The socket as a stream whose reads, once they have some bytes, stop where waiting for more would
// begin. The framework's stream would go on waiting to fill the whole buffer, so that a server
// sending a byte now and then (each wait under the time-out) could hold one read for days and
// nothing above it could see the transfer crawl.
class ZVSocketBody : public wxSocketInputStream {
public:
    ZVSocketBody(wxSocketBase& socket, ZVHttpClient::Waits& waits)
        : wxSocketInputStream(socket), m_waits(waits) {}
    bool CanRead() const override { return m_i_socket->IsData(); }
    // One read of what the socket has, as OnSysRead gives it, without the framework's Read,
    // which clears the whole buffer first and then asks the socket once more whether it has
    // data: two costs per piece that the body's reader would pay for nothing.
    size_t ReadSome(void* buffer, size_t size) { return OnSysRead(buffer, size); }

protected:
    size_t OnSysRead(void* buffer, size_t size) override {
        if (WaitOn(*m_i_socket, false, m_waits) != ZVWaitEnd::Ready) {
            m_lasterror = wxSTREAM_READ_ERROR;
            return 0;
        }
        return wxSocketInputStream::OnSysRead(buffer, size);
    }

private:
    ZVHttpClient::Waits& m_waits;
};

// Counts the body as it is read. The framework's stream reports a connection that closes before
// the announced length as a normal end of file; here that is a read error, so a cut-off file is
// never taken for a whole one. The socket is read in large pieces (readers take small blocks,
// and one system call per block would cost more than the transfer); the end or the failure a
// piece ran into is reported with the last byte read before it, as an unbuffered read would.
class ZVCheckedBody : public wxFilterInputStream {
public:
    ZVCheckedBody(ZVSocketBody& raw, wxFileOffset length)
        : wxFilterInputStream(raw), m_raw(raw), m_length(length), m_piece(kPieceBytes) {
        if (m_length == 0) m_lasterror = wxSTREAM_EOF;
    }

    wxFileOffset GetLength() const override { return m_length; }
    // Whether a read would return without waiting for the server, as the socket's own stream
    // tells: readers then get what has come instead of waiting for a whole block.
    bool CanRead() const override {
        return m_next < m_filled || m_ahead != wxSTREAM_NO_ERROR || m_parent_i_stream->CanRead();
    }

protected:
    size_t OnSysRead(void* buffer, size_t size) override {
        if (m_next == m_filled) {
            if (m_ahead != wxSTREAM_NO_ERROR) {
                m_lasterror = m_ahead;
                return 0;
            }
            ReadPiece();
        }
        const size_t given = std::min(size, m_filled - m_next);
        std::memcpy(buffer, m_piece.data() + m_next, given);
        m_next += given;
        if (m_next == m_filled && m_ahead != wxSTREAM_NO_ERROR) m_lasterror = m_ahead;
        return given;
    }

private:
    static constexpr size_t kPieceBytes = 256 * 1024;

    // Refills the piece; m_ahead becomes the state the stream enters after its last byte.
    void ReadPiece() {
        m_next = m_filled = 0;
        size_t size = m_piece.size();
        if (m_length >= 0) {
            if (m_count >= m_length) {
                m_ahead = wxSTREAM_EOF;
                return;
            }
            size = static_cast<size_t>(std::min<wxFileOffset>(size, m_length - m_count));
        }
        m_filled = m_raw.ReadSome(m_piece.data(), size);
        m_count += static_cast<wxFileOffset>(m_filled);

        wxStreamError state = m_raw.GetLastError();
        if (m_length >= 0 && m_count >= m_length)
            state = wxSTREAM_EOF;  // whole: reported at once, so no empty read follows
        else if (m_length >= 0 && state == wxSTREAM_EOF)
            state = wxSTREAM_READ_ERROR;  // closed before the announced length
        else if (m_filled == 0 && state == wxSTREAM_NO_ERROR)
            state = wxSTREAM_READ_ERROR;  // nothing and no reason: the reader would spin
        m_ahead = state;
    }

    ZVSocketBody& m_raw;
    wxFileOffset m_length;
    wxFileOffset m_count = 0;
    std::vector<char> m_piece;
    size_t m_next = 0;
    size_t m_filled = 0;
    wxStreamError m_ahead = wxSTREAM_NO_ERROR;
};

// Content-Length as a number of bytes: -1 when absent, -2 when it is not a number (the framework
// would read such a value as 0 and call an empty body complete).
wxFileOffset AnnouncedLength(const wxString& header) {
    wxString text = header;
    text.Trim(true).Trim(false);
    if (text.empty()) return -1;
    wxULongLong_t value = 0;
    if (text.find_first_not_of(wxT("0123456789")) != wxString::npos || !text.ToULongLong(&value) ||
        value > static_cast<wxULongLong_t>(wxINT64_MAX))
        return -2;
    return static_cast<wxFileOffset>(value);
}

// Sends all of the text; false when the connection broke or stalled past the time-out.
bool SendAll(wxSocketClient& socket, const std::string& text) {
    size_t sent = 0;
    while (sent < text.size()) {
        socket.Write(text.data() + sent, static_cast<wxUint32>(text.size() - sent));
        if (socket.LastCount() == 0) return false;
        sent += socket.LastCount();
    }
    return true;
}

// Reads up to the blank line that ends the response head. Whatever came after it is given back
// to the socket for the body. False when the connection closed, broke or stalled first, the head
// grew past any sensible size, took longer than its deadline, or the wait was cancelled.
bool ReadHead(wxSocketClient& socket, ZVHttpClient::Waits& waits, std::string& head) {
    const long long start = ZVClock::NowMilliseconds();
    std::string received;
    char buffer[4096];
    for (;;) {
        size_t end = received.find("\r\n\r\n");
        size_t skip = 4;
        const size_t bare = received.find("\n\n");
        if (bare != std::string::npos && (end == std::string::npos || bare < end)) {
            end = bare;
            skip = 2;
        }
        if (end != std::string::npos) {
            head = received.substr(0, end);
            const size_t rest = end + skip;
            if (rest < received.size())
                socket.Unread(received.data() + rest,
                              static_cast<wxUint32>(received.size() - rest));
            return true;
        }
        if (received.size() > kMaxHeadBytes ||
            ZVClock::NowMilliseconds() - start > kHeadDeadlineMilliseconds ||
            WaitOn(socket, false, waits) != ZVWaitEnd::Ready)
            return false;
        socket.Read(buffer, sizeof buffer);
        const size_t got = socket.LastCount();
        if (got == 0) return false;
        received.append(buffer, got);
    }
}

// The head's lines, without their line ends.
std::vector<std::string> HeadLines(const std::string& head) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= head.size()) {
        size_t end = head.find('\n', start);
        if (end == std::string::npos) end = head.size();
        std::string line = head.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// The status code of a status line "HTTP/x.y <code> <reason>": the leading number of its second
// word, 0 when it has none or the line is no HTTP status line.
int StatusOf(const std::string& line) {
    if (line.compare(0, 5, "HTTP/") != 0) return 0;
    const size_t space = line.find(' ');
    if (space == std::string::npos) return 0;
    const char* code = line.c_str() + space + 1;
    long value = 0;
    for (; *code >= '0' && *code <= '9' && value < 100000; ++code)
        value = value * 10 + (*code - '0');
    return static_cast<int>(value);
}

// The value of the last header of that name (any letter case), without surrounding blanks.
wxString HeaderValue(const std::vector<std::string>& lines, const std::string& name) {
    wxString value;
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const size_t colon = line.find(':');
        if (colon != name.size()) continue;
        bool same = true;
        for (size_t c = 0; c < colon && same; ++c)
            same = std::tolower(static_cast<unsigned char>(line[c])) ==
                   std::tolower(static_cast<unsigned char>(name[c]));
        if (same) value = wxString::FromUTF8(line.substr(colon + 1).c_str());
    }
    return value.Trim(true).Trim(false);
}

// "bytes <first>-<last>/<length>" of a body of bodyLength bytes that runs to the file's end; first
// -1 for anything else. A part that ends early, or of a file whose length the server does not
// tell, cannot finish a file.
ZVHttpClient::Range ContentRangeOf(const wxString& header, wxFileOffset bodyLength) {
    ZVHttpClient::Range range;
    const auto number = [](const wxString& text, long long& value) {
        wxULongLong_t parsed = 0;
        if (text.empty() || text.find_first_not_of(wxT("0123456789")) != wxString::npos ||
            !text.ToULongLong(&parsed) || parsed > static_cast<wxULongLong_t>(wxINT64_MAX))
            return false;
        value = static_cast<long long>(parsed);
        return true;
    };
    if (!header.StartsWith(wxT("bytes "))) return range;
    const wxString span = header.Mid(6);
    long long first = 0, last = 0, length = 0;
    if (!number(span.BeforeFirst(wxT('-')), first) ||
        !number(span.AfterFirst(wxT('-')).BeforeFirst(wxT('/')), last) ||
        !number(span.AfterFirst(wxT('/')), length) || last < first || last != length - 1 ||
        bodyLength != last - first + 1)
        return range;
    range.first = first;
    range.length = length;
    return range;
}

}  // namespace

ZVHttpClient::ZVHttpClient() = default;
ZVHttpClient::~ZVHttpClient() = default;

int ZVHttpClient::Open(const wxString& url, const wxString& proxy, const wxString& userAgent,
                       int timeoutSeconds, ZVKeepGoing keepGoing) {
    m_body.reset();
    m_raw.reset();
    m_socket.reset();
    m_length = -1;
    m_answered = false;
    m_waits.timeoutSeconds = timeoutSeconds;
    m_waits.keepGoing = std::move(keepGoing);
    m_waits.cancelled = false;
    m_waits.asked = false;
    m_range = Range();
    m_validator.clear();
    // The range is asked of this Open only.
    const long long rangeFrom = m_rangeFrom;
    const wxString ifRange = m_ifRange;
    m_rangeFrom = -1;
    m_ifRange.clear();

    ZVEndpoint server, proxyServer;
    wxString path;
    if (!ParseUrl(url, server, path)) return 0;
    const bool proxied = !proxy.empty();
    if (proxied && !ParseProxy(proxy, proxyServer)) return 0;
    const ZVEndpoint& peer = proxied ? proxyServer : server;

    // Non-blocking waits that honour the time-out (and let the window repaint meanwhile); set
    // before connecting, since changed afterwards it upsets the socket's handler.
    m_socket.reset(new wxSocketClient(wxSOCKET_NONE));
    m_socket->SetTimeout(timeoutSeconds);
    wxIPV4address address;
    if (!address.Hostname(peer.host) || !address.Service(peer.port) ||
        (!m_socket->Connect(address, false) &&
         WaitOn(*m_socket, true, m_waits) != ZVWaitEnd::Ready) ||
        !m_socket->IsConnected()) {
        m_socket.reset();
        return 0;
    }

    // The server's own name, also through a proxy, which is asked for the absolute URL.
    const wxString host = server.port == kDefaultPort
                              ? server.host
                              : server.host + wxString::Format(wxT(":%u"), server.port);
    const wxString target = proxied ? wxT("http://") + host + path : path;
    wxString request = wxT("GET ") + target + wxT(" HTTP/1.0\r\nHost: ") + host +
                       wxT("\r\nUser-Agent: ") + userAgent + wxT("\r\n");
    if (rangeFrom >= 0) {
        request += wxString::Format(wxT("Range: bytes=%lld-\r\n"), rangeFrom);
        // A validator that would start a header of its own is not sent.
        if (!ifRange.empty() && ifRange.find_first_of(wxT("\r\n")) == wxString::npos)
            request += wxT("If-Range: ") + ifRange + wxT("\r\n");
    }
    request += wxT("\r\n");
    const wxScopedCharBuffer bytes = request.utf8_str();
    std::string head;
    if (!SendAll(*m_socket, std::string(bytes.data(), bytes.length())) ||
        !ReadHead(*m_socket, m_waits, head)) {
        m_socket.reset();
        return 0;
    }
    m_answered = true;
    const std::vector<std::string> lines = HeadLines(head);
    const int status = StatusOf(lines[0]);
    // A part is taken only when one was asked for; any other answer has no body to read.
    if (status != 200 && !(status == 206 && rangeFrom >= 0)) {
        m_socket.reset();
        return status;
    }
    const wxString etag = HeaderValue(lines, "ETag");
    // A weak ETag may not stand in If-Range.
    m_validator =
        !etag.empty() && !etag.StartsWith(wxT("W/")) ? etag : HeaderValue(lines, "Last-Modified");
    ZVSocketBody* raw = new ZVSocketBody(*m_socket, m_waits);
    m_raw.reset(raw);
    const wxFileOffset length = AnnouncedLength(HeaderValue(lines, "Content-Length"));
    if (length >= -1) {
        m_length = length;
        m_body.reset(new ZVCheckedBody(*raw, length));
    }
    if (status == 206) m_range = ContentRangeOf(HeaderValue(lines, "Content-Range"), length);
    return status;
}
