// Reading zvgame.htm, the catalogue of supported games the update servers publish.
#include <wx/filefn.h>
#include <wx/regex.h>
#include <wx/textfile.h>
#include <wx/tokenzr.h>

#include <array>
#include <memory>

#include "gamedata/global_config.h"
#include "gamedata/leading_integer.h"

namespace {

struct GameCode {
    const wchar_t* abbreviation;
    int code;
};

// The code doubles as the index of the game's icon, so these numbers are fixed; etqw and bfv
// have always shared icon 29.
const GameCode kGameCodes[] = {
    {L"aao", 1},     {L"bf2", 2},     {L"bf1942", 3}, {L"cod", 5},   {L"doom3", 6},
    {L"et", 7},      {L"farcry", 8},  {L"jotr", 9},   {L"q3a", 11},  {L"rtcw", 12},
    {L"rvs", 13},    {L"scpt", 14},   {L"sof2", 15},  {L"q4", 16},   {L"prey", 17},
    {L"fear", 18},   {L"r6v4", 19},   {L"cod2", 20},  {L"wr", 21},   {L"vegas", 22},
    {L"bf2142", 23}, {L"fearpm", 24}, {L"nfs", 25},   {L"moha", 26}, {L"crysis", 27},
    {L"cod4", 28},   {L"etqw", 29},   {L"bfv", 29},   {L"ql", 30},   {L"heroes", 31},
    {L"vegas2", 32}, {L"war", 33},    {L"turok", 34}, {L"ffow", 35},
};

int GameCodeOf(const wxString& abbreviation) {
    for (const GameCode& entry : kGameCodes) {
        if (abbreviation == entry.abbreviation) return entry.code;
    }
    return 0;
}

enum LineKind { SETUP_VERSION, SETUP_DIGESTS, EULA_DIGEST, GAME, GAME_PLATFORMS, GAME_HINT };

struct LinePattern {
    LineKind kind;
    const wchar_t* pattern;
};

// Tried in this order; the first that matches anywhere in the line decides.
const LinePattern kPatterns[] = {
    {SETUP_VERSION, L"<p> zvsetup_ver ([^ \n]+) ([^\n]+)"},
    {SETUP_DIGESTS, L"<p> zvsetup_md5 ([^ \n]+) ([^\n]+)"},
    {EULA_DIGEST, L"<p> eula_md5 ([^ \n]+)"},
    {GAME, L"<p> game ([^ ]+) \"([^\n\"]+)\""},
    {GAME_PLATFORMS, L"<p> game_os ([^ ]+) ([^\n]*)"},
    {GAME_HINT, L"<p> game_hint ([^\n]+) ([^\n]+) \"([^\n\"]+)\""},
};

// The patterns compiled once a read.
class CataloguePatterns {
public:
    CataloguePatterns() {
        for (const LinePattern& entry : kPatterns) {
            m_patterns.push_back(
                std::make_unique<wxRegEx>(entry.pattern, wxRE_EXTENDED | wxRE_ICASE));
        }
    }
    // The first pattern that matches the line; false when none does.
    bool Match(const wxString& line, size_t& which) const {
        for (which = 0; which < m_patterns.size(); ++which) {
            if (m_patterns[which]->Matches(line)) return true;
        }
        return false;
    }
    // The three groups a line kind may use, empty where the pattern has fewer.
    std::array<wxString, 4> Groups(size_t which, const wxString& line) const {
        const wxRegEx& re = *m_patterns[which];
        std::array<wxString, 4> groups;
        for (size_t index = 1; index < groups.size(); ++index) {
            if (index < re.GetMatchCount()) groups[index] = re.GetMatch(line, index);
        }
        return groups;
    }

private:
    std::vector<std::unique_ptr<wxRegEx>> m_patterns;
};

// The digests on a setup-digest line, upper-cased, each once.
void AddSetupDigests(wxArrayString& digests, const wxString& text) {
    wxStringTokenizer tokens(text, wxT(" "), wxTOKEN_STRTOK);
    while (tokens.HasMoreTokens()) {
        wxString digest = tokens.GetNextToken().Upper();
        digest.Trim(true);
        if (!digest.empty() && digests.Index(digest, true) == wxNOT_FOUND) digests.Add(digest);
    }
}

void AddPathHint(ZVGlobalConfig& config, const wxString& letter, const wxString& abbreviation,
                 const wxString& text) {
    auto hint = std::make_shared<ZVPathHint>();
    hint->letter = letter.Upper()[0];
    hint->text = text;
    for (const auto& game : config.supportedGames) {
        if (game->abbreviation == abbreviation) game->AddPathHint(hint);
    }
}

// Lines about the setup count only for the host's platform letter.
void ApplyLine(ZVGlobalConfig& config, LineKind kind, const std::array<wxString, 4>& group) {
    const wxString host(config.GetPlatformLetter());
    switch (kind) {
        case SETUP_VERSION:
            if (group[1].Upper() == host) config.setupVersion = ZVLeadingInteger(group[2]);
            break;
        case SETUP_DIGESTS:
            if (group[1].Upper() == host) AddSetupDigests(config.setupDigests, group[2]);
            break;
        case EULA_DIGEST:
            config.eulaDigest = group[1];
            break;
        case GAME:
            config.AddSupportedGame(new ZVSupportedGame(group[1], group[2], GameCodeOf(group[1])));
            break;
        case GAME_PLATFORMS:
            config.AddGamePlatforms(group[1], group[2].Upper());
            break;
        case GAME_HINT:
            AddPathHint(config, group[1], group[2], group[3]);
            break;
    }
}

}  // namespace

bool ZVGlobalConfig::ReadCatalogue(const wxString& file) {
    if (!wxFileExists(file)) return false;
    wxTextFile text;
    if (!text.Open(file)) return true;

    const CataloguePatterns patterns;
    for (size_t n = 0; n < text.GetLineCount(); ++n) {
        const wxString& line = text.GetLine(n);
        size_t which = 0;
        if (patterns.Match(line, which))
            ApplyLine(*this, kPatterns[which].kind, patterns.Groups(which, line));
    }
    text.Close();
    return true;
}
