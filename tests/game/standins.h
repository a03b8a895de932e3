// Stand-ins for the callees of a routine under test: each listed function does its listed work
// (a flag, a register) and returns at once instead of running, so that a fixture can reach a
// branch of its caller (a failed set-up, a main routine that returns).
#pragma once

#include <vector>

#include "gm.h"

namespace test {

struct StandIn {
    fn f;
    void (*work)() = nullptr;  // what the callee leaves behind; nullptr: nothing
};

inline std::vector<StandIn>& standin_list() {
    static std::vector<StandIn> list;
    return list;
}

// Installs the stand-ins (rt_standin) in place of any before; an empty list removes them.
inline void set_standins(std::vector<StandIn> list) {
    standin_list() = std::move(list);
    if (standin_list().empty()) {
        rt_standin = nullptr;
        return;
    }
    rt_standin = [](fn f) {
        for (const StandIn& s : standin_list())
            if (s.f == f) {
                if (s.work) s.work();
                gm::ret_near();
                return true;
            }
        return false;
    };
}

inline void carry_set() { cpu.cf = 1; }
inline void carry_clear() { cpu.cf = 0; }

}  // namespace test
