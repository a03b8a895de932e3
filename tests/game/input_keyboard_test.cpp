// The game's keyboard driver: installing and removing its INT 9 handler, and the handler's
// key table, fed through the runtime's key queue and delivery and by direct calls.
#include <algorithm>
#include <cstring>

#include "entry_equivalence.h"
#include "gm.h"
#include "machine.h"

using namespace test;
using namespace gm;

namespace {

constexpr u32 kKeyLast = data_lin(0x988C);
constexpr u32 kKeyDown = data_lin(0x988D);
constexpr u8 kUntouched = 0x55;  // the image's bytes before any key arrives

class Keyboard : public Machine {
protected:
    void SetUp() override {
        Machine::SetUp();
        prepare();
    }
    // A fresh machine for the next case of a table.
    void fresh() {
        start_machine();
        prepare();
    }
    void prepare() {
        next_frame = 1e9;  // no frame service and no timer in these tests
        next_timer = 1e9;
        use_data_segment();
        WR8(kKeyLast, kUntouched);
        for (u32 i = 0; i < 128; ++i) WR8(kKeyDown + i, kUntouched);
    }

    void install() { call(gm_01_6a4e, 0x1234); }

    // Queues the key changes and polls until the handler has taken every byte.
    void type(std::initializer_list<std::pair<int, int>> keys) {
        for (auto [sc, down] : keys) dos_key_event(sc, down);
        for (int i = 0; i < 16 && kq_r != kq_w; ++i) irq_poll();
        EXPECT_EQ(kq_r, kq_w);
    }

