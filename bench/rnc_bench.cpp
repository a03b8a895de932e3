// The importer's hot paths: RNC ProPack decoding and encoding of a 64000-byte picture-like
// buffer (a room or intro picture) with both methods, and a whole import of four full 1.44 MB
// floppy images. Throughput is reported as bytes per second of unpacked data (decode, encode)
// or of image data (import).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "../tests/import/synth.h"
#include "host.h"
#include "import.h"
#include "rnc_propack.h"

namespace {

namespace fs = std::filesystem;

const std::vector<u8>& picture() {
    static const std::vector<u8> p = synth::picture(2024, 64000);
    return p;
}

std::vector<u8> packed_picture(int method) {
    std::vector<u8> b;
    RncPackOptions o;
    o.method = method;
    rnc_pack(picture(), b, o);
    return b;
}

void BM_RncDecode(benchmark::State& state) {
    const std::vector<u8> block = packed_picture(static_cast<int>(state.range(0)));
    std::vector<u8> out;
    for (auto _ : state) {
        if (rnc_decode(block, out) != RncCode::ok) state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 64000);
    state.counters["packed_bytes"] = static_cast<double>(block.size());
}
BENCHMARK(BM_RncDecode)->Arg(1)->Arg(2);

void BM_RncEncode(benchmark::State& state) {
    RncPackOptions o;
    o.method = static_cast<int>(state.range(0));
    std::vector<u8> block;
    for (auto _ : state) {
        rnc_pack(picture(), block, o);
        benchmark::DoNotOptimize(block.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 64000);
}
BENCHMARK(BM_RncEncode)->Arg(1)->Arg(2);

// Four floppy images filled with a game's archive: pictures packed with method 2, sprite banks
// with method 1 and stored sounds, about 1.4 MB a disk.
struct FourDisks {
    fs::path root, copy, prog;
    std::size_t image_bytes = 0;
    int files = 0;
};

const FourDisks& four_disks() {
    static const FourDisks d = [] {
        FourDisks d;
        d.root = fs::temp_directory_path() / "brak_rnc_bench";
        fs::remove_all(d.root);
        d.copy = d.root / "copy";
        d.prog = d.root / "prog";
        const std::size_t capacity = 4 * (synth::Fat12().clusters() * 512ull) - 64;
        std::vector<synth::File> all = synth::game_files(400, 7, 64000);
        std::vector<u8> blob = {'G', 'L', 'A', 'R'};
        for (const synth::File& f : all) {
            const std::vector<u8> r = f.method ? synth::record(f.name, synth::packed(f.data, f.method), true)
                                               : synth::record(f.name, f.data, false);
            if (blob.size() + r.size() > capacity) continue;  // keep filling with smaller files
            blob.insert(blob.end(), r.begin(), r.end());
            d.files++;
        }
        const synth::Volumes v = synth::volumes(blob);
        for (int k = 1; k <= 4; k++) {
            const std::vector<u8> img = synth::floppy(v, {k});
            synth::write(d.copy / ("disk" + std::to_string(k) + ".img"), img);
            d.image_bytes += img.size();
        }
        return d;
    }();
    return d;
}

void BM_ImportFourImages(benchmark::State& state) {
    const FourDisks& d = four_disks();
    fs::create_directories(d.prog);
    std::snprintf(host_dir, sizeof host_dir, "%s", d.prog.string().c_str());
    const std::string src = (d.copy / "disk1.img").string();
    for (auto _ : state) {
        host_log_reset();
        if (game_import(src.c_str()) != 1) state.SkipWithError("import failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * d.image_bytes));
    state.counters["files"] = d.files;
    host_log_reset();
}
BENCHMARK(BM_ImportFourImages)->Unit(benchmark::kMillisecond);

}  // namespace
