// Reading and writing zvuser.htm, the user's games and where they are installed.
#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/regex.h>
#include <wx/textfile.h>

#include "base/file_replacement.h"
#include "base/host_platform.h"
#include "gamedata/global_config.h"

namespace {

const wchar_t kGamePattern[] = L"<p> game ([^ ]+) ([^\n]+)";
const wchar_t kProxyPattern[] = L"<p> proxy ([^ ]+)";

// Upper-cases ASCII letters only, as the duplicate check on Windows compares paths.
wxString AsciiUpper(const wxString& text) {
    wxString result = text;
    for (auto it = result.begin(); it != result.end(); ++it) {
        const wxUniChar c = *it;
        if (c >= wxT('a') && c <= wxT('z')) *it = wxUniChar(c.GetValue() - 'a' + 'A');
    }
    return result;
}

}  // namespace

bool ZVGlobalConfig::ReadUserList(const wxString& file) {
    if (!wxFileExists(file)) return false;
    wxTextFile text;
    if (!text.Open(file)) return true;
    wxRegEx game(kGamePattern, wxRE_EXTENDED | wxRE_ICASE);
    wxRegEx proxyLine(kProxyPattern, wxRE_EXTENDED | wxRE_ICASE);
    unlistedGameLines.clear();

    for (size_t n = 0; n < text.GetLineCount(); ++n) {
        const wxString& line = text.GetLine(n);
        if (game.Matches(line)) {
            const wxString abbreviation = game.GetMatch(line, 1);
            wxString path = game.GetMatch(line, 2);
            path.Trim(true);
            // A blank path would become the root directory; such a line names no install.
            if (path.empty()) continue;
            path = ZVHost::WithTrailingSeparator(path);
            const ZVSupportedGame* supported = FindSupportedGame(abbreviation);
            if (supported && supported->SupportsPlatform(GetPlatformLetter())) {
                AddConfiguredGame(new ZVConfiguredGame(abbreviation, path));
            } else {
                // Not loaded, but the user's own: a catalogue that is missing, cut off or not
                // ours at all (a captive portal's page) must not erase it at the next save.
                unlistedGameLines.Add(line);
            }
        } else if (proxyLine.Matches(line)) {
            proxy = proxyLine.GetMatch(line, 1);
        }
    }
    text.Close();
    return true;
}

bool ZVGlobalConfig::WriteUserList(const wxString& file) {
    const wxString eol = wxTextFile::GetEOL();
    wxString content;
    for (const auto& game : configuredGames) {
        if (!game) continue;
        content << wxT("<p> game ") << game->abbreviation << wxT(" ") << game->path << eol;
    }
    for (const wxString& line : unlistedGameLines) content << line << eol;
    // The user's proxy setting is theirs; saving the game list must not drop it.
    if (!proxy.empty()) content << wxT("<p> proxy ") << proxy << eol;
    const wxCharBuffer bytes = content.utf8_str();
    return ZVReplaceFileWith(file, bytes.data(), bytes.length());
}

bool ZVGlobalConfig::IsGameConfigured(const wxString& abbreviation, const wxString& path) const {
    const wxString wanted = ZVHost::WithTrailingSeparator(path);
    const bool windows = IsWindowsHost();
    for (const auto& game : configuredGames) {
        if (!game) continue;
        const wxString existing = ZVHost::WithTrailingSeparator(game->path);
        // Windows file names ignore case; elsewhere two spellings are two directories.
        const bool same = windows ? AsciiUpper(game->abbreviation) == AsciiUpper(abbreviation) &&
                                        AsciiUpper(existing) == AsciiUpper(wanted)
                                  : game->abbreviation == abbreviation && existing == wanted;
        if (same) return true;
    }
    return false;
}
