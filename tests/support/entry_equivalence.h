// Entry equivalence: a routine's continuation entry, entered with the state that the routine's
// own run from its head has at the entry's label, must end as that run does, with the same
// functions entered, the same port reads and writes, the same memory stores and the same log
// lines on the way; and, where its row gives the entry's place, it must lie where its routine
// puts it.
//
// The check needs no copy of the machine: it replays. `setup` brings a machine to the same
// state each time it is called (a fresh machine started with Machine::start_machine, the test
// clock set back), `head` runs the routine from its head. The head's run is made once whole,
// recording what happens after each label; then, for each case, the machine is set up again,
// the head is run until it passes the label for the case's pass (ENTRY in gm.h calls
// rt_entry_hook there), that run is stopped and the entry function is entered from exactly that
// state. Both ends are compared: registers and flags, all of MEM, the VGA model, the DOS
// blocks, the positions of open files, the OPL2's registers, the key queue and mouse state,
// and the exit code; and so is everything the two runs did from the label on, in order.
//
// Every store counts: the whole check runs twice, under two fill patterns (machine.h): memory
// that the set-up does not write holds non-zero bytes, another pattern on each round, so that
// an entry that skips a store or repeats one ends unlike the head even where the value stored
// was already there, and the stores themselves (address, width, value) are events of the runs.
// A set-up that relies on zeroed memory breaks under the fill: it must write what its routine
// reads (zero the table, the flag, the list end) - that is the point: the fixture then states
// the state its routine starts from. To find what a set-up leaves unset, run the test with
// BRAK_UNSET_READS=1: the check prints the bytes the head's run loads (under the first pattern)
// that still hold the fill and that the run had not stored.
//
// The stores are seen through the store-traced copy of the game code that the game and core
// test programs build (BRAK_STORE_TRACE in src/rt/cpu.h): the game's accessors, the test
// program's own code (stand-ins, fixtures' hooks: their stores are events too) and the string
// moves; the runtime's own stores (a DOS read into memory) show only in the end state. The
// second pattern's round runs only when the first found nothing: one report per fault.
//
// A stand-in the test has set (rt_standin) goes on standing in while the runs are watched: a
// fixture can let a callee return at once, or stand in for a routine the head would not return
// from.
//
// The label must lie in the routine's own frame of the head run (not in a callee that the
// routine calls on the host stack), so that the entry's return is the head's return.
//
// ---- an entry's place ----
//
// A label one instruction off passes the comparison above: the head's run is stopped at the
// same wrong place. A case's `place` pins the label to the step of the routine that the entry
// enters, as the routine's head comment and the label's ENTRY comment in src/game give it, in
// four fields, each either stated or explicitly not stated (not_stated("why"): those comments
// give nothing of it; an absent field does not compile):
//
//   depth  the words on the emulated stack at the label, counted from the routine's frame at
//          its head: SP at the label = SP0 - 2 * depth, where SP0 is the SP with which the
//          trampoline enters the head's first function (the routine's head, whose return
//          offset lies at SS:SP0 and is not counted). 0: nothing pushed; 1: one saved word ...
//   takes  the registers the entry expects, as a list: "BX CX DX=3d4 ZF=1" (16-bit registers
//          AX CX DX BX BP SI DI, their halves AL ... BH, ES, DS, the flags CF ZF SF OF PF AF DF;
//          "=value" in hex states the value) or "none". "SP+n" takes the stack word at SS:SP+n
//          (n in hex): the cold entry gets the label's word there (or the stated one) instead of
//          a sentinel, where the entry's way to its first event depends on it; "SP+n=value"
//          also states the word the head's run has there at the label.
//   sets   the registers the entry changes itself before its first event, as a list ("AX SI")
//          or "none": general registers, their halves, ES, DS, flags. Those it does not take
//          must be loaded by then (they come in as sentinels, a flag turned); a register it
//          takes may also be loaded later (DX of a push of DX that then sets DX = 3DA), but its
//          run must change it somewhere.
//   first  the first store, port access or call the entry makes, outside interrupt handlers
//          (log lines are the runtime's and do not count), or its first few in order (up to 8),
//          separated by commas ("out 42=00, out 42=00, store cs:8ff6 word") where the first alone
//          is one the step before makes too. Each may end with the values registers hold when it comes
//          ("call 88f3 AX=0006"):
//            "store ds:35ca byte"     a store (byte, word, dword) at a segment's offset (the
//                                     segment as the store finds it)
//            "store ds:35ca byte=05"  ... of that value
//            "store ds:[si+13] byte"  ... at a register's value at entry plus an offset
//                                     (bx, si, di, bp, bx+si, bx+di, bp+si, bp+di, or top:
//                                     the word at SS:SP at entry)
//            "push"  "push=1f00"      a word (that word) stored at SS:SP as the store finds SP
//            "in 3da"  "out 3d4"      a port read or written (a value may follow: "out 3d4=0c")
//            "call 88f3"              a function of the table entered (a call or a jump); the
//                                     push of a near call's return offset before it is part of
//                                     the call
//            "none"                   nothing of these before the entry returns
//
// The place is checked twice.
// At the label of the case's pass in the head's run: SP is SP0 - 2 * depth; each register
// and stack word that `takes` gives a value has it; the registers that `sets` names and `takes`
// does not are replaced by sentinels (its flags turned) before the entry runs (its run must
// still end as the head's); the entry's first events are `first`; and when the first comes,
// every general register (and ES, DS) the row does not name in `sets` still holds the value it
// had at the label; and each general register (by the bytes named), ES and DS that the row names
// in both `takes` and `sets` differs from its value at the label at one of the entry's first 16
// events or at its end.
// Sentinels: register bytes E0h + register (+ 8 for a high byte) under the first fill pattern,
// 10h + ... under the second (a compare with a small bound goes each way in one round), ES 5EE5h,
// DS 5DD5h, stack words C0C0h + i.
// In a cold entry: the set-up again (not the head), then SS:SP = SP0 - 2 * depth with `depth`
// sentinel words above it and the head's return offset at SS:SP0 (a depth not stated: the
// stack as the head's run has it at the label), DS, SS and CS as at the label, the registers
// and flags that `takes` gives a value with that value, every other general register (and ES)
// a sentinel (DS too where `sets` names it and `takes` does not) and every other flag but OF
// the opposite of its value at the label (OF kept, so that SF xor OF turns too and a signed
// condition goes the other way) (`takes` not stated: all registers and flags as at the label);
// then the entry is entered. Its first event must be `first`, with the same test of the
// registers. Where `takes` is stated the cold entry is made a second time with those flags
// cleared (DF still turned): a branch on two flags that the head's run did not take (ja on the
// flags of "below", jg on those of "equal") stays untaken with both turned, and is taken then. Only the first events of
// a cold entry are watched: it is stopped there (and not made when `first` and `sets` are both not stated). A cold
// entry that polls 16M times before them (a turned flag sends it round a wait that never ends)
// fails as such. So a row states the value of each register the entry's way to its first event
// depends on ("AX=0008" where an outcome bit decides), and an entry that
// recomputes what it should take (a flag from a register, a register from memory) or stands a
// step off meets its sentinels there.
//
// Writing a row: read the entry's place in the routine (the step its ENTRY comment names, what it
// expects, the stack of the routine from its head); pick the pass of the head's run whose state leads
// the entry to the same first event as the set-up's state does (the cold entry starts from the
// set-up's memory, not from the memory at the label); write the four fields. The check's
// messages name the field that disagrees.
//
// A table that lists labels only takes Pins: `{0x3908, {0, "none", "none", "store ds:2c4e
// word"}}` beside a bare `0x3989`. A case without a place is a row whose place is not written yet.
//
// The label-plant script tools/label_plants.py moves a label one statement in a scratch copy of
// the tree and runs the routine's entry tests: what it reports missed is a row to pin.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cpu.h"

