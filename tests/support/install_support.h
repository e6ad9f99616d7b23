// Shared pieces of the installation, self-update and update-run tests: the real module libraries
// and the stand-in new program built by the test build, their digests, and encoding a module the
// way the servers publish it.
#pragma once

#include <string>

#include <wx/string.h>

class ZVSupportedGame;

// One module as the servers publish it: platform, kind ('C', 'A', 'S'), version and the file.
struct TestModule {
    wxChar platform;
    wxChar kind;
    int version;
    std::string file;  // absolute path of the module bytes
};

// <build>/test-modules/<target>.so, built by tests/modules/install_modules.cmake.
std::string TestLibrary(const std::string& target);
// The small program that stands in for a downloaded ZVSetup.
std::string TestPayloadProgram();

// The modules of the installation tests; the file names are real libraries that answer the
// version through their entry point.
TestModule HostClient();   // W C 1234
TestModule HostAgent();    // W A 77
TestModule HostServer();   // W S 2005
TestModule OtherClient();  // L C 1100
TestModule OtherAgent();   // L A 66
TestModule OtherServer();  // L S 2001

// "wc001234": the module name the servers and zv/htm use.
std::string ModuleName(const TestModule& module);
// Upper-case MD5 of the whole file and of the file from its second byte.
std::string Digest(const std::string& file);
std::string DigestFrom2(const std::string& file);
std::string ReadFile(const std::string& file);

// Writes the module's encoded (htm) form to destination, creating its directory.
void EncodeModule(const std::string& module, const std::string& destination);
// Records the module in the game's index records, as the security index names it.
void RecordInIndex(ZVSupportedGame& game, const TestModule& module);

// Incompressible bytes of the given size, written to file (for modules whose download must span
// many blocks).
void WriteNoise(const std::string& file, size_t size, unsigned seed);
