// Proposing a game's install directory from the catalogue's hints.
#include <wx/filefn.h>
#include <wx/regex.h>
#include <wx/utils.h>

#include "base/host_platform.h"
#include "gamedata/global_config.h"
#include "gamedata/registry_reader.h"

namespace {

const wchar_t kVariablePattern[] = L"\\$([a-zA-Z0-9_]+)";
// KEY[SUBKEY]@VALUE\SUFFIX; the value name holds no backslash, further backslashes separate.
const wchar_t kRegistryPattern[] = L"(.*)\\[(.*)\\]@([^\\\\]*)\\\\*(.*)";

// A catalogue hint is not trusted input: a variable that refers to itself, directly or through
// others, would expand for ever. Real hints need a handful of expansions.
const int kMaxExpansions = 64;
const size_t kMaxExpandedLength = 4096;

// Expands $NAME references leftmost first, searching again from the start after each, so that
// references inside values expand too. False when the bound is exceeded.
bool ExpandVariables(wxString& text) {
    wxRegEx variable(kVariablePattern, wxRE_EXTENDED);
    for (int expansions = 0; variable.Matches(text); ++expansions) {
        if (expansions == kMaxExpansions || text.length() > kMaxExpandedLength) return false;
        size_t start = 0, length = 0;
        variable.GetMatch(&start, &length, 0);
        wxString value;
        if (!wxGetEnv(variable.GetMatch(text, 1), &value)) value.clear();
        text = text.Left(start) + value + text.Mid(start + length);
    }
    return true;
}

// Replaces a registry reference by the directory it names; other texts stay as they are.
void ResolveRegistryReference(wxString& text, const ZVRegistryReader& registry) {
    wxRegEx reference(kRegistryPattern, wxRE_EXTENDED);
    if (!reference.Matches(text)) return;
    const wxString key = reference.GetMatch(text, 1) + wxT("\\") + reference.GetMatch(text, 2);
    const wxString valueName = reference.GetMatch(text, 3);
    const wxString suffix = reference.GetMatch(text, 4);
    wxString directory;
    if (!registry.ReadText(key, valueName, directory)) {
        text.clear();
        return;
    }
    if (!suffix.empty()) {
        if (!directory.empty() && directory.Last() != ZVHost::PathSeparator()) {
            directory += ZVHost::PathSeparator();
        }
        directory += suffix;
    }
    text = directory;
}

}  // namespace

wxString ZVGlobalConfig::ResolveInstallPath(const ZVSupportedGame* game) const {
    if (!game) return wxString();
    wxString result;
    for (const auto& hint : game->hints) {
        if (!hint || hint->letter != GetPlatformLetter()) continue;
        result = hint->text;
        if (!ExpandVariables(result)) {
            result.clear();
            continue;
        }
        ResolveRegistryReference(result, GetRegistryReader());
        if (!IsGameConfigured(game->abbreviation, result) && !result.empty() &&
            wxDirExists(result)) {
            break;
        }
    }
    return result.empty() ? result : ZVHost::WithTrailingSeparator(result);
}

wxString ZVGlobalConfig::ResolveInstallPathFor(const wxString& abbreviation) const {
    return ResolveInstallPath(FindSupportedGame(abbreviation));
}
