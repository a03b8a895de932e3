// The bank-file read that the room loader and the command opcode F8 share, called directly:
// the registers it hands back on each of its roads, a file read, one that cannot be opened and
// one longer than the block.
#include "bank_file.h"
#include "game_fixture.h"

using namespace test;
using namespace gm;

namespace {

class BankFile : public GameMachine {};

TEST_F(BankFile, HandsBackTheSameRegistersOnEveryRoad) {
    const struct {
        const char* what;
        size_t file;  // bytes of B1.BNK (0: no such file)
        u8 loaded;    // `loaded_bank` afterwards
    } cases[] = {{"a file", 300, 1}, {"no file", 0, 0xFF}, {"a file longer than the block", 0x10100, 1}};
    for (const auto& c : cases) {
        fresh();
        WR16(code_lin(0x0000), kData);  // game_ds
        const u16 block = alloc(0x100);
        WR16(code_lin(0x0010), block);  // `loaded_bank_seg`
        put(data_lin(0x0918 + 2), {0x00, 0x62});
        put(data_lin(0x6200), {'B', '1', '.', 'B', 'N', 'K', 0});
        std::filesystem::remove(game_dir() / "B1.BNK");
        if (c.file) write_game_file("B1.BNK", std::vector<u8>(c.file, 0x42));
        WR8(data_lin(0x9974), 0x33);
        use_data_segment();
        set_marker_registers();
        DX = 0x7777;
        const u16 sp = SP;
        bank_file_read(1, BankFileSite{0x8585, 0x8595, 0x8599});
        EXPECT_EQ(RD8(data_lin(0x9974)), c.loaded) << c.what;
        EXPECT_EQ(static_cast<u16>(DX), 0) << c.what;
        EXPECT_EQ(static_cast<u16>(DI), 0x0918 + 2) << c.what;
        EXPECT_EQ(static_cast<u16>(BX), 0x4444) << c.what;
        EXPECT_EQ(static_cast<u16>(CX), 0x2222) << c.what;
        EXPECT_EQ(static_cast<u16>(DS), kData) << c.what;
        EXPECT_EQ(static_cast<u16>(SP), sp) << c.what;
        const size_t read = std::min<size_t>(c.file, 0x1000);
        EXPECT_EQ(get(lin(block), read), std::vector<u8>(read, 0x42)) << c.what;
    }
}

}  // namespace
