// What each installed module answered when it was last loaded, by its file's path and whole-file
// digest. A module's version is a property of its bytes: a file whose digest matches its line
// need not be loaded again (loading runs the module's own start-up code inside the updater, and
// costs most of the start with many games). The cache only ever saves work: a missing, damaged
// or foreign one is ignored and rebuilt, and no answer depends on it. A process with elevated
// rights reads it only when no other account could have written it.
//
// The file, in the working directory: a first line "zvversions 1", then one line per module,
// "<digest>\t<entry point>\t<version>\t<full path>", every line ending with "\n".
#pragma once

#include <wx/string.h>

#include <map>

class ZVVersionCache {
public:
    struct Answer {
        wxString digest;      // whole-file MD5, 32 upper-case hexadecimal digits
        wxString entryPoint;  // the exported name that answered
        int version = -1;
    };

    // Replaces what is held with the file's lines; a file that is not wholly valid counts as
    // empty. Also remembers the file to save to.
    void Load(const wxString& file);
    bool IsLoaded() const { return m_loaded; }

    // The answer recorded for this file when its digest is still the same; null otherwise.
    const Answer* Find(const wxString& path, const wxString& digest) const;
    void Remember(const wxString& path, const Answer& answer);

    // Writes the file whole when something changed since it was loaded or saved, dropping the
    // lines of files that are gone. False when it could not be written (it is then simply
    // rebuilt at a later start).
    bool Save();

private:
    wxString m_file;
    std::map<wxString, Answer> m_answers;
    bool m_loaded = false;
    bool m_changed = false;
    // The file on disk is not this process's own (see Load): Save removes it before writing anew.
    bool m_replaceForeign = false;
};
