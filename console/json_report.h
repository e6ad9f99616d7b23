// zvsetup-console --json: the documents a monitoring script reads on standard output. Their field
// names are part of the program's interface (the manual page lists them); add fields, never
// rename one.
#pragma once

#include <wx/string.h>

#include <vector>

// What became of one configured game in an update run.
enum class ZVGameOutcome {
    UpToDate,    // it needed nothing
    Updated,     // it was updated in this run
    Failed,      // its update ended the run with the run's result
    NotUpdated,  // it still needs an update: the run stopped before it, or it was passed over
};

struct ZVUpdateReport {
    int result = 0;
    wxString caption;
    wxString text;
    int newerSetup = 0;  // the version code the catalogue names when it is newer; 0: none
    std::vector<ZVGameOutcome> games;  // in the order of the configured games
};

// -l: every configured game (g_config) with its installed module versions, and whether it needs
// an update (null unless the security indexes are known).
wxString ZVJsonListing(bool indexesKnown);

// -u (and a first catalogue download that failed, with no games).
wxString ZVJsonUpdate(const ZVUpdateReport& report);
