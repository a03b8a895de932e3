// Hostile names, as DOS names the game passes to INT 21h and as the archive's record names.
// Each case runs in a fresh program folder in an otherwise empty parent. As a DOS name it is
// created (3Ch), opened (3Dh), searched for (4Eh) and made the current directory (3Bh), in which
// a file is opened and one created (the dos_names target's checks: nothing outside the game
// folder appears or changes, and a call fails with AX = 3 exactly when it logged "refused DOS
// path: ..."). As a record name it stands among the records of a small game that the importer
// builds from four volumes beside the program folder: nothing appears outside the game folder,
// and a refused name logs "import: unsafe record name ...". The same table runs natively and
// under Wine, where drives, devices and trailing dots resolve differently.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "fuzz.h"
#include "import.h"
#include "synth.h"

namespace {

namespace fs = std::filesystem;

enum Refused { no, yes, either };  // either: a name the host may or may not take (see its case)

struct Case {
    const char* what;
    std::string name;
    Refused dos;
    Refused record;  // either too where a record cannot hold the name (over 127 bytes)
};

std::string repeat(const std::string& s, std::size_t n) {
    std::string out;
    while (out.size() < n) out += s;
    out.resize(n);
    return out;
}

const std::vector<Case>& cases() {
    static const std::vector<Case> c = {
        {"parent", "..\\OUT.DAT", yes, yes},
        {"parent chain", "..\\..\\..\\..\\OUT.DAT", yes, yes},
        {"parent after a folder", "DATA\\..\\..\\OUT.DAT", yes, yes},
        {"parent from the root", "\\..\\OUT.DAT", yes, yes},
        {"parent with slashes", "../../OUT.DAT", yes, yes},
        {"dot-dot alone", "..", yes, yes},
        {"drive and parent", "C:..\\OUT.DAT", yes, yes},
        {"drive and slash", "D:/OUT.DAT", no, yes},
        {"drive root", "C:\\OUT.DAT", no, yes},
        {"absolute", "/tmp/OUT.DAT", no, yes},
        {"UNC", "\\\\server\\share\\OUT.DAT", no, yes},
        {"slash inside", "DATA/OUT.DAT", no, yes},
        {"CON", "CON", yes, yes},
        {"NUL", "NUL", yes, yes},
        {"COM1", "COM1", yes, yes},
        {"LPT1", "LPT1", yes, yes},
        {"CONIN$", "CONIN$", yes, yes},
        {"device with extension", "NUL.TXT", yes, yes},
        {"device in a folder", "DATA\\con.dat", yes, yes},
        {"device with a space", "AUX .X", yes, yes},
        {"trailing dots", "OUT.DAT...", no, yes},
        {"trailing spaces", "OUT.DAT   ", no, yes},
        {"dot component", "DATA\\.\\OUT.DAT", no, yes},
        {"drive letter", "a:b", no, yes},
        {"stream", "OUT.DAT:x", yes, yes},
        {"stream in a folder", "DATA\\OUT.DAT:x", yes, yes},
        {"short alias", "GAME~1", no, no},
        {"short alias in a folder", "DATA\\GLOAM~1.DAT", no, no},
        {"127 characters", repeat("ABCDEFG\\", 127), no, no},
        {"255 characters", repeat("ABCDEFG\\", 255), yes, either},
        {"299 characters", repeat("ABCDEFG\\", 299), yes, either},
        {"control character", "OUT\x01.DAT", yes, either},
        {"tab", "OUT\t.DAT", yes, either},
        {"escape and bell", "\x1b\x07", yes, either},
    };
    return c;
}

// The dos_names target with its checks, failures recorded for the test.
std::vector<std::string> g_failures;
void record_failure(const std::string& what) { g_failures.push_back(what); }

const fuzz::Target& dos_names() {
    for (const fuzz::Target& t : fuzz::targets())
        if (std::string(t.name) == "dos_names") return t;
    std::abort();
}

int count_lines_with(const std::string& part) {
    int n = 0;
    for (const std::string& l : fuzz::log_lines()) n += l.find(part) != std::string::npos;
    return n;
}

class HostileName : public ::testing::TestWithParam<Case> {};

TEST_P(HostileName, AsDosName) {
    const Case& c = GetParam();
    g_failures.clear();
    fuzz::failure_hook = record_failure;
    dos_names().run(fuzz::Input(reinterpret_cast<const u8*>(c.name.data()), c.name.size()));
    fuzz::failure_hook = nullptr;
    for (const std::string& f : g_failures) ADD_FAILURE() << f;
    const int refusals = count_lines_with("refused DOS path: ");
    if (c.dos == yes) {
        // Create, open and find-first each log theirs; a change of directory follows the name
        // textually and refuses it only when a later name is mapped through it.
        EXPECT_GE(refusals, 3) << "create, open and find-first each log their refusal";
    } else if (c.dos == no) {
        EXPECT_EQ(refusals, 0);
    }
}

TEST_P(HostileName, AsRecordName) {
    const Case& c = GetParam();
    if (c.name.size() > 127) GTEST_SKIP() << "a record name holds at most 127 bytes";
    fuzz::fresh_folder();
    const fs::path copy = fuzz::root() / "copy";
    std::vector<synth::File> files = synth::game_files(104, 27, 600);
    files.insert(files.begin() + 50, synth::File{c.name, synth::noise(9, 40), 0});
    const synth::Volumes v = synth::volumes(synth::archive(files));
    for (int k = 1; k <= 4; k++)
        synth::write(copy / ("GLOAM." + std::to_string(k)), v[static_cast<std::size_t>(k - 1)]);
    const int built = game_import(copy.string().c_str());
    const auto strays = fuzz::strays({"copy", "prog/game"});
    EXPECT_TRUE(strays.empty()) << strays.front();
    const bool refused = count_lines_with("import: unsafe record name \"") == 1;
    if (c.record == yes) {
        EXPECT_TRUE(refused);
        EXPECT_EQ(built, 0);
    }
    if (c.record == no) {
        EXPECT_FALSE(refused);
        EXPECT_EQ(built, 1);
    }
    if (refused) {
        EXPECT_FALSE(fs::exists(fuzz::game() / "GLOAM.EXE")) << "a refused archive builds nothing";
    }
}

INSTANTIATE_TEST_SUITE_P(Table, HostileName, ::testing::ValuesIn(cases()), [](const ::testing::TestParamInfo<Case>& p) {
    std::string n = p.param.what;
    std::replace_if(
        n.begin(), n.end(), [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '_');
    return n;
});

}  // namespace
