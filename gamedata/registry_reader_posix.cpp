// Hosts without a registry: every lookup finds nothing, so registry hints resolve to nothing.
#include "gamedata/registry_reader.h"

namespace {

class ZVNoRegistry : public ZVRegistryReader {
public:
    bool ReadText(const wxString&, const wxString&, wxString&) const override { return false; }
    bool ReadNumber(const wxString&, const wxString&, long&) const override { return false; }
};

}  // namespace

std::unique_ptr<ZVRegistryReader> ZVRegistryReader::CreateHostReader() {
    return std::make_unique<ZVNoRegistry>();
}
