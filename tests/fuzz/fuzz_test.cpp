// The fuzz targets as unit tests: every target runs each input of its corpus (the seeds, and
// the smallest input of every finding), then a fixed number of seeded mutants of them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "corpus.h"
#include "fuzz.h"
#include "mutator.h"

namespace fuzz {
// The test's name says which target it is.
void PrintTo(const Target& t, std::ostream* os) { *os << t.name; }
}  // namespace fuzz

namespace {

using fuzz::Bytes;

std::vector<Bytes> seeds_of(const std::string& target) {
    std::vector<Bytes> out;
    for (const CorpusFile* f = corpus_files; f->target; ++f)
        if (!f->dict && target == f->target) out.emplace_back(f->data, f->data + f->size);
    return out;
}

// The words of a libFuzzer dictionary: lines name="value" with \\, \" and \xNN escapes.
std::vector<Bytes> words_of(const std::string& target) {
    std::vector<Bytes> out;
    for (const CorpusFile* f = corpus_files; f->target; ++f) {
        if (!f->dict || target != f->target) continue;
        const std::string text(reinterpret_cast<const char*>(f->data), f->size);
        std::size_t at = 0;
        while (at < text.size()) {
            const std::size_t end = std::min(text.find('\n', at), text.size());
            const std::string line = text.substr(at, end - at);
            at = end + 1;
            const std::size_t q = line.find('"');
            if (line.empty() || line[0] == '#' || q == std::string::npos) continue;
            Bytes w;
            for (std::size_t i = q + 1; i < line.size() && line[i] != '"'; ++i) {
                if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == 'x' && i + 3 < line.size()) {
                    w.push_back(static_cast<u8>(std::stoi(line.substr(i + 2, 2), nullptr, 16)));
                    i += 3;
                } else if (line[i] == '\\' && i + 1 < line.size()) {
                    w.push_back(static_cast<u8>(line[++i]));
                } else {
                    w.push_back(static_cast<u8>(line[i]));
                }
            }
            if (!w.empty()) out.push_back(w);
        }
    }
    return out;
}

u32 name_seed(const std::string& s) {
    u32 h = 2166136261u;  // FNV-1a
    for (char c : s) h = (h ^ static_cast<u8>(c)) * 16777619u;
    return h;
}

// The input of the check that failed, written out so that it can be replayed with the target's
// fuzz executable.
std::string keep(const std::string& target, const Bytes& b) {
    const auto p = std::filesystem::temp_directory_path() / ("fuzz-failure-" + target);
    std::ofstream o(p, std::ios::binary);
    o.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    return p.string();
}

std::vector<std::string> g_failures;
void record_failure(const std::string& what) { g_failures.push_back(what); }

class Fuzz : public ::testing::TestWithParam<fuzz::Target> {};

TEST_P(Fuzz, CorpusAndMutants) {
    const fuzz::Target& t = GetParam();
    const std::vector<Bytes> seeds = seeds_of(t.name);
    ASSERT_FALSE(seeds.empty()) << "no corpus in tests/corpus/" << t.name;
    g_failures.clear();
    fuzz::failure_hook = record_failure;
    int failed = 0;
    auto run = [&](const Bytes& b, const std::string& what) {
        g_failures.clear();
        t.run(b);
        for (const std::string& f : g_failures)
            ADD_FAILURE() << what << ": " << f << " (input in " << keep(t.name, b) << ")";
        failed += !g_failures.empty();
    };
    for (std::size_t i = 0; i < seeds.size() && failed < 5; ++i) run(seeds[i], "corpus input " + std::to_string(i));
    test::Mutator m(name_seed(t.name), words_of(t.name));
    const fuzz::Mutation& how = t.mutation;
    for (int i = 0; i < how.unit_runs && failed < 5; ++i)
        run(m.mutate(seeds[static_cast<std::size_t>(i) % seeds.size()], how.hot, how.hot_share),
            "mutant " + std::to_string(i));
    fuzz::failure_hook = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Targets, Fuzz, ::testing::ValuesIn(fuzz::targets()),
                         [](const ::testing::TestParamInfo<fuzz::Target>& p) { return std::string(p.param.name); });

}  // namespace
