// The game's text console (line output, output at a position, blanking a row or the page) and
// its number formatter, against hand-checked bytes; the formatter's fields that leave no place
// for a digit write nothing.
#include <string>

#include "entry_equivalence.h"
#include "gm.h"
#include "machine.h"

using namespace test;
using namespace gm;

namespace {

constexpr u32 kCursor = code_lin(0x78E6);
constexpr u32 kSign = code_lin(0x79C8);
constexpr u16 kTextSeg = 0xB000;
constexpr u32 kPage = static_cast<u32>(kTextSeg) << 4;
constexpr u16 kUntouched = 0xEEEE;
constexpr u16 kString = 0x1000;  // DS offset of the test's strings

class Console : public Machine {
protected:
    void SetUp() override {
        Machine::SetUp();
        prepare();
    }
    void prepare() {
        next_frame = 1e9;
        next_timer = 1e9;
        use_data_segment();
        WR16(code_lin(0x78E8), kTextSeg);  // console_segment, as the game image holds it
        WR16(kCursor, 0);
        const char* digits = "0123456789ABCDEF";
        for (u32 i = 0; i < 16; ++i) WR8(code_lin(0x79B8 + i), static_cast<u8>(digits[i]));
        WR8(kSign, 0);
        for (u32 i = 0; i < 2100; ++i) WR16(kPage + 2 * i, kUntouched);  // the page and a little more
    }
    static u16 cell(u32 off) { return static_cast<u16>(RD16(kPage + off)); }
    // Byte offsets of the page (and the 200 bytes after it) whose word was written.
    static std::vector<u32> written() {
        std::vector<u32> v;
        for (u32 off = 0; off < 4200; off += 2)
            if (cell(off) != kUntouched) v.push_back(off);
        return v;
    }
    static std::vector<u32> range(u32 from, u32 to) {  // offsets from .. to - 2
        std::vector<u32> v;
        for (u32 off = from; off < to; off += 2) v.push_back(off);
        return v;
    }
    void mark() {
        AX = 0x1234, CX = 0x5678, DI = 0x9ABC;
        rt_load_seg(SR_ES, 0x0777);
    }
    void expect_marked(const char* what) {
        EXPECT_EQ(static_cast<u16>(AX), 0x1234) << what;
        EXPECT_EQ(static_cast<u16>(CX), 0x5678) << what;
        EXPECT_EQ(static_cast<u16>(DI), 0x9ABC) << what;
        EXPECT_EQ(static_cast<u16>(ES), 0x0777) << what;
    }
};

// The line advance from the last row: the cursor wraps to row zero, which is blanked.
TEST_F(Console, LineAdvanceOnTheLastRowWrapsToRowZero) {
    WR16(kCursor, 3840);
    const u16 sp = SP;
    push16(0xFFFF);  // return offset
    push16(0x1234);  // AX
    push16(0x5678);  // CX
    push16(0x9ABC);  // DI
    push16(0x0777);  // ES
    ES = kTextSeg;
    rt_run(gm_01_78fd);
    EXPECT_EQ(RD16(kCursor), 0u);
    EXPECT_EQ(written(), range(0, 160));
    for (u32 off = 0; off < 160; off += 2) EXPECT_EQ(cell(off), 0x0000) << off;
    EXPECT_EQ(static_cast<u16>(SP), sp);
    expect_marked("line advance");
}

// The line output's first half, 1:78EA, is no entry point: a transfer there is missing code.
TEST_F(Console, TheLineOutputsFirstHalfIsNoEntry) {
    EXPECT_EQ(find_fn(0x78EA), nullptr);
    EXPECT_EQ(exit_code_of([] { rt_call_far(load_seg, 0x78EA, AT(0x1234)); }), 3);
    EXPECT_TRUE(log_has("MISSING CODE: call to 1010:78ea from 1:1234 - added to misses.txt")) << log_text();
    EXPECT_TRUE(written().empty());
}

TEST_F(Console, LineAdvanceEntry) {
    WR16(kCursor, 3680);
    const u16 sp = SP;
    push16(0xFFFF);  // return offset
    push16(0x1234);  // AX
    push16(0x5678);  // CX
    push16(0x9ABC);  // DI
    push16(0x0777);  // ES
    ES = kTextSeg;
    rt_run(gm_01_78fd);
    EXPECT_EQ(RD16(kCursor), 3840u);
    EXPECT_EQ(written(), range(3840, 4000));
    EXPECT_EQ(static_cast<u16>(SP), sp);
    expect_marked("line advance");
}

TEST_F(Console, WriteAtAPosition) {
    put_string(data_lin(kString), "OK");
    WR16(kCursor, 800);
    AX = 0x1234, CX = 0x5678;
    rt_load_seg(SR_ES, 0x0777);
    SI = kString;
    DI = 10;
    call(gm_01_7925);
    EXPECT_EQ(cell(10), 0x0F4F);
    EXPECT_EQ(cell(12), 0x0F4B);
    EXPECT_EQ(written(), (std::vector<u32>{10, 12}));
    EXPECT_EQ(static_cast<u16>(DI), 14);
    EXPECT_EQ(static_cast<u16>(SI), kString + 3);
    EXPECT_EQ(static_cast<u16>(AX), 0x1234);
    EXPECT_EQ(static_cast<u16>(CX), 0x5678);
    EXPECT_EQ(static_cast<u16>(ES), 0x0777);
    EXPECT_EQ(RD16(kCursor), 800u);

    const u16 sp = SP;  // the end of the routine alone
    push16(0xFFFF);
    push16(0x4321);  // AX
    push16(0x8765);  // CX
    push16(0x0888);  // ES
    rt_run(gm_01_7937);
    EXPECT_EQ(static_cast<u16>(AX), 0x4321);
    EXPECT_EQ(static_cast<u16>(CX), 0x8765);
    EXPECT_EQ(static_cast<u16>(ES), 0x0888);
    EXPECT_EQ(static_cast<u16>(SP), sp);
}

TEST_F(Console, BlankOneRow) {
    WR16(kCursor, 800);
    mark();
    AX = 0x5503;  // row 3; AH plays no part
    call(gm_01_793b);
    EXPECT_EQ(written(), range(480, 640));
    for (u32 off = 480; off < 640; off += 2) EXPECT_EQ(cell(off), 0x0720) << off;
    EXPECT_EQ(static_cast<u16>(AX), 0x5503);
    EXPECT_EQ(static_cast<u16>(CX), 0x5678);
    EXPECT_EQ(static_cast<u16>(DI), 0x9ABC);
    EXPECT_EQ(static_cast<u16>(ES), 0x0777);
    EXPECT_EQ(RD16(kCursor), 800u);
}

TEST_F(Console, BlankThePage) {
    WR16(kCursor, 800);
    mark();
    call(gm_01_7957);
    EXPECT_EQ(written(), range(0, 4000));
    for (u32 off = 0; off < 4000; off += 2) ASSERT_EQ(cell(off), 0x0720) << off;
    EXPECT_EQ(RD16(kCursor), 800u) << "the cursor is not set back";
    expect_marked("blank page");
}

// The formatter writes into a field at DS:2008 with guard bytes around it; '.' in the
// expected field marks a byte left as it was.
TEST_F(Console, NumberFormatter) {
    const struct {
        s16 value;
        u16 base, width;
        const char* field;
        u16 si;  // offset of SI on return from the field's start
        u16 ax;
        u8 sign;
    } cases[] = {
        {42, 10, 5, "   42", 0, 0, 0},
        {-42, 10, 5, "  -42", 0, 0, 1},
        {0, 10, 3, "  0", 0, 0, 0},
        {255, 16, 4, "  FF", 0, 0, 0},
        {-5, 10, 2, "-5", 0, 0, 1},
        {7, 10, 1, "7", 0, 0, 0},
        {100, 10, 3, "100", 0, 0, 0},
        {32767, 10, 5, "32767", 0, 0, 0},
        {-32767, 10, 6, "-32767", 0, 0, 1},
        // -32768: the magnitude 32768 (no divide error), whole or cut like any long number
        {-32768, 10, 6, "-32768", 0, 0, 1},
        {-32768, 10, 3, ".68", 1, 327, 1},
        {5, 2, 4, " 101", 0, 0, 0},
        // too many digits: the lowest ones, no sign, the rest in AX
        {12345, 10, 3, "345", 0, 12, 0},
        {-1234, 10, 3, ".34", 1, 12, 1},
        // no place for a digit: nothing written, the whole magnitude in AX
        {7, 10, 0, "", 0, 7, 0},
        {-7, 10, 0, "", 0, 7, 1},
        {-5, 10, 1, ".", 1, 5, 1},
        {-12, 10, 1, ".", 1, 12, 1},
    };
    constexpr u16 kField = 0x2008;
    for (const auto& c : cases) {
        for (u32 i = 0; i < 32; ++i) WR8(data_lin(kField - 8 + i), '#');
        WR8(kSign, c.sign ? 0 : 1);
        AX = static_cast<u16>(c.value);
        BX = c.base;
        CX = c.width;
        DX = 0x3333, DI = 0x4444;
        SI = kField;
        const u16 sp = SP;
        call(gm_01_7970);
        std::string got;
        for (u32 i = 0; i < c.width; ++i) {
            const char ch = static_cast<char>(RD8(data_lin(kField + i)));
            got += ch == '#' ? '.' : ch;
        }
        EXPECT_EQ(got, c.field) << c.value << " width " << c.width;
        for (u32 i = 0; i < 8; ++i) {
            EXPECT_EQ(RD8(data_lin(kField - 8 + i)), u32{'#'}) << c.value << " width " << c.width;
            EXPECT_EQ(RD8(data_lin(kField + c.width + i)), u32{'#'}) << c.value << " width " << c.width;
        }
        EXPECT_EQ(static_cast<u16>(SI), kField + c.si) << c.value << " width " << c.width;
        EXPECT_EQ(static_cast<u16>(AX), c.ax) << c.value << " width " << c.width;
        EXPECT_EQ(static_cast<u16>(CX), 0) << c.value << " width " << c.width;
        EXPECT_EQ(RD8(kSign), c.sign) << c.value;
        EXPECT_EQ(static_cast<u16>(BX), c.base);
        EXPECT_EQ(static_cast<u16>(DX), 0x3333);
        EXPECT_EQ(static_cast<u16>(DI), 0x4444);
        EXPECT_EQ(static_cast<u16>(SP), sp);
    }
}

// 1:799F, the formatter after its last digit: the sign and the spaces in front of -9 in a
// field of four at DS:2000.
TEST_F(Console, FormatterAfterTheLastDigit) {
    for (u32 i = 0; i < 4; ++i) WR8(data_lin(0x2000 + i), '#');
    WR8(data_lin(0x2003), '9');
    WR8(kSign, 1);
    const u16 sp = SP;
    push16(0xFFFF);
    push16(0x3333);  // DX
    push16(0x4444);  // DI
    AX = 0;
    SI = 0x2002;
    CX = 3;
    rt_run(gm_01_799f);
    std::string got;
    for (u32 i = 0; i < 4; ++i) got += static_cast<char>(RD8(data_lin(0x2000 + i)));
    EXPECT_EQ(got, "  -9");
    EXPECT_EQ(static_cast<u16>(SI), 0x2000);
    EXPECT_EQ(static_cast<u16>(CX), 0);
    EXPECT_EQ(static_cast<u16>(DX), 0x3333);
    EXPECT_EQ(static_cast<u16>(DI), 0x4444);
    EXPECT_EQ(static_cast<u16>(SP), sp);
}

TEST_F(Console, EveryEntryIsInTheTable) {
    for (u16 off : {0x788E, 0x78FD, 0x7925, 0x7937, 0x793B, 0x7957, 0x7970, 0x799F})
        EXPECT_NE(find_fn(off), nullptr) << std::hex << off;
    for (u16 off : {0x78DE, 0x78E6, 0x78E8, 0x796F, 0x79B8, 0x79C8})
        EXPECT_EQ(find_fn(off), nullptr) << std::hex << off << " is data";
}

// Every continuation entry against its routine's run from the head: a string written at a
// position, a negative number formatted into a wide field.
TEST_F(Console, EveryEntryEndsAsTheHeadsRun) {
    EntryEquivalence write(
        [&] {
            start_machine();
            prepare();
            put_string(data_lin(0x3000), "HELLO");
            SI = 0x3000;
            DI = 160;
        },
        [&] { call(gm_01_7925); });
    write.check({{0x7937, gm_01_7937, 1, {}, Place{3, "none", "AX CX ES", "none"}}});
    EntryEquivalence number(
        [&] {
            start_machine();
            prepare();
            AX = static_cast<u16>(-42);
            BX = 10;
            CX = 6;
            SI = 0x2008;
        },
        [&] { call(gm_01_7970); });
    // -42 in six places: the sign takes one, "2" goes to DS:200D and "4" to DS:200C. Its first
    // store at DS:SI is the sign, or, from a set-up whose `number_sign` is clear, a space after the
    // count of CX.
    number.check({{0x799f, gm_01_799f, 1, {}, Place{2, "AX=0000 SI=200b CX=0004", "CX", "store ds:[si] byte"}}});
}

}  // namespace
