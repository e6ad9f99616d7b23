/*
 * Assembles the fixtures the installation tests share: paths to the module libraries and payload
 * program built under ZV_TEST_MODULE_DIR, six fixed test modules, their names and MD5 digests,
 * their encoded htm form and files of reproducible noise. The helpers keep no state; RecordInIndex
 * reads the module file through Digest and DigestFrom2, so that file must exist before it is
 * called.
 */
#include "support/install_support.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "base/md5.h"
#include "gamedata/game_records.h"
#include "support/host_names.h"
#include "updater/encoding/htm_codec.h"

namespace fs = std::filesystem;

std::string TestLibrary(const std::string& target) {
    // "." and ZV_LIB_EXT are adjacent literals joined at compile time, so "zvinst_w_a_77" becomes
    // "<dir>/zvinst_w_a_77.<ext>".
    return std::string(ZV_TEST_MODULE_DIR) + "/" + target + "." ZV_LIB_EXT;
}

std::string TestPayloadProgram() {
#if defined(_WIN32)
    return std::string(ZV_TEST_MODULE_DIR) + "/zvinst_selfupdate_payload.exe";
#else
    return std::string(ZV_TEST_MODULE_DIR) + "/zvinst_selfupdate_payload";
#endif
}

TestModule HostClient() { return {wxT('W'), wxT('C'), 1234, TestLibrary("zvinst_w_cb_1234")}; }
TestModule HostAgent() { return {wxT('W'), wxT('A'), 77, TestLibrary("zvinst_w_a_77")}; }
TestModule HostServer() { return {wxT('W'), wxT('S'), 2005, TestLibrary("zvinst_w_sb_2005")}; }
TestModule OtherClient() { return {wxT('L'), wxT('C'), 1100, TestLibrary("zvinst_l_cb_1100")}; }
TestModule OtherAgent() { return {wxT('L'), wxT('A'), 66, TestLibrary("zvinst_l_a_66")}; }
TestModule OtherServer() { return {wxT('L'), wxT('S'), 2001, TestLibrary("zvinst_l_sb_2001")}; }

std::string ModuleName(const TestModule& module) {
    // HostAgent gives 'W', 'A', 77, formatted "WA000077" and lowered to "wa000077"; versions above
    // six digits make the name longer.
    return wxString::Format(wxT("%c%c%06d"), module.platform, module.kind, module.version)
        .Lower()
        .ToStdString();
}

std::string Digest(const std::string& file) {
    return ZVMd5().FileDigest(wxString::FromUTF8(file)).ToStdString();
}

std::string DigestFrom2(const std::string& file) {
    return ZVMd5().FileDigest(wxString::FromUTF8(file), 1).ToStdString();
}

std::string ReadFile(const std::string& file) {
    // A missing or unreadable file yields an empty string, not an error.
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void EncodeModule(const std::string& module, const std::string& destination) {
    // Creates the parent directories first so the codec can write the destination; directories
    // that already exist are left alone.
    fs::create_directories(fs::path(destination).parent_path());
    ZVHtmCodec::Encoding encoding;
    const char* fields[] = {"1F", "0", "zelvane", "module", "test build"};
    for (int i = 0; i < 5; ++i) encoding.fields[i] = fields[i];
    wxString error;
    if (!ZVHtmCodec::EncodeModuleFile(wxString::FromUTF8(module), wxString::FromUTF8(destination),
                                      encoding, error)) {
        // A failed encoding throws with the codec's own message, so the test stops with the
        // reason.
        throw std::runtime_error("cannot encode " + module + ": " + error.ToStdString());
    }
}

void RecordInIndex(ZVSupportedGame& game, const TestModule& module) {
    // Both digests are computed from the module's bytes on disk at call time.
    game.SetModuleVersion(module.platform, module.kind, module.version, 0,
                          wxString(Digest(module.file)), wxString(DigestFrom2(module.file)));
}

void WriteNoise(const std::string& file, size_t size, unsigned seed) {
    // The same seed always produces the same bytes, so a rerun writes an identical file; each byte
    // keeps only the low eight bits of a 32-bit draw.
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& byte : bytes) byte = static_cast<char>(random());
    std::ofstream(file, std::ios::binary) << bytes;
}
