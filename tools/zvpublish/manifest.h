// The publishing manifest, read into plain records (format: see main.cpp).
#pragma once

#include <vector>

#include <wx/arrstr.h>
#include <wx/string.h>

namespace ZVPublish {

// One setup program: its archive downloads/<platform>/gui/zvsetup_<version>.zip, and the
// catalogue's zvsetup_ver line (plus its zvsetup_md5 line unless `listDigest` is off).
struct SetupEntry {
    wxChar platform = 'W';
    long version = 0;
    wxString program;
    bool listDigest = true;
};

// One catalogue line in manifest order: either finished text, or the lines of a setup entry.
struct CatalogueLine {
    wxString text;
    int setup = -1;  // index into Manifest::setups when not -1
};

// One module version of one game and platform, with the faults a test may ask for.
struct ModuleEntry {
    int line = 0;
    wxString abbreviation;
    wxChar platform = 'W';
    wxChar kind = 'C';  // C client, A agent, S server
    long version = 0;
    wxString file;  // the module binary; empty for "-"
    wxString number = "0";
    bool gzip = false;          // gzip framing instead of zlib
    bool notSupported = false;  // publish the "Not Yet Supported" page instead of the module
    bool unpublished = false;   // listed in the index, but no file on the servers
    bool lowercase = false;     // digests written in lower case (the program never accepts them)
    wxString digest;            // replaces the whole-file digest in the index
    wxString tailDigest;        // replaces the digest from offset 1
};

struct Manifest {
    std::vector<CatalogueLine> catalogue;
    std::vector<SetupEntry> setups;
    std::vector<ModuleEntry> modules;
    wxArrayString abbreviations;  // every game with an index, in first-mention order
    bool zipAll = false;
    wxArrayString zipPaths;  // tree-relative paths that get a .zip twin
};

// False with "<file>:<line>: <reason>" in `error` on the first bad line.
bool ReadManifest(const wxString& path, Manifest& manifest, wxString& error);

}  // namespace ZVPublish
