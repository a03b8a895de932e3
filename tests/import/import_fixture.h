// A light fixture for importer tests: a temporary folder with the program's folder (host_dir,
// where the game folder and the log go) and a folder for the player's copy, and checks of the
// log, of the game folder and of everything written outside it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "host.h"
#include "import.h"
#include "synth.h"

namespace import_test {

namespace fs = std::filesystem;

// The standard test game: 106 files, a third of them packed, in an archive whose four
// volumes are cut inside records.
struct Game {
    std::vector<synth::File> files;
    std::vector<u8> archive;
    synth::Volumes volumes;
    int packed = 0;
};

inline const Game& standard_game() {
    static const Game g = [] {
        Game g;
        g.files = synth::game_files(106, 77, 2500);
        g.archive = synth::archive(g.files);
        g.volumes = synth::volumes(g.archive);
        for (const auto& f : g.files) g.packed += f.method != 0;
        return g;
    }();
    return g;
}

class ImportTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        std::replace_if(
            name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
        root_ = fs::temp_directory_path() / ("brak_import_" + name + "_" + std::to_string(std::rand()));
        fs::remove_all(root_);
        prog_ = root_ / "prog";
        copy_ = root_ / "copy";
        fs::create_directories(prog_);
        fs::create_directories(copy_);
        set_program_folder(prog_);
    }

    void TearDown() override {
        host_log_reset();
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    void set_program_folder(const fs::path& p) {
        prog_ = p;
        fs::create_directories(p);
        std::snprintf(host_dir, sizeof host_dir, "%s", p.string().c_str());
        host_log_reset();
    }

    int run(const fs::path& src) { return game_import(src.string().c_str()); }

    fs::path game() const { return prog_ / "game"; }
    std::string game_text() const { return host_file("game"); }

    std::vector<std::string> log_lines() const {
        std::ifstream i(prog_ / "brackwold.log", std::ios::binary);
        std::vector<std::string> out;
        for (std::string l; std::getline(i, l);) {
            if (!l.empty() && l.back() == '\r') l.pop_back();
            out.push_back(l);
        }
        return out;
    }
    bool log_has(const std::string& line) const {
        const auto ls = log_lines();
        return std::find(ls.begin(), ls.end(), line) != ls.end();
    }
    std::string log_text() const {
        std::string t;
        for (const auto& l : log_lines()) t += l + "\n";
        return t;
    }

    // The four volumes of a game as floppy images in the copy folder, one a disk.
    void write_floppies(const synth::Volumes& v, const fs::path& folder) {
        for (int k = 1; k <= 4; k++)
            synth::write(folder / ("disk" + std::to_string(k) + ".img"), synth::floppy(v, {k}));
    }

    // Every file of the game stands in the game folder with its bytes.
    void expect_game(const std::vector<synth::File>& files) {
        for (const synth::File& f : files) {
            const fs::path p = synth::host_path(game(), f.name);
            ASSERT_TRUE(fs::is_regular_file(p)) << f.name;
            EXPECT_TRUE(synth::read(p) == f.data) << f.name;
        }
    }

    // Files that exist below the test folder but outside the copy and the game folder, other
    // than the log.
    std::vector<std::string> strays() const {
        std::vector<std::string> out;
        for (const auto& e : fs::recursive_directory_iterator(root_)) {
            if (e.is_directory()) continue;
            const fs::path rel = fs::relative(e.path(), root_);
            const std::string first = rel.begin()->string();
            if (first == "copy") continue;
            if (e.path() == prog_ / "brackwold.log") continue;
            if (fs::relative(e.path(), game()).begin()->string() != "..") continue;
            out.push_back(rel.string());
        }
        return out;
    }

    // Number of files in the game folder.
    int game_file_count() const {
        int n = 0;
        std::error_code ec;
        if (!fs::exists(game(), ec)) return 0;
        for (const auto& e : fs::recursive_directory_iterator(game()))
            if (!e.is_directory()) n++;
        return n;
    }

    fs::path root_, prog_, copy_;
};

}  // namespace import_test
