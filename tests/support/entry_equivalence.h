// Entry equivalence: a routine's continuation entry, entered with the state that the routine's
// own run from its head has at the entry's label, must end as that run does, with the same
// functions entered, the same port writes and the same log lines on the way.
//
// The check needs no copy of the machine: it replays. `setup` brings a machine to the same
// state each time it is called (a fresh machine, the test clock set back), `head` runs the
// routine from its head. The head's run is made once whole, recording what happens after
// each label; then, for each case, the machine is set up again, the head is run until it
// passes the label for the case's pass (ENTRY in gm.h calls rt_entry_hook there), that run is
// stopped and the entry function is entered from exactly that state. Both ends are compared:
// registers and flags, all of MEM, the VGA model, the DOS blocks, the positions of open files,
// the OPL2's registers, the key queue and mouse state, and the exit code.
//
// A stand-in the test has set (rt_standin) goes on standing in while the runs are watched: a
// fixture can let a callee return at once, or stand in for a routine the head would not return
// from.
//
// The label must lie in the routine's own frame of the head run (not in a callee that the
// routine calls on the host stack), so that the entry's return is the head's return.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "cpu.h"

namespace test {

struct EntryCase {
    u16 label;     // the entry's offset: its ENTRY label in the routine's body
    fn entry;      // the entry's function
    int pass = 1;  // which pass of the head run over the label the entry starts from
    // Why no run of the routine can pass the label (code after an unconditional jump, say): the
    // case then only checks that the head's run indeed never passes it.
    const char* unreached = nullptr;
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
// wrote a port (a = port, b = value), logged a line.
struct RunEvent {
    enum class Kind : u8 { Call, Port, Log } kind;
    u32 a = 0, b = 0;
    std::string line;
    bool operator==(const RunEvent&) const = default;
};
std::string describe(const RunEvent& e);

class EntryEquivalence {
public:
    EntryEquivalence(std::function<void()> setup, std::function<void()> head)
        : setup_(std::move(setup)), head_(std::move(head)) {}

    // Checks every case; each failure names the entry and the first difference. A case whose
    // label the head's run does not pass that often fails too: the fixture must reach it. A case
    // marked `unreached` fails when the head's run passes its label.
    void check(const std::vector<EntryCase>& cases);

    // How often the head's run passes each label (AT(offset) order), for writing fixtures.
    std::vector<std::pair<u16, int>> labels_passed();

private:
    std::function<void()> setup_, head_;
};

}  // namespace test
