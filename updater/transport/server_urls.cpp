/*
 * Supplies the three compiled-in file and security server bases, or a test's non-empty lists in
 * their place, and turns a server path into the ordered URLs the updater tries. For file downloads
 * every server's zipped candidate comes before any plain one; security URLs are each base followed
 * directly by the path.
 */
#include "updater/transport/server_urls.h"

#include "server_settings.h"
#include "updater/game_updater.h"

namespace {

// The build settings give the bases as UTF-8 C strings, so each one is converted rather than taken
// in the local encoding.
wxArrayString ThreeOf(const char* first, const char* second, const char* third) {
    wxArrayString list;
    list.Add(wxString::FromUTF8(first));
    list.Add(wxString::FromUTF8(second));
    list.Add(wxString::FromUTF8(third));
    return list;
}

}  // namespace

namespace ZVServers {

#ifdef ZV_TEST_SEAMS
Lists& TestOverride() {
    static Lists lists;
    return lists;
}
#endif  // ZV_TEST_SEAMS

wxArrayString FileServers() {
#ifdef ZV_TEST_SEAMS
    // An empty test list falls back to the compiled-in servers; the file list and the security
    // list are replaced independently.
    if (!TestOverride().file.empty()) return TestOverride().file;
#endif  // ZV_TEST_SEAMS
    return ThreeOf(ZV_FILE_SERVER_1, ZV_FILE_SERVER_2, ZV_FILE_SERVER_3);
}

wxArrayString SecurityServers() {
#ifdef ZV_TEST_SEAMS
    if (!TestOverride().security.empty()) return TestOverride().security;
#endif  // ZV_TEST_SEAMS
    return ThreeOf(ZV_SECURITY_SERVER_1, ZV_SECURITY_SERVER_2, ZV_SECURITY_SERVER_3);
}

}  // namespace ZVServers

std::vector<ZVCandidate> ZVGameUpdater::FileServerCandidates(const wxString& path) {
    // Three servers A, B, C give six candidates, in this order: A, B, C zipped, then A, B, C
    // plain.
    const wxArrayString servers = ZVServers::FileServers();
    std::vector<ZVCandidate> candidates;
    // Every server's zipped form comes before any plain form.
    for (const wxString& base : servers) candidates.push_back(ZVCandidate{base, path, true});
    for (const wxString& base : servers) candidates.push_back(ZVCandidate{base, path, false});
    return candidates;
}

wxArrayString ZVGameUpdater::FileServerUrls(const wxString& path) {
    wxArrayString urls;
    // One URL for each candidate, in the candidates' order.
    for (const ZVCandidate& candidate : FileServerCandidates(path)) urls.Add(candidate.Url());
    return urls;
}

wxArrayString ZVGameUpdater::SecurityServerUrls(const wxString& path) {
    wxArrayString urls;
    // Nothing is inserted between base and path, so with bases ending in "/" the path is given
    // without a leading one.
    for (const wxString& base : ZVServers::SecurityServers()) urls.Add(base + path);
    return urls;
}
