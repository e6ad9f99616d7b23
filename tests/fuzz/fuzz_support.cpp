/*
 * Sets up what the fuzz targets share. Initialise starts wx once, silences logging, initialises
 * sockets and installs empty pacing callbacks. Directory makes one temporary directory per process
 * on first use, and WriteInput writes each input there by name, aborting if a write fails.
 * Catalogue returns a fixed catalogue text.
 */
#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include <stdlib.h>

#include <wx/init.h>
#include <wx/log.h>
#include <wx/socket.h>

#include "updater/transport/pacing.h"

namespace {

std::string MakeDirectory() {
    // mkdtemp fills in the six X's in place, so the pattern must be a writable array, not a
    // literal.
    char pattern[] = "/tmp/zvfuzz.XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("no temporary directory");
    return std::string(pattern) + "/";
}

}  // namespace

namespace ZVFuzz {

void Initialise() {
    static bool done = false;
    if (done) return;
    done = true;
    static wxInitializer initializer;
    if (!initializer.IsOk()) std::abort();
    // A parser's logged complaint must neither stop the run nor fill the fuzzer's output.
    delete wxLog::SetActiveTarget(new wxLogStderr);
    wxLog::EnableLogging(false);
    wxSocketBase::Initialize();
    // Static, so the empty pacing callbacks stay installed for the rest of the process, not just
    // this call.
    static const ZVScopedPacing instant([](unsigned long) {}, [] {});
    // No change of working directory: the fuzzer reads its corpus by relative paths.
}

const std::string& Directory() {
    // Made on the first call only, so every input of a run lands in the same directory.
    static const std::string directory = MakeDirectory();
    return directory;
}

std::string WriteInput(const std::string& name, const uint8_t* data, size_t size) {
    const std::string path = Directory() + name;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) std::abort();
    // An empty input skips fwrite and leaves an empty file, so data may be null when size is zero.
    if (size && std::fwrite(data, 1, size, file) != size) std::abort();
    std::fclose(file);
    return path;
}

const char* Catalogue() {
    return "<p> zvsetup_ver W 31\n"
           "<p> zvsetup_ver L 31\n"
           "<p> game bf2 \"Harbor Siege 2\"\n"
           "<p> game_os bf2 W L\n"
           "<p> game et \"Greywall: Ember Frontier\"\n"
           "<p> game_os et W L\n";
}

}  // namespace ZVFuzz
