/*
 * Reads a security index file line by line, picks out F-lines with a regular expression, and
 * records each line's version, number and two digests against the named supported game.
 */
#include <wx/filefn.h>
#include <wx/regex.h>
#include <wx/textfile.h>

#include "gamedata/global_config.h"
#include "gamedata/leading_integer.h"
#include "updater/game_updater.h"
#include "updater/install/index_line.h"

namespace {

// The servers' files write "A-f" in the digest classes; it stays so, since it decides which
// lines count (only digests in upper case can ever match the program's own).
const wxChar kFLine[] =
    wxT("<p> F ([a-zA-Z]) ([a-zA-Z]) ([0-9]+) ([0-9a-zA-Z]+) ([0-9a-fA-f]{32}) ([0-9a-fA-f]{32})");

}  // namespace

bool ZVInstall::ReadIndexLine(const wxString& line, IndexLine& fields) {
    // The expression is built on the first call and reused by every later one, and it matches
    // letters in either case.
    static wxRegEx fLine(kFLine, wxRE_EXTENDED | wxRE_ICASE);
    if (!fLine.Matches(line)) return false;
    // Group 1 is the kind and group 2 the platform, each taken as its first letter. The version is
    // read in base 10 and the number in base 16, so a number field of 1F gives 31.
    fields.platform = fLine.GetMatch(line, 2)[0];
    fields.kind = fLine.GetMatch(line, 1)[0];
    fields.version = ZVLeadingInteger(fLine.GetMatch(line, 3), 10);
    fields.number = ZVLeadingInteger(fLine.GetMatch(line, 4), 16);
    fields.digest = fLine.GetMatch(line, 5);
    fields.digestFrom2 = fLine.GetMatch(line, 6);
    return true;
}

// Returns false only when the file does not exist. A file that exists but cannot be opened still
// returns true with nothing recorded.
bool ZVGameUpdater::ParseSecurityIndex(const wxString& abbreviation, const wxString& file) {
    if (!wxFileExists(file)) return false;
    wxTextFile text;
    if (!text.Open(file)) return true;

    for (size_t n = 0; n < text.GetLineCount(); ++n) {
        ZVInstall::IndexLine fields;
        if (!ZVInstall::ReadIndexLine(text.GetLine(n), fields)) continue;
        // The game is looked up again for each matching line, so a missing g_config or an unknown
        // abbreviation skips that line instead of ending the read.
        ZVSupportedGame* game = g_config ? g_config->FindSupportedGame(abbreviation) : nullptr;
        if (!game) continue;
        game->SetModuleVersion(fields.platform, fields.kind, fields.version, fields.number,
                               fields.digest, fields.digestFrom2);
    }
    return true;
}