    static u8 key_last() { return static_cast<u8>(RD8(kKeyLast)); }
    static u8 key_down(int k) { return static_cast<u8>(RD8(kKeyDown + k)); }
    // Key numbers whose entry is no longer the image's byte.
    static std::vector<int> touched() {
        std::vector<int> v;
        for (int i = 0; i < 128; ++i)
            if (key_down(i) != kUntouched) v.push_back(i);
        return v;
    }
};

TEST_F(Keyboard, InstallKeepsOldVectorAndHooksNine) {
    AX = 0x1111, BX = 0x2222, CX = 0x3333, DX = 0x4444, SI = 0x5555, DI = 0x6666, BP = 0x7777;
    ES = 0x0123;
    const u16 sp = SP;
    install();
    EXPECT_EQ(RD16(data_lin(0x990D)), 0x0009u);
    EXPECT_EQ(RD16(data_lin(0x990F)), 0xF000u);
    EXPECT_EQ(RD16(9 * 4), 0x6A8Cu);
    EXPECT_EQ(RD16(9 * 4 + 2), 0x1010u);
    EXPECT_EQ(static_cast<u16>(SP), sp);
    EXPECT_EQ(static_cast<u16>(AX), 0x1111);
    EXPECT_EQ(static_cast<u16>(BX), 0x2222);
    EXPECT_EQ(static_cast<u16>(CX), 0x3333);
    EXPECT_EQ(static_cast<u16>(DX), 0x4444);
    EXPECT_EQ(static_cast<u16>(SI), 0x5555);
    EXPECT_EQ(static_cast<u16>(DI), 0x6666);
    EXPECT_EQ(static_cast<u16>(BP), 0x7777);
    EXPECT_EQ(static_cast<u16>(DS), kData);
    EXPECT_EQ(static_cast<u16>(ES), 0x0123);
    EXPECT_EQ(cpu.sbase[SR_ES], 0x1230u);
}

TEST_F(Keyboard, RemovePutsBackTheSavedWordsAndDeliveryStops) {
    install();
    WR16(data_lin(0x990D), 0xBEEF);  // whatever old_int9 holds is what goes back
    WR16(data_lin(0x990F), 0xF000);
    AX = 0x1111, DX = 0x4444, BX = 0x2222;
    rt_load_seg(SR_DS, 0x0777);
    const u16 sp = SP;
    for (int round = 0; round < 2; ++round) {
        call(gm_01_6a77);
        EXPECT_EQ(RD16(9 * 4), 0xBEEFu) << round;
        EXPECT_EQ(RD16(9 * 4 + 2), 0xF000u) << round;
        EXPECT_EQ(static_cast<u16>(SP), sp);
        EXPECT_EQ(static_cast<u16>(AX), 0x1111);
        EXPECT_EQ(static_cast<u16>(DX), 0x4444);
        EXPECT_EQ(static_cast<u16>(BX), 0x2222);
        EXPECT_EQ(static_cast<u16>(DS), 0x0777);
    }
    dos_key_event(0x1E, 1);
    irq_poll();
    EXPECT_EQ(kq_w - kq_r, 1) << "with vector 9 back at the BIOS the byte stays queued";
    EXPECT_EQ(key_last(), kUntouched);
}

struct TypeCase {
    const char* what;
    std::vector<std::pair<int, int>> keys;  // host scan code, down
    u8 last;
    std::vector<std::pair<int, u8>> down;  // every entry that changed, with its value
};

TEST_F(Keyboard, QueuedKeysThroughDelivery) {
    const TypeCase cases[] = {
        {"press A", {{0x1E, 1}}, 0x1E, {{0x1E, 0xFF}}},
        {"press A, B, release A", {{0x1E, 1}, {0x30, 1}, {0x1E, 0}}, 0xFF, {{0x1E, 0}, {0x30, 0xFF}}},
        // E0 reads as the break code of key 0x60; the grey arrow then sets the keypad arrow
        {"grey Up press", {{0x148, 1}}, 0x48, {{0x60, 0}, {0x48, 0xFF}}},
        {"grey Up press and release", {{0x148, 1}, {0x148, 0}}, 0xFF, {{0x60, 0}, {0x48, 0}}},
        {"right Ctrl sets left Ctrl", {{0x11D, 1}}, 0x1D, {{0x60, 0}, {0x1D, 0xFF}}},
        {"break of a key never pressed", {{0x2E, 0}}, 0xFF, {{0x2E, 0}}},
        {"scan byte 0", {{0x00, 1}}, 0x00, {{0x00, 0xFF}}},
        {"scan byte 0x7F released is 0xFF", {{0x7F, 0}}, 0xFF, {{0x7F, 0}}},
    };
    for (const auto& c : cases) {
        fresh();
        install();
        for (auto [sc, d] : c.keys) dos_key_event(sc, d);
        const CPU before = cpu;
        for (int i = 0; i < 16 && kq_r != kq_w; ++i) irq_poll();
        EXPECT_EQ(kq_r, kq_w) << c.what;
        EXPECT_EQ(std::memcmp(&cpu, &before, sizeof cpu), 0) << c.what;
        EXPECT_EQ(key_last(), c.last) << c.what;
        std::vector<int> want;
        for (auto [k, v] : c.down) {
            EXPECT_EQ(key_down(k), v) << c.what << " key " << k;
            want.push_back(k);
        }
        std::sort(want.begin(), want.end());
        EXPECT_EQ(touched(), want) << c.what;
        EXPECT_TRUE(log_lines().empty()) << c.what << ": " << log_text();  // no "irq 9 handler left sp"
    }
}

TEST_F(Keyboard, ATakenPressStaysTakenUntilTheNextMakeCode) {
    install();
    type({{0x01, 1}});
    EXPECT_EQ(key_down(0x01), 0xFF);
    WR8(kKeyDown + 0x01, 0);  // a reader takes Esc while it is still held
    WR8(kKeyLast, 0xFF);
    type({{0x30, 1}, {0x30, 0}});
    EXPECT_EQ(key_down(0x01), 0);
    type({{0x01, 1}});  // the keyboard's repeat
    EXPECT_EQ(key_down(0x01), 0xFF);
    EXPECT_EQ(key_last(), 0x01);
}

// The handler entered directly, with the byte in port 0x60 and the interrupt frame pushed.
TEST_F(Keyboard, HandlerCalledDirectly) {
    const struct {
        u8 scan;
        u8 last;
        int key;
        u8 entry;
    } cases[] = {
        {0x1E, 0x1E, 0x1E, 0xFF}, {0x9E, 0xFF, 0x1E, 0x00}, {0x00, 0x00, 0x00, 0xFF},
        {0xFF, 0xFF, 0x7F, 0x00}, {0xE0, 0xFF, 0x60, 0x00}, {0x7F, 0x7F, 0x7F, 0xFF},
    };
    for (const auto& c : cases) {
        fresh();
        rt_load_seg(SR_DS, 0x0321);
        AX = 0xA1A2, BX = 0xB1B2, CX = 0xC1C2;
        const u16 sp = SP;
        port60 = c.scan;
        push16(0x0202);
        push16(0xF000);
        push16(0xFFF0);
        rt_run(gm_01_6a8c);
        EXPECT_EQ(static_cast<u16>(SP), sp) << "IRET removes the frame";
        EXPECT_EQ(static_cast<u16>(AX), 0xA1A2);
        EXPECT_EQ(static_cast<u16>(BX), 0xB1B2);
        EXPECT_EQ(static_cast<u16>(CX), 0xC1C2);
        EXPECT_EQ(static_cast<u16>(DS), 0x0321);
        EXPECT_EQ(key_last(), c.last) << std::hex << int(c.scan);
        EXPECT_EQ(key_down(c.key), c.entry) << std::hex << int(c.scan);
        EXPECT_EQ(touched(), std::vector<int>{c.key});
    }
}

// Each continuation entry resumes the handler with its three pushed words and the frame on
// the stack: AL and BL hold the scan byte (AL is the port 0x61 byte after 1:6A9B, which only
// goes back to port 0x61); at 1:6AC9 BX holds the masked key number of a break code.
TEST_F(Keyboard, ContinuationEntriesFinishTheByte) {
    const struct {
        fn entry;
        u8 scan;
    } cases[] = {
        {gm_01_6a99, 0x1E}, {gm_01_6a9b, 0x9E}, {gm_01_6aa1, 0x1E}, {gm_01_6aa3, 0x9E}, {gm_01_6aa9, 0x1E},
        {gm_01_6aab, 0x9E}, {gm_01_6ab1, 0x1E}, {gm_01_6ab3, 0x9E}, {gm_01_6ac9, 0x9E},
    };
    for (const auto& c : cases) {
        fresh();
        const u16 sp = SP;
        push16(0x0202);
        push16(0xF000);
        push16(0xFFF0);
        push16(0xA1A2);  // AX
        push16(0xB1B2);  // BX
        push16(0x0321);  // DS
        AL = c.scan;
        BX = c.entry == gm_01_6ac9 ? (c.scan & 0x7F) : c.scan;
        rt_run(c.entry);
        EXPECT_EQ(static_cast<u16>(SP), sp);
        EXPECT_EQ(static_cast<u16>(AX), 0xA1A2);
        EXPECT_EQ(static_cast<u16>(BX), 0xB1B2);
        EXPECT_EQ(static_cast<u16>(DS), 0x0321);
        const bool make = !(c.scan & 0x80);
        EXPECT_EQ(key_last(), make ? 0x1E : 0xFF) << std::hex << int(c.scan);
        EXPECT_EQ(key_down(0x1E), make ? 0xFF : 0x00);
        EXPECT_EQ(touched(), std::vector<int>{0x1E});
    }
}

TEST_F(Keyboard, EveryEntryIsInTheTable) {
    for (u16 off : {0x6A4E, 0x6A77, 0x6A8C, 0x6A99, 0x6A9B, 0x6AA1, 0x6AA3, 0x6AA9, 0x6AAB, 0x6AB1, 0x6AB3, 0x6AC9})
        EXPECT_NE(find_fn(off), nullptr) << std::hex << off;
    EXPECT_EQ(find_fn(0x6ADB), nullptr) << "the byte after the IRET is no code";
}

// Every continuation entry against the handler's run from its head, for a make and a break code.
TEST_F(Keyboard, EveryEntryEndsAsTheHeadsRun) {
    for (u8 scan : {0x1E, 0x9E}) {
        EntryEquivalence eq(
            [&] {
                fresh();
                port60 = scan;
                push16(0x0202);
                push16(0xF000);
                push16(0xFFF0);
            },
            [] { rt_run(gm_01_6a8c); });
        // AX, BX and DS pushed; the scan byte in AL, then in BL; port 0x61 reads 0.
        const bool make = scan == 0x1E;
        const Place scan_read{3, make ? "AL=1e" : "AL=9e", "BL", "in 61"};
        const Place set_bit{3, make ? "AL=00 BL=1e" : "AL=00 BL=9e", "AL", "out 61=80"};
        const Place clear_bit{3, make ? "AL=80 BL=1e" : "AL=80 BL=9e", "AL", "out 61=00"};
        const Place decide{3, make ? "BL=1e" : "BL=9e", "AL BX", "store ds:988c byte"};
        std::vector<EntryCase> cases = {{0x6a99, gm_01_6a99, 1, {}, scan_read}, {0x6a9b, gm_01_6a9b, 1, {}, scan_read},
                                        {0x6aa1, gm_01_6aa1, 1, {}, set_bit},   {0x6aa3, gm_01_6aa3, 1, {}, set_bit},
                                        {0x6aa9, gm_01_6aa9, 1, {}, clear_bit}, {0x6aab, gm_01_6aab, 1, {}, clear_bit},
                                        {0x6ab1, gm_01_6ab1, 1, {}, decide},    {0x6ab3, gm_01_6ab3, 1, {}, decide}};
        if (scan & 0x80)
            cases.push_back({0x6ac9, gm_01_6ac9, 1, {}, Place{3, "BX=001e", "none", "store ds:988c byte"}});
        eq.check(cases);
    }
}

}  // namespace
