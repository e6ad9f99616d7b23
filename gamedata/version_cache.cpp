#include "gamedata/version_cache.h"

#include <wx/file.h>
#include <wx/filefn.h>

#include <climits>

#include "base/file_replacement.h"
#include "base/host_privileges.h"

namespace {

const char* const kHeader = "zvversions 2";
// Seconds between a file's change and the cache's writing that make the file's key a proof:
// more than any file system's time step.
const long long kSettledSeconds = 2;

bool IsDigest(const wxString& text) {
    if (text.length() != 32) return false;
    for (const wxUniChar c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
    }
    return true;
}

// The next field of a line, which is cut after it; false when there is none.
bool NextField(wxString& rest, wxString& field) {
    const size_t tab = rest.find('\t');
    if (tab == wxString::npos) return false;
    field = rest.substr(0, tab);
    rest = rest.substr(tab + 1);
    return true;
}

bool ParseNumber(const wxString& text, long long low, long long high, long long& number) {
    long long value = 0;
    if (!text.ToLongLong(&value) || text != wxString::Format(wxT("%lld"), value) || value < low ||
        value > high)
        return false;
    number = value;
    return true;
}

// One line as the header describes it; false for anything else.
bool ParseLine(const wxString& line, wxString& path, ZVVersionCache::Answer& answer) {
    wxString rest = line, identity, changedAt, version;
    long long changed = 0, number = 0;
    if (!NextField(rest, answer.digest) || !NextField(rest, answer.digestFrom2) ||
        !NextField(rest, identity) || !NextField(rest, changedAt) ||
        !NextField(rest, answer.entryPoint) || !NextField(rest, version))
        return false;
    path = rest;
    if (!IsDigest(answer.digest) || !IsDigest(answer.digestFrom2) || identity.empty() ||
        answer.entryPoint.empty() || path.empty() ||
        !ParseNumber(changedAt, LLONG_MIN, LLONG_MAX, changed) ||
        !ParseNumber(version, INT_MIN, INT_MAX, number))
        return false;
    answer.identity = {identity == wxT("-") ? wxString() : identity, changed};
    answer.version = static_cast<int>(number);
    return true;
}

}  // namespace

void ZVVersionCache::Load(const wxString& file) {
    m_file = file;
    m_loaded = true;
    m_changed = false;
    m_replaceForeign = false;
    m_answers.clear();
    // A first start has none: an ordinary case, not a failure to open.
    if (!wxFileExists(file)) return;
    wxFile in(file);
    wxString text;
    if (!in.IsOpened()) return;
    // An elevated run takes recorded versions only from a file no other account could have
    // written: a planted line would pass a planted module off as current, and the update would
    // leave it in place. Such a file is not written over in place either, or its permissions
    // would carry over to this run's own.
    if (ZVPrivileges::IsElevated() && !ZVPrivileges::IsPrivateFile(in.fd())) {
        m_replaceForeign = true;
        return;
    }
    if (!in.ReadAll(&text, wxConvUTF8)) return;
    m_writtenAt = wxFileModificationTime(file);
    // Every line, the last included, ends with "\n": a file cut short is not trusted at all.
    if (!text.EndsWith(wxT("\n"))) return;
    std::map<wxString, Answer> answers;
    size_t start = 0;
    bool first = true;
    while (start < text.length()) {
        const size_t end = text.find('\n', start);
        const wxString line = text.substr(start, end - start);
        start = end + 1;
        if (first) {
            if (line != kHeader) return;  // another format, or no cache of ours
            first = false;
            continue;
        }
        wxString path;
        Answer answer;
        if (!ParseLine(line, path, answer)) return;
        answers[path] = answer;
    }
    if (first) return;
    m_answers.swap(answers);
}

const ZVVersionCache::Answer* ZVVersionCache::Find(const wxString& path,
                                                   const wxString& digest) const {
    const auto found = m_answers.find(path);
    if (found == m_answers.end() || digest.empty() || found->second.digest != digest)
        return nullptr;
    return &found->second;
}

const ZVVersionCache::Answer* ZVVersionCache::FindUnchanged(const wxString& path,
                                                            const ZVFileIdentity& identity) const {
    const auto found = m_answers.find(path);
    if (found == m_answers.end() || identity.key.empty() ||
        found->second.identity.key != identity.key ||
        identity.changedAt + kSettledSeconds > static_cast<long long>(m_writtenAt))
        return nullptr;
    return &found->second;
}

void ZVVersionCache::Remember(const wxString& path, const Answer& answer) {
    const auto found = m_answers.find(path);
    if (found != m_answers.end() && found->second.digest == answer.digest &&
        found->second.digestFrom2 == answer.digestFrom2 &&
        found->second.identity.key == answer.identity.key &&
        found->second.entryPoint == answer.entryPoint && found->second.version == answer.version) {
        // A line written too soon after its file changed proves nothing by its identity; written
        // again once the change has settled, it does.
        const long long settled = answer.identity.changedAt + kSettledSeconds;
        if (!answer.identity.key.empty() && settled > static_cast<long long>(m_writtenAt) &&
            settled <= static_cast<long long>(std::time(nullptr)))
            m_changed = true;
        return;
    }
    m_answers[path] = answer;
    m_changed = true;
}

bool ZVVersionCache::Save() {
    if (!m_loaded) return false;
    for (auto it = m_answers.begin(); it != m_answers.end();) {
        if (wxFileExists(it->first)) {
            ++it;
        } else {
            it = m_answers.erase(it);
            m_changed = true;
        }
    }
    if (!m_changed) return true;
    wxString text = wxString(kHeader) + wxT("\n");
    for (const auto& [path, answer] : m_answers) {
        const wxString& identity = answer.identity.key;
        text << answer.digest << wxT('\t') << answer.digestFrom2 << wxT('\t')
             << (identity.empty() ? wxString(wxT("-")) : identity) << wxT('\t')
             << answer.identity.changedAt << wxT('\t') << answer.entryPoint << wxT('\t')
             << answer.version << wxT('\t') << path << wxT('\n');
    }
    const wxScopedCharBuffer bytes = text.utf8_str();
    if (m_replaceForeign) {
        ZVRemoveFileIfPresent(m_file);
        m_replaceForeign = false;
    }
    if (!ZVReplaceFileWith(m_file, bytes.data(), bytes.length())) return false;
    m_changed = false;
    return true;
}
