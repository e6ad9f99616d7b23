/*
 * Holds what ZVDirectoryHandle shares across platforms: splitting a file path, and the test seam's
 * one fault record.
 */
#include "base/directory_handle.h"

#include <wx/filename.h>

bool ZVDirectoryHandle::OpenFolderOf(const wxString& file, wxString& name) {
    // Example: "/games/zv/run.ini" opens "/games/zv/" and sets name to "run.ini".
    const wxFileName path(file);
    name = path.GetFullName();
    return OpenPath(path.GetPath(wxPATH_GET_VOLUME | wxPATH_GET_SEPARATOR), false);
}

#ifdef ZV_TEST_SEAMS
ZVDirectorySyncFault& ZVDirectorySync::TestOverride() {
    static ZVDirectorySyncFault fault;
    return fault;
}
#endif  // ZV_TEST_SEAMS
