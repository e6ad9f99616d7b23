// What each installed module answered when it was last loaded, by its file's path and whole-file
// digest. A module's version is a property of its bytes: a file whose digest matches its line
// need not be loaded again (loading runs the module's own start-up code inside the updater, and
// costs most of the start with many games). A listing need not even read a file whose identity
// is the one recorded: its digests are those recorded too. The cache only ever saves work: a
// missing, damaged or foreign one is ignored and rebuilt, and no answer depends on it. A process
// with elevated rights reads it only when no other account could have written it.
//
// The file, in the working directory: a first line "zvversions 2", then one line per module,
// "<digest>\t<digest from the second byte>\t<identity>\t<change time>\t<entry point>\t
// <version>\t<full path>" (one line), every line ending with "\n". The identity may be "-": none.
#pragma once

#include <wx/string.h>

#include <ctime>
#include <map>

#include "base/directory_handle.h"

class ZVVersionCache {
public:
    struct Answer {
        wxString digest;      // whole-file MD5, 32 upper-case hexadecimal digits
        wxString entryPoint;  // the exported name that answered
        int version = -1;
        wxString digestFrom2;  // MD5 from the second byte
        ZVFileIdentity identity;
    };

    // Replaces what is held with the file's lines; a file that is not wholly valid counts as
    // empty. Also remembers the file to save to.
    void Load(const wxString& file);
    bool IsLoaded() const { return m_loaded; }

    // The answer recorded for this file when its digest is still the same; null otherwise.
    const Answer* Find(const wxString& path, const wxString& digest) const;
    // The answer recorded for this file when it is still the very file in the very state it was
    // in, which the recorded change time proves only when the cache file was written well after
    // it; null otherwise.
    const Answer* FindUnchanged(const wxString& path, const ZVFileIdentity& identity) const;
    void Remember(const wxString& path, const Answer& answer);

    // Writes the file whole when something changed since it was loaded or saved, dropping the
    // lines of files that are gone. False when it could not be written (it is then simply
    // rebuilt at a later start).
    bool Save();

private:
    wxString m_file;
    std::map<wxString, Answer> m_answers;
    bool m_loaded = false;
    std::time_t m_writtenAt = 0;  // the loaded file's modification time
    bool m_changed = false;
    // The file on disk is not this process's own (see Load): Save removes it before writing anew.
    bool m_replaceForeign = false;
};
