// An encoded module file (hex digits and tags around a zlib or gzip stream), decoded as the
// installation does.
#include "fuzz_support.h"

#include "updater/game_updater.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ZVFuzz::Initialise();
    const std::string source = ZVFuzz::WriteInput("module.htm", data, size);
    ZVGameUpdater updater;
    wxString error;
    updater.ConvertHtm(wxString::FromUTF8(source),
                       wxString::FromUTF8(ZVFuzz::Directory() + "module.bin"), error);
    return 0;
}
