#include "base/user_folders.h"

namespace ZVUserFolders {

wxString Data() { return wxString(); }

wxString Home() { return wxString(); }

}  // namespace ZVUserFolders
