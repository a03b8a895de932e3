// The sine and power functions the OPL2 synthesiser computes with.
//
// The C libraries of Linux and Windows round sin, cos and pow differently in the last bit now and
// then, and the synthesiser's feedback loops turn such a bit into different samples after a while.
// These functions use only IEEE double additions, multiplications and exact scalings, and tables
// the compiler works out in double-double the same way, so every build computes the same doubles
// and a recording made on Windows equals one made natively. They are within one unit in the last
// place of the true value over the ranges the synthesiser uses.
#pragma once

#include <bit>
#include <cstdint>
#include <type_traits>

namespace opl2_math {

// Constants as a double and the rest of their value.
constexpr double PI2 = 6.283185307179586;  // 2 pi
constexpr double PI2_LO = 2.4492935982947064e-16;
constexpr double LN2 = 0.6931471805599453;
constexpr double LN2_LO = 2.3190468138462996e-17;
// 10^(-a/20) = 2^(a * DB_TO_LOG2): decibels of attenuation to a power of two.
constexpr double DB_TO_LOG2 = -0.16609640474436813;  // -log2(10) / 20
constexpr double DB_TO_LOG2_LO = 8.345257784509387e-18;

// a * b as hi + lo without rounding (Dekker's product; no fused multiply-add needed).
struct Exact {
    double hi, lo;
};
template <class D>
struct Exact2 {
    D hi, lo;
};
constexpr Exact exact_product(double a, double b) {
    constexpr double SPLIT = 134217729.0;  // 2^27 + 1
    const double p = a * b;
    const double ca = SPLIT * a, ah = ca - (ca - a), al = a - ah;
    const double cb = SPLIT * b, bh = cb - (cb - b), bl = b - bh;
    return {p, ((ah * bh - p) + ah * bl + al * bh) + al * bl};
}

// floor for |x| < 2^62, exact.
constexpr double floor_small(double x) {
    const double t = static_cast<double>(static_cast<std::int64_t>(x));
    return t > x ? t - 1.0 : t;
}

// ---- double-double arithmetic for the tables below (compile time only) ----

constexpr Exact quick_two_sum(double a, double b) {
    const double s = a + b;
    return {s, b - (s - a)};
}
constexpr Exact two_sum(double a, double b) {
    const double s = a + b, bb = s - a;
    return {s, (a - (s - bb)) + (b - bb)};
}
constexpr Exact dd_product(double a, double b) {
    constexpr double SPLIT = 134217729.0;
    const double p = a * b;
    const double ca = SPLIT * a, ah = ca - (ca - a), al = a - ah;
    const double cb = SPLIT * b, bh = cb - (cb - b), bl = b - bh;
    return {p, ((ah * bh - p) + ah * bl + al * bh) + al * bl};
}
constexpr Exact dd_add(Exact x, Exact y) {
    Exact s = two_sum(x.hi, y.hi);
    return quick_two_sum(s.hi, s.lo + (x.lo + y.lo));
}
constexpr Exact dd_mul(Exact x, Exact y) {
    Exact p = dd_product(x.hi, y.hi);
    return quick_two_sum(p.hi, p.lo + (x.hi * y.lo + x.lo * y.hi));
}
constexpr Exact dd_div(Exact x, double d) {
    const double q = x.hi / d;
    const Exact p = dd_product(q, d);
    return quick_two_sum(q, ((x.hi - p.hi) - p.lo + x.lo) / d);
}
constexpr Exact dd_neg(Exact x) { return {-x.hi, -x.lo}; }

// sin and cos of 2 pi j / TRIG_N for j = 0 to TRIG_N / 8, and 2^(j / 256) for j = 0 to 255, each
// as a double and the rest of its value: a step of sin(2 pi / TRIG_N), cos(...) or 2^(1/256)
// (their series in double-double) at a time, so every entry is good to far below a double's
// last bit. Worked out by the compiler, the same on every build.
constexpr int TRIG_N = 2048;
struct SinCos {
    Exact s, c;
};
struct Tables {
    SinCos trig[TRIG_N / 8 + 1];
    Exact pow2[256];
};
constexpr Tables make_tables() {
    Tables t{};
    const Exact theta = dd_div(Exact{PI2, PI2_LO}, TRIG_N);
    Exact s1 = theta, c1 = {1, 0}, term = theta;
    const Exact theta2 = dd_mul(theta, theta);
    for (int k = 1; k < 10; ++k) {  // theta^(2k+1) / (2k+1)! and theta^(2k) / (2k)!
        term = dd_neg(dd_div(dd_mul(term, theta2), 2.0 * k * (2 * k + 1)));
        s1 = dd_add(s1, term);
    }
    term = {1, 0};
    for (int k = 1; k < 10; ++k) {
        term = dd_neg(dd_div(dd_mul(term, theta2), (2.0 * k - 1) * (2 * k)));
        c1 = dd_add(c1, term);
    }
    t.trig[0] = {{0, 0}, {1, 0}};
    for (int j = 1; j <= TRIG_N / 8; ++j) {
        const SinCos& p = t.trig[j - 1];
        t.trig[j] = {dd_add(dd_mul(p.s, c1), dd_mul(p.c, s1)), dd_add(dd_mul(p.c, c1), dd_neg(dd_mul(p.s, s1)))};
    }
    const Exact x = dd_div(Exact{LN2, LN2_LO}, 256);
    Exact e1 = {1, 0};
    term = {1, 0};
    for (int k = 1; k < 12; ++k) {
        term = dd_div(dd_mul(term, x), k);
        e1 = dd_add(e1, term);
    }
    t.pow2[0] = {1, 0};
    for (int j = 1; j < 256; ++j) t.pow2[j] = dd_mul(t.pow2[j - 1], e1);
    return t;
}
inline constexpr Tables TABLES = make_tables();

// ---- one double or four at a time ----
//
// The functions below are written once for a double and for a vector of four (the synthesiser
// works out four slots at a time): the same operations in the same order on every lane, so a
// lane of the vector holds exactly the double the scalar form gives. Rounding to an integer adds
// and takes off 1.5 * 2^52; comparisons and choices are bit masks.

using v4d = double __attribute__((vector_size(32)));
using v4u = std::uint64_t __attribute__((vector_size(32)));

// Only what is used is instantiated: a build that never uses the vectors (the tests of the
// scalar functions) meets none of them.
template <class D>
using BitsOf = std::conditional_t<std::is_same_v<D, double>, std::uint64_t, v4u>;

template <class D>
[[gnu::always_inline]] inline D splat(double x) {
    if constexpr (std::is_same_v<D, double>) {
        return x;
    } else {
        return D{} + x;
    }
}
template <class D>
[[gnu::always_inline]] inline BitsOf<D> bits(D x) {
    if constexpr (std::is_same_v<D, double>) {
        return std::bit_cast<std::uint64_t>(x);
    } else {
        return reinterpret_cast<v4u>(x);
    }
}
template <class D>
[[gnu::always_inline]] inline D from_bits(BitsOf<D> u) {
    if constexpr (std::is_same_v<D, double>) {
        return std::bit_cast<double>(u);
    } else {
        return reinterpret_cast<v4d>(u);
    }
}
// All ones where the condition holds (a double's comparison gives a bool, a vector's a mask).
template <class C>
[[gnu::always_inline]] inline auto mask(C c) {
    if constexpr (std::is_same_v<C, bool>) {
        return c ? ~std::uint64_t{0} : std::uint64_t{0};
    } else {
        return reinterpret_cast<v4u>(c);
    }
}

constexpr double MAGIC = 6755399441055744.0;  // 1.5 * 2^52
constexpr std::uint64_t MAGIC_BITS = 0x4338000000000000;
constexpr std::uint64_t SIGN = std::uint64_t{1} << 63;

// floor(x) for |x| < 2^51, exact: x rounded to an integer, less 1 where that lies above x.
template <class D>
[[gnu::always_inline]] inline D floor_of(D x) {
    const D n = (x + MAGIC) - MAGIC;
    return n - from_bits<D>(mask(n > x) & bits(splat<D>(1.0)));
}
// The integer value of a whole number n, |n| < 2^51, as a 64-bit two's complement integer.
template <class D>
[[gnu::always_inline]] inline BitsOf<D> integer_of(D n) {
    return bits(n + MAGIC) - MAGIC_BITS;
}
// One field of a table entry per lane.
template <class T, class F>
[[gnu::always_inline]] inline double gather(const T* tab, std::uint64_t i, F field) {
    return field(tab[i]);
}
template <class T, class F>
[[gnu::always_inline]] inline v4d gather(const T* tab, v4u i, F field) {
    return v4d{field(tab[i[0]]), field(tab[i[1]]), field(tab[i[2]]), field(tab[i[3]])};
}

template <class D>
[[gnu::always_inline]] inline Exact2<D> exact_product_of(D a, double b);

// sin(2 pi p) (quarter 0) or cos(2 pi p) (quarter 1) for |p| < 2^48. The quarter turns are taken
// off p exactly (r = p - k/4, |r| <= 1/8), |r| is split into the nearest table entry below it,
// j / TRIG_N, and the rest u (exact), and sin and cos of 2 pi u (below 2 pi 4 / TRIG_N) come from
// their series. Near the sine's zero (j < 4) the series alone gives it, so that nothing cancels.
template <class D>
[[gnu::always_inline]] inline D sin_cos_turn(D p, int quarter) {
    const D k = floor_of(p * 4.0 + 0.5);
    const D r = p - k * 0.25;
    const BitsOf<D> r_sign = bits(r) & SIGN;
    const D a = from_bits<D>(bits(r) & ~SIGN);  // |r|
    const D t = a * TRIG_N;
    D jd = floor_of(t);
    jd = from_bits<D>(bits(jd) & mask(jd >= 4.0));  // 0 below 4
    const D u = (t - jd) * (1.0 / TRIG_N);
    const Exact2<D> b = exact_product_of(u, PI2);
    const D bl = b.lo + u * PI2_LO;
    const D z = b.hi * b.hi;
    const D sb = b.hi + (b.hi * z * (-1.0 / 6.0 + z * (1.0 / 120.0 + z * (-1.0 / 5040.0))) + bl);
    const D cm1 = z * (-0.5 + z * (1.0 / 24.0 + z * (-1.0 / 720.0)));  // cos - 1
    const BitsOf<D> j = integer_of(jd);
    const SinCos* tab = TABLES.trig;
    const D s_hi = gather(tab, j, [](const SinCos& e) { return e.s.hi; });
    const D s_lo = gather(tab, j, [](const SinCos& e) { return e.s.lo; });
    const D c_hi = gather(tab, j, [](const SinCos& e) { return e.c.hi; });
    const D c_lo = gather(tab, j, [](const SinCos& e) { return e.c.lo; });
    const D sin_a = s_hi + (s_lo + (c_hi * sb + (s_hi * cm1 + c_lo * sb)));
    const D cos_a = c_hi + (c_lo + (c_hi * cm1 - (s_hi * sb + s_lo * sb)));
    // sin(2 pi (k/4 + r)) by the quarter q: sin r, cos r, -sin r, -cos r.
    const BitsOf<D> q = integer_of(k) + static_cast<std::uint64_t>(quarter);
    const BitsOf<D> odd = mask((q & 1) != 0);
    const BitsOf<D> w = (bits(cos_a) & odd) | ((bits(sin_a) ^ r_sign) & ~odd);
    return from_bits<D>(w ^ ((q & 2) << 62));
}

// 2^(y + yl) for -1000 < y < 1000, yl a tail far below y's last bit: 2^e exactly times the
// table's 2^(j / 256) for the nearest 256th n / 256 = e + j / 256 of y, times 2^f for the rest
// f (|f| <= 1/512, y - n / 256 taken off exactly) from its series.
template <class D>
[[gnu::always_inline]] inline D exp2_of(D y, D yl) {
    const D t = y * 256;
    const D n = floor_of(t + 0.5);
    const D x = ((t - n) * (1.0 / 256) + yl) * LN2;
    const D q = x * (1.0 + x * (1.0 / 2 + x * (1.0 / 6 + x * (1.0 / 24 + x * (1.0 / 120)))));  // 2^f - 1
    const BitsOf<D> ni = integer_of(n);
    const BitsOf<D> j = ni & 255;
    const D e_hi = gather(TABLES.pow2, j, [](const Exact& e) { return e.hi; });
    const D e_lo = gather(TABLES.pow2, j, [](const Exact& e) { return e.lo; });
    const D m = e_hi + (e_lo + e_hi * q);
    // 2^(n >> 8): n's whole 256ths, shifted arithmetically (floor) and put into the exponent.
    const BitsOf<D> e = ((ni + (BitsOf<D>{} + (std::uint64_t{1} << 62))) >> 8) - ((std::uint64_t{1} << 62) >> 8);
    return m * from_bits<D>((e + 1023) << 52);
}

// The gain of an attenuation of a dB: 10^(-a/20) = 2^y for y = a * -log2(10) / 20, worked out
// as y and its tail, exactly.
template <class D>
[[gnu::always_inline]] inline D db_gain_of(D a) {
    const Exact2<D> y = exact_product_of(a, DB_TO_LOG2);
    return exp2_of(y.hi, y.lo + a * DB_TO_LOG2_LO);
}

template <class D>
[[gnu::always_inline]] inline Exact2<D> exact_product_of(D a, double b) {
    constexpr double SPLIT = 134217729.0;  // 2^27 + 1
    const D p = a * b;
    const D ca = SPLIT * a, ah = ca - (ca - a), al = a - ah;
    const double cb = SPLIT * b, bh = cb - (cb - b), bl = b - bh;
    return {p, ((ah * bh - p) + ah * bl + al * bh) + al * bl};
}

[[gnu::always_inline]] inline double sin2pi(double p) { return sin_cos_turn(p, 0); }
[[gnu::always_inline]] inline double cos2pi(double p) { return sin_cos_turn(p, 1); }
[[gnu::always_inline]] inline double exp2(double y, double yl = 0.0) { return exp2_of(y, yl); }
[[gnu::always_inline]] inline double db_gain(double a) { return db_gain_of(a); }

}  // namespace opl2_math
