// The targets' checks bite: a fault planted while a target runs makes it report a failure (a
// decoder that writes one byte past its output block, an import that writes beside the program's
// folder, a DOS name that escapes the game folder), where the same input passes without it.
#include <gtest/gtest.h>

#include <string>

#include "corpus.h"
#include "cpu.h"
#include "dosrt.h"
#include "fuzz.h"
#include "gm_decls.h"
#include "host.h"
#include "import.h"

namespace {

std::vector<std::string> g_failures;
void record_failure(const std::string& what) { g_failures.push_back(what); }

const fuzz::Target& target(const std::string& name) {
    for (const fuzz::Target& t : fuzz::targets())
        if (name == t.name) return t;
    std::abort();
}

fuzz::Bytes first_seed(const std::string& name) {
    for (const CorpusFile* f = corpus_files; f->target; ++f)
        if (!f->dict && name == f->target) return fuzz::Bytes(f->data, f->data + f->size);
    return {};
}

// The failures of one run of the target on its first seed.
std::vector<std::string> failures_of(const std::string& name) {
    g_failures.clear();
    fuzz::failure_hook = record_failure;
    target(name).run(first_seed(name));
    fuzz::failure_hook = nullptr;
    return g_failures;
}

bool any_has(const std::vector<std::string>& v, const std::string& part) {
    for (const std::string& s : v)
        if (s.find(part) != std::string::npos) return true;
    return false;
}

// The decoder runs as itself, then one byte past its output block changes.
fn g_decoder = nullptr;
bool byte_past_the_block(fn f) {
    if (f != g_decoder) return false;
    g_decoder = nullptr;  // the nested run enters it as itself
    const u16 out = cpu.sreg[SR_ES];
    rt_run(f);
    const u32 past = (static_cast<u32>(out) << 4) + rt_block_room(out) * 16;
    WR8(past, static_cast<u8>(RD8(past) + 1));
    return true;
}

TEST(Planted, DecoderWritingPastItsBlock) {
    for (const auto& [name, decoder] :
         {std::pair<const char*, fn>{"gm_01_64e0", gm_01_64e0}, {"gm_01_67bc", gm_01_67bc}}) {
        EXPECT_TRUE(failures_of(name).empty()) << name;
        g_decoder = decoder;
        rt_standin = byte_past_the_block;
        const auto f = failures_of(name);
        rt_standin = nullptr;
        EXPECT_TRUE(any_has(f, "outside its output block")) << name;
    }
}

TEST(Planted, ImportWritingBesideTheFolder) {
    EXPECT_TRUE(failures_of("record_walk").empty());
    import_held_hook = [](unsigned long long) { fuzz::write_file(fuzz::root() / "ESCAPED", fuzz::Bytes{1}); };
    const auto f = failures_of("record_walk");
    import_held_hook = nullptr;
    EXPECT_TRUE(any_has(f, "outside the game folder"));
}

// A name that escapes: the file the first call on the name creates, made beside the program's
// folder as an escaping name would make it.
void escape_on_refusal(const char* line) {
    if (std::string(line).starts_with("refused DOS path: ")) fuzz::write_file(fuzz::root() / "OUT.DAT", fuzz::Bytes{1});
}

TEST(Planted, DosNameEscapingTheFolder) {
    const std::string name = "..\\OUT.DAT";
    g_failures.clear();
    fuzz::failure_hook = record_failure;
    host_log_hook = escape_on_refusal;
    target("dos_names").run(fuzz::Input(reinterpret_cast<const u8*>(name.data()), name.size()));
    host_log_hook = nullptr;
    fuzz::failure_hook = nullptr;
    EXPECT_TRUE(any_has(g_failures, "OUT.DAT appeared outside the game folder"));
}

}  // namespace
