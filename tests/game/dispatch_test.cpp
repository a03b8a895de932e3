// The interaction dispatch 1:3B53 with its two-object cascade (to 1:419D) and the reaction
// 1:989E. The routing is checked against a model of the chains written from their tables: a
// list of steps (kind tests, rows, groups, members, defaults) and a small interpreter, entered
// at every entry of the routine with many objects and pairs.
#include <cstdio>
#include <deque>
#include <map>
#include <set>

#include "interaction_fixture.h"

using namespace test;
using namespace gm;

namespace {

// ---- the model ----

enum class Op : u8 {
    Kind,        // interaction_kind = a: on (ZF 1); else to `skip` (ZF 0)
    Row,         // AX = a: target
    Pair,        // AX = a and BX = b: target
    Group,       // AX = a: then BX = b: target, else on; AX not a: to `skip`
    Member,      // BX = b: target
    CmpAx,       // ZF := AX = a; AX not a: to `skip` when skip is set
    CmpBx,       // ZF := BX = b
    BranchZf,    // ZF 1: target
    PairRest,    // ZF 1: then BX = b: target
    Refuse,      // 1:88A0 with ZF as it is
    StoreFirst,  // `first_object` := AX, then 1:E07F with ZF as it is
};
struct Step {
    u16 at;  // the step's offset; entry: an entry function starts here
    Op op;
    u16 a = 0, b = 0, target = 0, skip = 0;
    bool entry = true;
};

std::vector<Step> chain_model() {
    std::vector<Step> m;
    auto kind = [&](u16 at, u16 k, u16 skip) { m.push_back({at, Op::Kind, k, 0, 0, skip}); };
    auto row = [&](u16 at, u16 a, u16 t, bool entry = true) { m.push_back({at, Op::Row, a, 0, t, 0, entry}); };
    auto pair = [&](u16 at, u16 a, u16 b, u16 t, bool entry = true) { m.push_back({at, Op::Pair, a, b, t, 0, entry}); };
    auto group = [&](u16 at, u16 a, u16 b, u16 t, u16 skip) { m.push_back({at, Op::Group, a, b, t, skip}); };
    auto member = [&](u16 at, u16 b, u16 t) { m.push_back({at, Op::Member, 0, b, t}); };
    auto refuse = [&](u16 at) { m.push_back({at, Op::Refuse}); };

    kind(0x3b6f, 3, 0x3b89);
    row(0x3b76, 84, 0x419e, false);
    row(0x3b7e, 170, 0x4680);
    refuse(0x3b86);
    kind(0x3b89, 2, 0x3c46);
    const u16 k2[][2] = {{2, 0x9900},   {15, 0x9a48},  {48, 0x9de4},  {92, 0xa406},  {88, 0xa4a3},  {89, 0xa4ad},
                         {90, 0xa4b7},  {91, 0xa4c1},  {117, 0xac8f}, {118, 0xae29}, {108, 0xabd5}, {119, 0xb000},
                         {122, 0xb065}, {136, 0xb68d}, {137, 0xb6a0}, {138, 0xb6c4}, {139, 0xb6e3}, {172, 0x4605},
                         {174, 0x4838}, {176, 0x48b0}, {161, 0xbdd8}, {164, 0x4953}};
    for (int i = 0; i < 22; ++i) row(static_cast<u16>(0x3b93 + 8 * i), k2[i][0], k2[i][1]);
    refuse(0x3c43);
    kind(0x3c46, 5, 0x3cc0);
    const u16 k5[][2] = {{47, 0x9e21},  {61, 0xa0db},  {70, 0xa3b8},  {94, 0xa599},  {95, 0xa7bc},
                         {120, 0xafbe}, {121, 0xb0a9}, {115, 0xb101}, {125, 0xb217}, {131, 0xb5d4},
                         {140, 0xb740}, {117, 0xac8f}, {118, 0xae29}, {134, 0xb432}};
    for (int i = 0; i < 14; ++i) row(static_cast<u16>(0x3c4d + 8 * i), k5[i][0], k5[i][1], i > 0);
    refuse(0x3cbd);
    kind(0x3cc0, 4, 0x3d0a);
    const u16 k4[][2] = {{6, 0x9994},  {53, 0x9cbe}, {74, 0xa2d8}, {79, 0x430f},
                         {86, 0xa46a}, {87, 0xa52b}, {132, 0xb1f8}};
    for (int i = 0; i < 7; ++i) row(static_cast<u16>(0x3cc7 + 8 * i), k4[i][0], k4[i][1], i > 0);
    m.push_back({0x3cff, Op::CmpAx, 144});
    m.push_back({0x3d02, Op::BranchZf, 0, 0, 0xbd00});
    refuse(0x3d07);
    m.push_back({0x3d0a, Op::StoreFirst});

    kind(0x3d10, 0, 0x3d68);
    const u16 k0[][4] = {{0x3d17, 0, 1, 0x989e}, {0x3d24, 1, 0, 0x989e},   {0x3d31, 4, 3, 0x9954},
                         {0x3d3e, 3, 4, 0x9954}, {0x3d4b, 123, 3, 0xb16d}, {0x3d58, 3, 123, 0xb16d}};
    for (const auto& r : k0) pair(r[0], r[1], r[2], r[3], r[0] != 0x3d17);
    refuse(0x3d65);
    kind(0x3d68, 1, 0x3e65);
    const u16 k1[][4] = {{0x3d72, 25, 23, 0x9bb8},   {0x3d7f, 23, 25, 0x9bb8},   {0x3d8c, 62, 70, 0xa3b8},
                         {0x3d99, 70, 62, 0xa3b8},   {0x3da6, 102, 110, 0xa81a}, {0x3db3, 110, 102, 0xa81a},
                         {0x3dc0, 114, 112, 0xaaa3}, {0x3dcd, 112, 114, 0xaaa3}, {0x3dda, 113, 105, 0xab60},
                         {0x3de7, 105, 113, 0xab60}, {0x3df4, 116, 99, 0xac5e},  {0x3e01, 99, 116, 0xac5e},
                         {0x3e0e, 142, 151, 0xb968}, {0x3e1c, 151, 142, 0xb968}, {0x3e2a, 159, 149, 0xbc71},
                         {0x3e38, 149, 159, 0xbc71}, {0x3e46, 163, 162, 0xbd73}, {0x3e54, 162, 163, 0xbd73}};
    for (const auto& r : k1) pair(r[0], r[1], r[2], r[3]);
    refuse(0x3e62);

    kind(0x3e65, 6, 0x3f87);
    m.push_back({0x3e6f, Op::CmpAx, 20, 0, 0, 0x3e7c});
    m.push_back({0x3e74, Op::CmpBx, 0, 17, 0, 0, false});
    m.push_back({0x3e77, Op::BranchZf, 0, 0, 0x9aa8});
    m.push_back({0x3e7c, Op::CmpAx, 22});
    m.push_back({0x3e7f, Op::PairRest, 0, 18, 0x9b86});
    const u16 groups6[3][2] = {{0x3e89, 0x9f39}, {0x3ebe, 0x9f85}, {0x3ef3, 0x9fcd}};
    const u16 firsts6[3][6] = {{27, 34, 39, 41, 43, 46}, {28, 30, 32, 35, 40, 45}, {29, 31, 33, 38, 42, 44}};
    for (int g = 0; g < 3; ++g) {
        const u16 at = groups6[g][0], t = groups6[g][1];
        group(at, 54, firsts6[g][0], t, g < 2 ? groups6[g + 1][0] : 0x3f28);
        for (int i = 1; i < 6; ++i) member(static_cast<u16>(at + 13 + 8 * (i - 1)), firsts6[g][i], t);
    }
    const u16 k6[][4] = {{0x3f28, 83, 76, 0x41da},  {0x3f35, 81, 76, 0x420f},  {0x3f42, 77, 76, 0x43b4},
                         {0x3f4f, 78, 76, 0x44ab},  {0x3f5c, 98, 105, 0xa8ae}, {0x3f69, 98, 106, 0xa8df},
                         {0x3f76, 126, 128, 0xb265}};
    for (const auto& r : k6) pair(r[0], r[1], r[2], r[3]);
    refuse(0x3f84);

    kind(0x3f87, 7, 0x419b);
    const u16 k7a[][4] = {{0x3f91, 36, 63, 0x9c73},   {0x3f9e, 58, 56, 0xa07e},   {0x3fab, 57, 55, 0xa383},
                          {0x3fb8, 55, 57, 0xa383},   {0x3fc5, 111, 109, 0xaa6c}, {0x3fd2, 109, 111, 0xaa6c},
                          {0x3fdf, 100, 107, 0xa952}, {0x3fec, 107, 100, 0xa952}};
    for (const auto& r : k7a) pair(r[0], r[1], r[2], r[3]);
    group(0x3ff9, 37, 64, 0xa1d4, 0x4019);
    member(0x4006, 49, 0xa1fa);
    member(0x400e, 73, 0xa28f);
    refuse(0x4016);
    group(0x4019, 64, 37, 0xa1d4, 0x4039);
    member(0x4026, 49, 0xa220);
    member(0x402e, 72, 0xa26a);
    refuse(0x4036);
    group(0x4039, 49, 37, 0xa1fa, 0x4059);
    member(0x4046, 64, 0xa220);
    member(0x404e, 71, 0xa245);
    refuse(0x4056);
    const u16 k7b[][4] = {
        {0x4059, 73, 37, 0xa28f},   {0x4066, 72, 64, 0xa26a},   {0x4073, 71, 49, 0xa245},   {0x4080, 147, 152, 0xb9f4},
        {0x408e, 152, 147, 0xb9f4}, {0x409c, 155, 150, 0xbb8d}, {0x40aa, 156, 150, 0xbb98}, {0x40b8, 157, 150, 0xbba3},
        {0x40c6, 158, 150, 0xbbae}, {0x40d4, 155, 153, 0xbbb8}, {0x40e2, 156, 153, 0xbbc2}, {0x40f0, 157, 153, 0xbbcc},
        {0x40fe, 158, 153, 0xbbd6}, {0x410c, 155, 154, 0xbbe0}, {0x411a, 156, 154, 0xbbea}, {0x4128, 157, 154, 0xbbf4},
        {0x4136, 158, 154, 0xbbfe}, {0x4144, 155, 145, 0xbc08}, {0x4152, 156, 145, 0xbc12}, {0x4160, 157, 145, 0xbc1c},
        {0x416e, 158, 145, 0xbc26}, {0x417c, 163, 162, 0xbd73}, {0x418a, 177, 175, 0x4a1d}};
    for (const auto& r : k7b) pair(r[0], r[1], r[2], r[3]);
    refuse(0x4198);
    refuse(0x419b);
    return m;
}

struct Outcome {
    Reached reached;
    u16 first_object;
};

// The model's run from the step at `at` with the registers given; `first` the stored first
// object. The head 1:3B53 (at = 0x3b53) takes AX from the slot's id and BX from `first`. With
// `stop`, the run ends on reaching the step at `stop` and its ZF there goes to `*zf_there`.
Outcome model_run(const std::vector<Step>& m, const std::map<u16, size_t>& index, u16 at, u16 ax, u16 bx, u32 zf,
                  u16 kind, u16 first, u16 sp, u16 stop = 0, u32* zf_there = nullptr) {
    Outcome o{{}, first};
    auto end = [&](u16 t) {
        o.reached = {t, ax, bx, zf, sp};
        return o;
    };
    if (at == 0x3b53) {
        bx = first;
        zf = ax == bx;
        if (zf) return end(0xe07f);
        at = 0x3b67;
    }
    if (at == stop) {
        *zf_there = zf;
        return end(stop);
    }
    if (at == 0x3b67) {
        zf = bx == 0xFFFF;
        at = zf ? 0x3b6f : 0x3d10;
        zf = 0;
    }
    for (size_t i = index.at(at); i < m.size();) {
        const Step& s = m[i];
        if (s.at == stop) {
            *zf_there = zf;
            return end(stop);
        }
        auto go = [&](u16 to) { i = index.at(to); };
        switch (s.op) {
            case Op::Kind:
                zf = kind == s.a;
                if (!zf) {
                    go(s.skip);
                    continue;
                }
                break;
            case Op::Row:
                zf = ax == s.a;
                if (zf) return end(s.target);
                break;
            case Op::Pair:
                zf = ax == s.a;
                if (zf) zf = bx == s.b;
                if (zf) return end(s.target);
                break;
            case Op::Group:
                zf = ax == s.a;
                if (!zf) {
                    go(s.skip);
                    continue;
                }
                zf = bx == s.b;
                if (zf) return end(s.target);
                break;
            case Op::Member:
                zf = bx == s.b;
                if (zf) return end(s.target);
                break;
            case Op::CmpAx:
                zf = ax == s.a;
                if (!zf && s.skip) {
                    go(s.skip);
                    continue;
                }
                break;
            case Op::CmpBx: zf = bx == s.b; break;
            case Op::BranchZf:
                if (zf) return end(s.target);
                break;
            case Op::PairRest:
                if (zf) {
                    zf = bx == s.b;
                    if (zf) return end(s.target);
                }
                break;
            case Op::Refuse: return end(0x88a0);
            case Op::StoreFirst: o.first_object = ax; return end(0xe07f);
        }
        ++i;
    }
    ADD_FAILURE() << "the model ran off its end";
    return o;
}

// Every value a row of the chain between the entries `lo` and `hi` names, and the boundary
// values that no row names but that match a row's low byte or another row's value.
std::vector<u16> chain_values(const std::vector<Step>& m, u16 lo, u16 hi) {
    std::vector<u16> v = {0, 36, 200, 0x0102, 0x0103, 0x0111, 0x0196};
    for (const Step& s : m)
        if (s.at >= lo && s.at <= hi) {
            if (s.op == Op::Pair || s.op == Op::Group || s.op == Op::Row || s.op == Op::CmpAx) v.push_back(s.a);
            if (s.op == Op::Pair || s.op == Op::Group || s.op == Op::Member || s.op == Op::CmpBx ||
                s.op == Op::PairRest)
                v.push_back(s.b);
        }
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
    return v;
}

std::vector<u16> objects() {
    std::vector<u16> v;
    for (u16 i = 0; i <= 200; ++i) v.push_back(i);
    for (u16 x : {0x0102, 0x0111, 0x0196, 0xFFE6}) v.push_back(x);
    return v;
}

class InteractionDispatch : public InteractionMachine {
protected:
    // Enters the routine at `at` as the panel's call would reach it and returns what the first
    // routine it transfers to found, and `first_object` after it.
    Outcome enter(u16 at, u16 ax, u16 bx, u32 zf, u16 kind, u16 first) {
        w16(dv::interaction_kind, kind);
        w16(dv::first_object, first);
        Neighbours::calls.clear();
        Neighbours::reached.clear();
        Neighbours::record_targets = true;
        push16(0xDE2D);
        if (at == 0x3b53) {
            w16(dv::slot_ids + 6, static_cast<u16>(ax + 26));
            BX = 3;
        } else {
            AX = ax;
            BX = bx;
        }
        cpu.zf = zf;
        rt_run(find_fn(at));
        Outcome o{};
        if (Neighbours::reached.size() != 1) {
            ADD_FAILURE() << "1:" << std::hex << at << " reached " << Neighbours::reached.size() << " routines";
            return o;
        }
        o.reached = Neighbours::reached[0];
        o.first_object = r16(dv::first_object);
        return o;
    }
    void expect_route(u16 at, u16 ax, u16 bx, u32 zf, u16 kind, u16 first) {
        const u16 sp = static_cast<u16>(SP - 2);
        const Outcome want = model_run(model, index, at, ax, bx, zf, kind, first, sp);
        const Outcome got = enter(at, ax, bx, zf, kind, first);
        if (!(want.reached == got.reached) || want.first_object != got.first_object)
            ADD_FAILURE() << "1:" << std::hex << at << " kind " << kind << " AX " << ax << " BX " << bx << " ZF " << zf
                          << " first " << first << ": reached " << got.reached << " first_object " << got.first_object
                          << ", the chain says " << want.reached << " first_object " << want.first_object;
    }
    std::vector<Step> model = chain_model();
    std::map<u16, size_t> index = [this] {
        std::map<u16, size_t> ix;
        for (size_t i = 0; i < model.size(); ++i) ix[model[i].at] = i;
        return ix;
    }();
};

// Every entry of the routine with every object (single-object chains) or every pair of the
// values the chains name (the cascade), under every kind where a kind test follows, with ZF 0
// and 1 where an entry reads it.
TEST_F(InteractionDispatch, RoutingOfEveryEntryMatchesTheChains) {
    const std::vector<u16> objs = objects();
    // The head: the first pick under every kind, then second picks with a first object stored.
    for (u16 kind = 0; kind <= 10; ++kind)
        for (u16 o : objs) expect_route(0x3b53, o, 0, 0, kind, 0xFFFF);
    const std::vector<u16> pv = chain_values(model, 0x3d10, 0x419b);
    for (u16 kind : {0, 1, 2, 6, 7, 9})
        for (u16 first : pv)
            for (u16 second : pv) expect_route(0x3b53, second, 0, 0, kind, first);
    // 1:3B67 with BX as it stands, whatever `first_object` holds.
    for (u16 kind : {1, 3})
        for (u16 bx : {0xFFFF, 5, 0}) expect_route(0x3b67, 84, bx, 1, kind, 40);

    // The values of the chain of kind k (the pairs it names and the boundary values).
    auto chain_of = [&](u16 k) {
        switch (k) {
            case 0: return chain_values(model, 0x3d10, 0x3d67);
            case 1: return chain_values(model, 0x3d68, 0x3e64);
            case 6: return chain_values(model, 0x3e65, 0x3f86);
            case 7: return chain_values(model, 0x3f87, 0x419b);
            default: return chain_values(model, 0, 0);
        }
    };
    for (const Step& s : model) {
        if (!s.entry) continue;
        const bool single = s.at < 0x3d10;
        const bool reads_zf =
            s.op == Op::BranchZf || s.op == Op::PairRest || s.op == Op::Refuse || s.op == Op::StoreFirst;
        const u16 own = s.at < 0x3d68 ? 0 : s.at < 0x3e65 ? 1 : s.at < 0x3f87 ? 6 : 7;
        for (u32 zf : {0u, 1u}) {
            if (zf && !reads_zf) continue;
            for (u16 kind = 0; kind <= 9; ++kind) {
                if (s.op != Op::Kind && kind > 0) break;  // the kind is read by kind tests alone
                if (single) {
                    for (u16 o : objs) expect_route(s.at, o, 0xFFFF, zf, kind, 0xFFFF);
                    continue;
                }
                const std::vector<u16> v = chain_of(s.op == Op::Kind ? kind : own);
                for (u16 bx : v)
                    for (u16 ax : v) expect_route(s.at, ax, bx, zf, kind, 0xFFFF);
            }
        }
    }
}

// The examples: the first pick, the same object again, the second pick.
TEST_F(InteractionDispatch, PicksOfATwoObjectCommand) {
    w16(dv::interaction_kind, 3);
    Neighbours::record_targets = true;
    click(gm_01_3b53, 4, 110);
    ASSERT_EQ(Neighbours::reached.size(), 1u);
    EXPECT_EQ(Neighbours::reached[0], (Reached{0x419e, 84, 0xFFFF, 1, handler_sp()}));

    reset();
    w16(dv::interaction_kind, 1);
    const std::vector<u8> before = get(data_lin(0), 0x10000);
    click(gm_01_3b53, 2, 40 + 26);
    ASSERT_EQ(Neighbours::reached.size(), 1u);
    EXPECT_EQ(Neighbours::reached[0], (Reached{0xe07f, 40, 0xFFFF, 0, handler_sp()}));
    EXPECT_EQ(r16(dv::first_object), 40);
    std::vector<u8> after = get(data_lin(0), 0x10000);
    after[dv::first_object] = before[dv::first_object];
    after[dv::first_object + 1] = before[dv::first_object + 1];
    after[dv::slot_ids + 4] = before[dv::slot_ids + 4];
    after[dv::slot_ids + 5] = before[dv::slot_ids + 5];
    EXPECT_TRUE(after == before) << "only first_object is written";

    Neighbours::reached.clear();
    click(gm_01_3b53, 5, 40 + 26);
    ASSERT_EQ(Neighbours::reached.size(), 1u);
    EXPECT_EQ(Neighbours::reached[0], (Reached{0xe07f, 40, 40, 1, handler_sp()}));
    EXPECT_EQ(r16(dv::first_object), 40);

    // The second pick passes 1:3D10 with the pair; under kind 1 no row names (41, 40).
    static Reached at_3d10;
    at_3d10 = {};
    rt_entry_hook = [](u32 at) {
        if (at == AT(0x3d10))
            at_3d10 = {0x3d10, static_cast<u16>(AX), static_cast<u16>(BX), cpu.zf, static_cast<u16>(SP)};
    };
    Neighbours::reached.clear();
    click(gm_01_3b53, 6, 41 + 26);
    rt_entry_hook = nullptr;
    EXPECT_EQ(at_3d10, (Reached{0x3d10, 41, 40, 0, handler_sp()}));
    ASSERT_EQ(Neighbours::reached.size(), 1u);
    EXPECT_EQ(Neighbours::reached[0].at, 0x88a0);
}

// Entry equivalence of 1:3B53: each fixture's head run passes a stretch of the routine's labels.
TEST_F(InteractionDispatch, EntriesEndAsTheHeadRun) {
    struct Fixture {
        u16 kind, first, object;
        std::vector<u16> labels;
    };
    std::vector<Fixture> fixtures = {
        {3, 0xFFFF, 2, {0x3b67, 0x3b6f, 0x3b86}},
        {2, 0xFFFF, 0, {0x3b89, 0x3c43}},
        {5, 0xFFFF, 0, {0x3c46, 0x3cbd}},
        {4, 0xFFFF, 0, {0x3cc0, 0x3cff, 0x3d02, 0x3d07}},
        {9, 0xFFFF, 40, {0x3d0a}},
        {0, 5, 6, {0x3d10, 0x3d65}},
        {1, 5, 6, {0x3d68, 0x3e62}},
        {6, 99, 54, {0x3e65, 0x3e6f, 0x3e7c, 0x3e7f, 0x3e89, 0x3ebe, 0x3ef3, 0x3f84}},
        {6, 99, 20, {0x3e77}},
        {7, 99, 37, {0x3f87, 0x3ff9, 0x4016}},
        {7, 99, 64, {0x4019, 0x4036}},
        {7, 99, 49, {0x4039, 0x4056}},
        {7, 0, 200, {0x4059, 0x4198}},
        {8, 5, 6, {0x419b}},
    };
    // The rows of each chain, in the fixture that walks past them.
    for (const Step& s : model) {
        if (!s.entry || (s.op != Op::Row && s.op != Op::Pair && s.op != Op::Member)) continue;
        Fixture* f = s.at < 0x3b89   ? &fixtures[0]
                     : s.at < 0x3c46 ? &fixtures[1]
                     : s.at < 0x3cc0 ? &fixtures[2]
                     : s.at < 0x3d0a ? &fixtures[3]
                     : s.at < 0x3d68 ? &fixtures[5]
                     : s.at < 0x3e65 ? &fixtures[6]
                     : s.at < 0x3f87 ? &fixtures[7]
                     : s.at < 0x4019 ? &fixtures[9]
                     : s.at < 0x4039 ? &fixtures[10]
                     : s.at < 0x4059 ? &fixtures[11]
                                     : &fixtures[12];
        f->labels.push_back(s.at);
    }
    // Each entry's place, from the model: the routine pushes nothing and changes no register on
    // its way; the entry takes AX (the object picked) and BX (0xFFFF, or the first object of a
    // pair), and ZF where a branch reads it, and ends in the jump the chains give for them, or in
    // the store of the first object.
    std::deque<std::string> texts;
    auto place = [&](const Fixture& f, u16 l) {
        u32 zf = 0;
        model_run(model, index, 0x3b53, f.object, 0, 0, f.kind, f.first, 0, l, &zf);
        const auto step = index.find(l);
        const Op op = step == index.end() ? Op::Kind : model[step->second].op;
        const bool reads_zf = op == Op::BranchZf || op == Op::PairRest;
        char buf[64];
        std::snprintf(buf, sizeof buf, reads_zf ? "AX=%04x BX=%04x ZF=%u" : "AX=%04x BX=%04x", f.object, f.first,
                      static_cast<unsigned>(zf));
        const char* takes = texts.emplace_back(buf).c_str();
        const Outcome o = model_run(model, index, l, f.object, f.first, zf, f.kind, f.first, 0);
        if (o.first_object != f.first)
            std::snprintf(buf, sizeof buf, "store ds:%04x word", dv::first_object);
        else
            std::snprintf(buf, sizeof buf, "call %04x", o.reached.at);
        return Place{0, takes, "none", texts.emplace_back(buf).c_str()};
    };
    std::set<u16> covered;
    for (const Fixture& f : fixtures) {
        EntryEquivalence eq(
            [&] {
                reset();
                w16(dv::interaction_kind, f.kind);
                w16(dv::first_object, f.first);
                w16(dv::slot_ids + 6, static_cast<u16>(f.object + 26));
                cpu.r[R_BX] = 3;
            },
            [&] { call(gm_01_3b53, 0xDE2D); });
        std::vector<EntryCase> cases;
        for (u16 l : f.labels) cases.push_back({l, find_fn(l), 1, nullptr, place(f, l)});
        eq.check(cases);
        covered.insert(f.labels.begin(), f.labels.end());
    }
    for (int i = 0; i < gm_nfuncs; ++i) {
        const u16 at = static_cast<u16>(gm_functab[i].addr);
        if (at > 0x3b53 && at <= 0x419b) {
            EXPECT_TRUE(covered.count(at)) << "entry 1:" << std::hex << at << " unchecked";
        }
    }
    EXPECT_EQ(covered.size() + 1, 159u) << "the entries of 1:3B53 to 1:419D";
}

// ---- the reaction 1:989E ----

class Reaction989e : public InteractionMachine {
protected:
    void prepare(u8 bank, u8 frame, const std::vector<u16>& items) {
        reset();
        w8(dv::player_bank, bank);
        w8(dv::record(1) + 1, frame);
        set_inventory(items);
        w16(dv::score, 100);
        for (int c = 0; c < 3; ++c) set_channel(1, c, {0x1111, 7, 7, 7});
        w16(dv::interaction_kind, 0);
    }
    // The pair (first, second) picked under kind 0.
    void pick(u16 first, u16 second) {
        w16(dv::first_object, first);
        click(gm_01_3b53, 1, static_cast<u16>(second + 26));
    }
};

TEST_F(Reaction989e, MovesItemOneToTheEndAndScores) {
    for (auto [first, second] : {std::pair<u16, u16>{1, 0}, {0, 1}}) {
        prepare(0, 5, {1, 5, 7});
        pick(first, second);
        EXPECT_EQ(inventory(), (std::vector<u16>{5, 7, 1, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}));
        EXPECT_EQ(r16(dv::score), 105);
        EXPECT_EQ(r8(0x3622), 0);
        EXPECT_EQ(channel(11, 0), (Channel{0x1A2E, 0, 3, 1}));
        // Frame 5: the accept response resets the channels, then the index bytes become 3.
        EXPECT_EQ(channel(1, 0), (Channel{0x99CB, 3, 1, 2}));
        EXPECT_EQ(channel(1, 1), (Channel{0x99E8, 3, 1, 2}));
        EXPECT_EQ(channel(1, 2), (Channel{0x99FE, 3, 1, 2}));
        EXPECT_EQ(cpu.cf, 1u);
        ASSERT_FALSE(Neighbours::reached.empty());
        EXPECT_EQ(Neighbours::reached.back().at, 0x886b);
    }
    // Frame 0: the accept response is the end; the index bytes stay as it left them.
    prepare(0, 0, {1, 5, 7});
    pick(1, 0);
    EXPECT_EQ(channel(1, 0), (Channel{0x99CB, 0, 1, 2}));
    EXPECT_EQ(cpu.cf, 1u);
    // A full inventory without item 1: the list stays, the rest runs.
    const std::vector<u16> full = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    prepare(0, 5, full);
    pick(1, 0);
    EXPECT_EQ(inventory(), full);
    EXPECT_EQ(r16(dv::score), 105);
}

TEST_F(Reaction989e, RefusedWithAnotherPlayerBank) {
    prepare(3, 5, {1, 5, 7});
    w8(0x3622, 9);
    const std::vector<u8> before = get(data_lin(0x2C0A), 0x3510 - 0x2C0A);
    pick(1, 0);
    ASSERT_FALSE(Neighbours::reached.empty());
    EXPECT_EQ(Neighbours::reached.back().at, 0x88a0);
    EXPECT_EQ(Neighbours::reached.back().zf, 0u);
    EXPECT_EQ(inventory()[0], 1);
    EXPECT_EQ(r16(dv::score), 100);
    EXPECT_EQ(r8(0x3622), 9);
    std::vector<u8> after = get(data_lin(0x2C0A), 0x3510 - 0x2C0A);
    for (int i = 0; i < 33; ++i) after[static_cast<size_t>(i)] = before[static_cast<size_t>(i)];  // the pointer
    EXPECT_TRUE(after == before) << "no record changes";
}

TEST_F(Reaction989e, EntryEndsAsTheHeadRun) {
    EntryEquivalence eq([&] { prepare(0, 5, {1, 5, 7}); }, [&] { pick(1, 0); });
    // The chain's tail jumps keep the panel's frame: the entry is the accept call itself, a near
    // call (its return offset pushed), where a frame of 0 tail-jumps to the same reply.
    eq.check({{0x98ec, gm_01_98ec, 1, nullptr, Place{0, "none", "none", "push=98ef, call 886b"}}});
}

}  // namespace
