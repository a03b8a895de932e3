// The SaveFile target's road: each seed of its corpus is restored from the title menu as its
// name says. A used slot reaches the room loader in restore mode; a damaged or short slot, and
// a save_state_size past the data segment, end in their log lines before the room loader runs.
// A save_state_size of 0 (a damaged game image) restores nothing and enters the room the state in
// memory names.
#include <gtest/gtest.h>

#include <string>

#include "corpus.h"
#include "cpu.h"
#include "fuzz.h"
#include "gm_decls.h"

namespace {

std::vector<std::string> g_failures;
void record_failure(const std::string& what) { g_failures.push_back(what); }
bool g_restored;

bool watch_loader(fn f) {
    if (f == gm_01_4af0 && (cpu.r[R_AX] & 0xFF) == 1) g_restored = true;
    return false;
}

struct Case {
    const char* seed;
    bool restored;     // the room loader entered in restore mode
    const char* line;  // a log line that says why not, or ""
};

class SaveFileRoad : public ::testing::TestWithParam<Case> {};

TEST_P(SaveFileRoad, RestoresOrRefuses) {
    const Case& c = GetParam();
    fuzz::Bytes in;
    for (const CorpusFile* f = corpus_files; f->target; ++f)
        if (!f->dict && std::string(f->target) == "save_file" && std::string(f->name) == c.seed)
            in.assign(f->data, f->data + f->size);
    ASSERT_FALSE(in.empty()) << c.seed;
    const fuzz::Target* t = nullptr;
    for (const fuzz::Target& x : fuzz::targets())
        if (std::string(x.name) == "save_file") t = &x;
    ASSERT_NE(t, nullptr);
    g_failures.clear();
    g_restored = false;
    fuzz::failure_hook = record_failure;
    rt_standin = watch_loader;
    t->run(in);
    rt_standin = nullptr;
    fuzz::failure_hook = nullptr;
    EXPECT_TRUE(g_failures.empty()) << g_failures[0];
    std::string log;
    for (const std::string& l : fuzz::log_lines()) log += l + "\n";
    EXPECT_EQ(g_restored, c.restored) << log;
    if (*c.line) {
        EXPECT_NE(log.find(c.line), std::string::npos) << log;
    }
    for (const char* bad : {"MISSING CODE", "divide error", "bad code", "fell off"})
        EXPECT_EQ(log.find(bad), std::string::npos) << log;
}

const Case kCases[] = {
    {"slot2-used", true, ""},
    {"three-used-slot1", true, ""},
    {"empty", false, ""},
    {"mask-without-slots", false, "restore panel: slot 0 of"},
    {"damaged-slot0", false, "restore panel: slot 0 of"},
    {"last-slot-one-byte-short", false, "restore panel: slot 2 of"},
    {"state-size-past-data-segment", false, "save_state_size 54263 runs past the data segment"},
    {"state-size-zero", true, ""},  // a slot of its name only: the state in memory stays
};

INSTANTIATE_TEST_SUITE_P(Seeds, SaveFileRoad, ::testing::ValuesIn(kCases), [](const ::testing::TestParamInfo<Case>& i) {
    std::string n = i.param.seed;
    for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
});

}  // namespace
