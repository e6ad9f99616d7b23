/*
 * Converts an encoded module file into its destination through the codec, with durable
 * replacement.
 */
#include "updater/encoding/htm_codec.h"
#include "updater/game_updater.h"

int ZVGameUpdater::ConvertHtm(const wxString& source, const wxString& destination,
                              wxString& error) {
    return ZVHtmCodec::Convert(source, destination, ZVDurability::Durable, error);
}
