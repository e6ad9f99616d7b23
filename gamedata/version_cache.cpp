#include "gamedata/version_cache.h"

#include <wx/file.h>
#include <wx/filefn.h>

#include <climits>

#include "base/file_replacement.h"
#include "base/host_privileges.h"

namespace {

const char* const kHeader = "zvversions 1";

bool IsDigest(const wxString& text) {
    if (text.length() != 32) return false;
    for (const wxUniChar c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
    }
    return true;
}

// One line "<digest>\t<entry point>\t<version>\t<path>"; false for anything else.
bool ParseLine(const wxString& line, wxString& path, ZVVersionCache::Answer& answer) {
    const wxString digest = line.BeforeFirst('\t');
    wxString rest = line.AfterFirst('\t');
    const wxString entryPoint = rest.BeforeFirst('\t');
    rest = rest.AfterFirst('\t');
    const wxString version = rest.BeforeFirst('\t');
    path = rest.AfterFirst('\t');
    long number = 0;
    if (!IsDigest(digest) || entryPoint.empty() || path.empty() || !version.ToLong(&number) ||
        version != wxString::Format(wxT("%ld"), number) || number < INT_MIN || number > INT_MAX)
        return false;
    answer.digest = digest;
    answer.entryPoint = entryPoint;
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

void ZVVersionCache::Remember(const wxString& path, const Answer& answer) {
    const auto found = m_answers.find(path);
    if (found != m_answers.end() && found->second.digest == answer.digest &&
        found->second.entryPoint == answer.entryPoint && found->second.version == answer.version)
        return;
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
        text << answer.digest << wxT('\t') << answer.entryPoint << wxT('\t') << answer.version
             << wxT('\t') << path << wxT('\n');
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
