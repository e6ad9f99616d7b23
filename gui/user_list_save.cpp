/*
 * Writes the user list through g_config and shows an error box over parent when that fails.
 */
#include "gui/user_list_save.h"

#include <wx/defs.h>

#include "cli/command_texts.h"
#include "gamedata/data_files.h"
#include "gamedata/global_config.h"
#include "gui/message_box.h"

bool ZVSaveUserList(wxWindow* parent) {
    // A null g_config counts as a failed save and shows the same box.
    if (g_config && g_config->WriteUserList(ZVDataFile::kUserList)) return true;
    ZVShowMessage(ZVCommandText::kListNotSaved, ZVCommandText::kListNotSavedCaption,
                  wxOK | wxICON_ERROR, parent);
    return false;
}