namespace test {

// A field that the routine's head comment and the label's ENTRY comment give nothing of; `why`
// says what they give instead.
struct NotStated {
    const char* why;
};
constexpr NotStated not_stated(const char* why) { return NotStated{why}; }

struct Depth {
    Depth(int w) : words(w) {}  // NOLINT: a row writes the number
    Depth(NotStated n) : words(-1), why(n.why) {}
    int words;
    const char* why = nullptr;
};

// A register list of a place, as written in the row; parsed when the case is checked.
struct RegList {
    RegList(const char* t) : text(t) {}  // NOLINT: a row writes the list
    RegList(NotStated n) : why(n.why) {}
    const char* text = nullptr;
    const char* why = nullptr;
};

// The first event of a place, as written in the row.
struct FirstEvent {
    FirstEvent(const char* t) : text(t) {}  // NOLINT: a row writes the event
    FirstEvent(NotStated n) : why(n.why) {}
    const char* text = nullptr;
    const char* why = nullptr;
};

struct Place {
    Depth depth;
    RegList takes;
    RegList sets;
    FirstEvent first;
};

// A continuation entry's label, with the entry's place where the row gives one: the form of the
// tables whose rows list labels only (`{0x3908, {0, "none", "none", "store ..."}}`).
struct Pin {
    Pin(u16 l) : label(l) {}  // NOLINT: a row writes the label alone
    Pin(u16 l, Place p) : label(l), place(p) {}
    u16 label;
    std::optional<Place> place;
};

struct EntryCase {
    u16 label;     // the entry's offset: its ENTRY label in the routine's body
    fn entry;      // the entry's function
    int pass = 1;  // which pass of the head run over the label the entry starts from
    // Why no run of the routine can pass the label (code after an unconditional jump, say): the
    // case then only checks that the head's run indeed never passes it.
    const char* unreached = nullptr;
    std::optional<Place> place = std::nullopt;  // where the entry lies (see above)
};

// The state a run leaves behind.
struct MachineState {
    CPU cpu{};
    std::vector<u8> mem;
    std::vector<u8> vga;
    std::vector<u32> blocks;  // seg << 16 | size of every used DOS block, in table order
    std::vector<long> files;  // the position of each DOS handle's file, -1 for a closed handle
    std::vector<u8> opl2;     // the OPL2's register file
    std::vector<int> input;   // key queue, mouse and interrupt state of the machine
    int exit_code = -1;       // -1: the run returned
};
MachineState capture_state(int exit_code);
// The first difference between two states in words, or "" when they are the same.
std::string state_difference(const MachineState& want, const MachineState& got);

// One thing a run did: entered a function through the trampoline (a = its address, b = SP),
// wrote a port (a = port, b = value), read a port (the same), stored to memory (a = linear
// address, b = value, width in bytes, sp = SP at the store), logged a line (a = the line's
// index in the recorder's list of lines). `irq`: inside an interrupt handler.
struct RunEvent {
    enum class Kind : u8 { Call, Port, In, Store, Log } kind;
    u8 width = 0;
    u8 irq = 0;
    u16 sp = 0;
    u32 a = 0, b = 0;
};

class EntryEquivalence {
public:
    EntryEquivalence(std::function<void()> setup, std::function<void()> head)
        : setup_(std::move(setup)), head_(std::move(head)) {}

    // Checks every case, under both fill patterns; each failure names the entry, the pattern and
    // the first difference. A case whose label the head's run does not pass that often fails
    // too: the fixture must reach it. A case marked `unreached` fails when the head's run passes
    // its label.
    void check(const std::vector<EntryCase>& cases);

    // How often the head's run passes each label (AT(offset) order), for writing fixtures.
    std::vector<std::pair<u16, int>> labels_passed();

private:
    void check_under_fill(const std::vector<EntryCase>& cases, const std::string& round);
    std::function<void()> setup_, head_;
};

}  // namespace test
