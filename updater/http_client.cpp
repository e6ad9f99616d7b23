#include "updater/http_client.h"

#include <wx/log.h>
#include <wx/protocol/http.h>
#include <wx/stream.h>
#include <wx/tokenzr.h>
#include <wx/url.h>

#include <algorithm>

namespace {

const unsigned short kDefaultPort = 80;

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
    const int scheme = value.Find(wxT("://"));
    if (scheme != wxNOT_FOUND) value = value.Mid(scheme + 3);
    value = value.BeforeFirst(wxT('/'));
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

// Counts the body as it is read. The framework's stream reports a connection that closes before
// the announced length as a normal end of file; here that is a read error, so a cut-off file is
// never taken for a whole one.
class ZVCheckedBody : public wxFilterInputStream {
public:
    ZVCheckedBody(wxInputStream& raw, wxFileOffset length)
        : wxFilterInputStream(raw), m_length(length) {
        if (m_length == 0) m_lasterror = wxSTREAM_EOF;
    }

    wxFileOffset GetLength() const override { return m_length; }

protected:
    size_t OnSysRead(void* buffer, size_t size) override {
        if (m_length >= 0) {
            if (m_count >= m_length) {
                m_lasterror = wxSTREAM_EOF;
                return 0;
            }
            size = static_cast<size_t>(std::min<wxFileOffset>(size, m_length - m_count));
        }
        m_parent_i_stream->Read(buffer, size);
        const size_t got = m_parent_i_stream->LastRead();
        m_count += static_cast<wxFileOffset>(got);

        wxStreamError state = m_parent_i_stream->GetLastError();
        if (m_length >= 0 && m_count >= m_length)
            state = wxSTREAM_EOF;  // whole: reported at once, so no empty read follows
        else if (m_length >= 0 && state == wxSTREAM_EOF)
            state = wxSTREAM_READ_ERROR;  // closed before the announced length
        else if (got == 0 && state == wxSTREAM_NO_ERROR)
            state = wxSTREAM_READ_ERROR;  // nothing and no reason: the reader would spin
        if (state != wxSTREAM_NO_ERROR) m_lasterror = state;
        return got;
    }

private:
    wxFileOffset m_length;
    wxFileOffset m_count = 0;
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

}  // namespace

ZVHttpClient::ZVHttpClient() = default;
ZVHttpClient::~ZVHttpClient() = default;

int ZVHttpClient::Open(const wxString& url, const wxString& proxy, const wxString& userAgent,
                       int timeoutSeconds) {
    // Failures are told by the status; nothing here may open a log window over the progress.
    wxLogNull quiet;
    m_body.reset();
    m_raw.reset();
    m_http.reset();
    m_length = -1;

    ZVEndpoint server, proxyServer;
    wxString path;
    if (!ParseUrl(url, server, path)) return 0;
    const bool proxied = !proxy.empty();
    if (proxied && !ParseProxy(proxy, proxyServer)) return 0;
    const ZVEndpoint& peer = proxied ? proxyServer : server;

    m_http.reset(new wxHTTP);
    m_http->SetHeader(wxT("User-Agent"), userAgent);
    m_http->SetTimeout(timeoutSeconds);
    // The framework's own choice, blocking mode, waits without any time-out: a server that stops
    // sending would hold the program for good. This mode honours it (and lets the window repaint
    // while it waits). Set before connecting: changed afterwards it upsets the socket's handler.
    m_http->SetFlags(wxSOCKET_NONE);
    if (!m_http->Connect(peer.host, peer.port)) return 0;

    wxString target = path;
    if (proxied) {
        m_http->SetProxyMode(true);
        // Connect named the proxy in the Host header; the request is for the server.
        const wxString host = server.port == kDefaultPort
                                  ? server.host
                                  : server.host + wxString::Format(wxT(":%u"), server.port);
        m_http->SetHeader(wxT("Host"), host);
        target = wxT("http://") + host + path;
    }

    m_raw.reset(m_http->GetInputStream(target));
    const int status = m_http->GetResponse();
    // A reply without a valid status line comes back with a stream but no status: not an answer.
    if (status <= 0) {
        m_raw.reset();
        return 0;
    }
    if (status != 200 || !m_raw) {
        m_raw.reset();
        return status;
    }
    const wxFileOffset length = AnnouncedLength(m_http->GetHeader(wxT("Content-Length")));
    if (length >= -1) {
        m_length = length;
        m_body.reset(new ZVCheckedBody(*m_raw, length));
    }
    return status;
}
