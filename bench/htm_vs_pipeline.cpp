// ConvertHtm against `xxd -r -p | pigz -dz` on the same body (no tags), and against a plain zlib
// inflate of the same compressed bytes whose output is written as durably as ConvertHtm's,
// side by side.
//   htm_vs_pipeline <module> <work-dir> [runs]
// Encodes the module as the publishing tool does, then times the three ways back to the module
// and prints the ratios and this process's peak memory, which must not grow with the module.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#include <wx/file.h>
#include <wx/init.h>
#include <zlib.h>

#include "base/md5.h"
#include "bench/bench_timing.h"
#include "updater/encoding/htm_codec.h"
#include "updater/game_updater.h"

namespace {

const size_t kBlock = 256 * 1024;

// From the encoded file: its body as bare hex lines (what xxd reads) and as compressed bytes.
bool SplitBody(const std::string& encoded, const std::string& hexFile, const std::string& zFile) {
    std::ifstream in(encoded, std::ios::binary);
    std::ofstream hex(hexFile, std::ios::binary), z(zFile, std::ios::binary);
    std::string line;
    std::getline(in, line);  // the header
    ZVHtmCodec::HexTagDecoder decoder;
    std::unique_ptr<unsigned char[]> bytes(new unsigned char[64 * 1024]);
    while (std::getline(in, line)) {
        const size_t tag = line.find('<');
        if (tag != std::string::npos) line.erase(tag);
        if (line.empty()) continue;
        hex << line << '\n';
        const size_t n = decoder.Decode(reinterpret_cast<const unsigned char*>(line.data()),
                                        line.size(), bytes.get());
        z.write(reinterpret_cast<const char*>(bytes.get()), n);
    }
    return hex.good() && z.good();
}

// Writes all of the bytes; false on any failure.
bool WriteAll(int fd, const unsigned char* data, size_t size) {
    while (size > 0) {
        const ssize_t put = write(fd, data, size);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        data += put;
        size -= static_cast<size_t>(put);
    }
    return true;
}

// The reference: the compressed bytes through zlib into a new file beside outFile, its data
// flushed to disk, moved over outFile, and the directory flushed so that the move survives too,
// the durability ConvertHtm gives its output. Plain system calls, not the program's own
// replacement class, so that the figure stays independent of the code under test.
bool DurableInflate(const std::string& zFile, const std::string& outFile) {
    const std::string temporary = outFile + ".reference-new";
    const int in = open(zFile.c_str(), O_RDONLY | O_CLOEXEC);
    const int out = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    z_stream stream{};
    bool ok = in >= 0 && out >= 0 && inflateInit(&stream) == Z_OK;
    std::unique_ptr<unsigned char[]> input(new unsigned char[kBlock]);
    std::unique_ptr<unsigned char[]> output(new unsigned char[kBlock]);
    int status = Z_OK;
    while (ok && status != Z_STREAM_END) {
        const ssize_t got = read(in, input.get(), kBlock);
        if (got <= 0) break;
        stream.next_in = input.get();
        stream.avail_in = static_cast<uInt>(got);
        do {
            stream.next_out = output.get();
            stream.avail_out = kBlock;
            status = inflate(&stream, Z_NO_FLUSH);
            ok = WriteAll(out, output.get(), kBlock - stream.avail_out);
        } while (ok && status == Z_OK && stream.avail_out == 0);
        if (status != Z_OK && status != Z_STREAM_END) ok = false;
    }
    inflateEnd(&stream);
    ok = ok && status == Z_STREAM_END && fsync(out) == 0;
    if (in >= 0) close(in);
    if (out >= 0 && close(out) != 0) ok = false;
    ok = ok && rename(temporary.c_str(), outFile.c_str()) == 0;
    if (!ok) {
        unlink(temporary.c_str());
        return false;
    }
    const size_t slash = outFile.rfind('/');
    const std::string directory = slash == std::string::npos ? "." : outFile.substr(0, slash + 1);
    const int dir = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ok = dir >= 0 && fsync(dir) == 0;
    if (dir >= 0) close(dir);
    return ok;
}

// This process's processor time (user and system), in seconds: the work itself, without the
// waits on a disk that other users of the machine keep busy.
double ProcessorSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Best wall time and best processor time of one run of work, folded into the bests so far.
void TimeOnce(const std::function<void()>& work, double& wall, double& processor) {
    const double start = ProcessorSeconds();
    wall = std::min(wall, ZVBench::BestSeconds(1, work));
    processor = std::min(processor, ProcessorSeconds() - start);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <module> <work-dir> [runs]\n", argv[0]);
        return 2;
    }
    wxInitializer initializer;
    const std::string module = argv[1], work = std::string(argv[2]) + "/";
    const int runs = argc > 3 ? std::atoi(argv[3]) : 3;
    const std::string encoded = work + "m.htm", hex = work + "m.hex", z = work + "m.z";

    ZVHtmCodec::Encoding encoding;
    const char* fields[5] = {"4D2", "0", "wc001234", "client", "benchmark module"};
    for (int i = 0; i < 5; ++i) encoding.fields[i] = fields[i];
    wxString error;
    if (!ZVHtmCodec::EncodeModuleFile(module, encoded, encoding, error) ||
        !SplitBody(encoded, hex, z)) {
        std::fprintf(stderr, "preparing failed: %s\n", error.utf8_str().data());
        return 1;
    }

    const double pipeline = ZVBench::BestShellSeconds(
        runs, "xxd -r -p '" + hex + "' | pigz -dz > '" + work + "out-pipeline.bin'");
    // The two durable writers take turns, each after a sync, so that neither pays for the
    // other's (or the pipeline's) data still on its way to the disk.
    int result = -1;
    bool inflated = true;
    const auto convert = [&] {
        result = ZVGameUpdater().ConvertHtm(encoded, work + "out-convert.bin", error);
    };
    const auto reference = [&] {
        inflated = DurableInflate(z, work + "out-inflate.bin") && inflated;
    };
    double ours = 1e30, plain = 1e30, oursWork = 1e30, plainWork = 1e30;
    for (int run = 0; run < runs; ++run) {
        sync();
        TimeOnce(convert, ours, oursWork);
        sync();
        TimeOnce(reference, plain, plainWork);
    }
    const long peak = ZVBench::PeakRssKiB();

    ZVMd5 md5;
    const wxString expected = md5.FileDigest(module);
    if (result != 0 || pipeline < 0 || !inflated ||
        md5.FileDigest(work + "out-convert.bin") != expected ||
        md5.FileDigest(work + "out-pipeline.bin") != expected ||
        md5.FileDigest(work + "out-inflate.bin") != expected) {
        std::fprintf(stderr, "a way back to the module failed or differs\n");
        return 1;
    }
    std::printf("module %s  encoded %lld bytes  compressed %lld bytes\n", module.c_str(),
                static_cast<long long>(wxFile(encoded).Length()),
                static_cast<long long>(wxFile(z).Length()));
    std::printf("ConvertHtm %.3f s   xxd|pigz %.3f s   durable inflate %.3f s\n", ours, pipeline,
                plain);
    std::printf("ratio vs pipeline %.3f   ratio vs durable inflate %.3f\n", ours / pipeline,
                ours / plain);
    std::printf("processor time: ConvertHtm %.3f s   durable inflate %.3f s   ratio %.3f\n",
                oursWork, plainWork, oursWork / plainWork);
    std::printf("peak_rss_kib %ld\n", peak);
    return 0;
}
