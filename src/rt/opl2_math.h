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
#include <cstring>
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

// 2^(j / 256) for j = 0 to 255 as a double and the rest of its value: a step of 2^(1/256) (its
// series in double-double) at a time, so every entry is good to far below a double's last bit.
// Worked out by the compiler, the same on every build.
// And 10^(-j / 160) for j = 0 to 768, the gain of j / 8 dB, likewise from 10^(-1 / 160).
constexpr int GAIN_STEPS = 8;  // table entries per dB
constexpr int GAIN_TOP = 96 * GAIN_STEPS;
struct Tables {
    Exact pow2[256];
    Exact gain[GAIN_TOP + 1];
};
constexpr Tables make_tables() {
    Tables t{};
    const Exact x = dd_div(Exact{LN2, LN2_LO}, 256);
    Exact e1 = {1, 0}, term = {1, 0};
    for (int k = 1; k < 12; ++k) {
        term = dd_div(dd_mul(term, x), k);
        e1 = dd_add(e1, term);
    }
    t.pow2[0] = {1, 0};
    for (int j = 1; j < 256; ++j) t.pow2[j] = dd_mul(t.pow2[j - 1], e1);
    // 10^(-1/160) = e^y for y = -log2(10) / 20 * ln 2 / 8.
    const Exact y = dd_div(dd_mul(Exact{DB_TO_LOG2, DB_TO_LOG2_LO}, Exact{LN2, LN2_LO}), GAIN_STEPS);
    Exact g1 = {1, 0};
    term = {1, 0};
    for (int k = 1; k < 12; ++k) {
        term = dd_div(dd_mul(term, y), k);
        g1 = dd_add(g1, term);
    }
    t.gain[0] = {1, 0};
    for (int j = 1; j <= GAIN_TOP; ++j) t.gain[j] = dd_mul(t.gain[j - 1], g1);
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
using v8d = double __attribute__((vector_size(64)));
using v8u = std::uint64_t __attribute__((vector_size(64)));

// Only what is used is instantiated: a build that never uses the vectors (the tests of the
// scalar functions) meets none of them.
template <class D>
using BitsOf =
    std::conditional_t<std::is_same_v<D, double>, std::uint64_t, std::conditional_t<std::is_same_v<D, v4d>, v4u, v8u>>;
template <class D>
constexpr int lanes_of = sizeof(D) / sizeof(double);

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
        return reinterpret_cast<BitsOf<D>>(x);
    }
}
template <class D>
[[gnu::always_inline]] inline D from_bits(BitsOf<D> u) {
    if constexpr (std::is_same_v<D, double>) {
        return std::bit_cast<double>(u);
    } else {
        return reinterpret_cast<D>(u);
    }
}
// All ones where the condition holds (a double's comparison gives a bool, a vector's a mask).
template <class C>
[[gnu::always_inline]] inline auto mask(C c) {
    if constexpr (std::is_same_v<C, bool>) {
        return c ? ~std::uint64_t{0} : std::uint64_t{0};
    } else if constexpr (sizeof(C) == 32) {
        return reinterpret_cast<v4u>(c);
    } else {
        return reinterpret_cast<v8u>(c);
    }
}
// One entry of a table of pairs per lane: its first and its second double.
template <class D, class T>
[[gnu::always_inline]] inline void gather_pairs(const T* tab, BitsOf<D> j, D& hi, D& lo) {
    if constexpr (std::is_same_v<D, double>) {
        hi = tab[j].hi, lo = tab[j].lo;
    } else if constexpr (std::is_same_v<D, v4d>) {
        // The pairs go through plain arrays: clang takes no address of a vector's element.
        double a[8];
        for (int i = 0; i < 4; ++i) std::memcpy(&a[2 * i], &tab[j[i]], 16);
        v4d pair01, pair23;
        std::memcpy(&pair01, &a[0], 32);
        std::memcpy(&pair23, &a[4], 32);
        hi = __builtin_shufflevector(pair01, pair23, 0, 2, 4, 6);
        lo = __builtin_shufflevector(pair01, pair23, 1, 3, 5, 7);
    } else {
        double a[16];
        for (int i = 0; i < 8; ++i) std::memcpy(&a[2 * i], &tab[j[i]], 16);
        v8d p0, p1;
        std::memcpy(&p0, &a[0], 64);
        std::memcpy(&p1, &a[8], 64);
        hi = __builtin_shufflevector(p0, p1, 0, 2, 4, 6, 8, 10, 12, 14);
        lo = __builtin_shufflevector(p0, p1, 1, 3, 5, 7, 9, 11, 13, 15);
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
template <class D>
[[gnu::always_inline]] inline Exact2<D> exact_product_of(D a, double b);

// sin and cos of x + xl for |x| <= pi/4 (a little more is fine), xl a tail far below x's last
// bit: Taylor series to x^17 and x^18, whose remainders are far below the last bit there.
template <class D>
[[gnu::always_inline]] inline D sin_kernel(D x, D xl) {
    const D z = x * x;
    const D p =
        -1.0 / 6.0 +
        z * (1.0 / 120.0 +
             z * (-1.0 / 5040.0 +
                  z * (1.0 / 362880.0 +
                       z * (-1.0 / 39916800.0 +
                            z * (1.0 / 6227020800.0 + z * (-1.0 / 1307674368000.0 + z * (1.0 / 355687428096000.0)))))));
    return x + (x * z * p + xl * (1.0 - 0.5 * z));
}

template <class D>
[[gnu::always_inline]] inline D cos_kernel(D x, D xl) {
    const D z = x * x;
    const D p =
        1.0 / 24.0 +
        z * (-1.0 / 720.0 +
             z * (1.0 / 40320.0 +
                  z * (-1.0 / 3628800.0 +
                       z * (1.0 / 479001600.0 + z * (-1.0 / 87178291200.0 + z * (1.0 / 20922789888000.0 +
                                                                                 z * (-1.0 / 6402373705728000.0)))))));
    // 1 - z/2 + z^2 p, with the rounding error of 1 - z/2 added back.
    const D hz = 0.5 * z;
    const D w = 1.0 - hz;
    return w + (((1.0 - w) - hz) + (z * z * p - x * xl));
}

// sin(2 pi p) (quarter 0) or cos(2 pi p) (quarter 1) for |p| < 2^48. The quarter turns are taken
// off p exactly (p - k/4 needs no rounding when |p - k/4| <= 1/8), so only the last eighth of a
// turn goes through the series; both series are worked out and the quarter picks one.
template <class D>
[[gnu::always_inline]] inline D sin_cos_turn(D p, int quarter) {
    const D k = floor_of(p * 4.0 + 0.5);
    const D r = p - k * 0.25;
    const Exact2<D> x = exact_product_of(r, PI2);
    const D xl = x.lo + r * PI2_LO;
    const D s = sin_kernel(x.hi, xl), c = cos_kernel(x.hi, xl);
    // sin(2 pi (k/4 + r)) by the quarter q: sin r, cos r, -sin r, -cos r.
    const BitsOf<D> q = integer_of(k) + static_cast<std::uint64_t>(quarter);
    const BitsOf<D> odd = mask((q & 1) != 0);
    const BitsOf<D> w = (bits(c) & odd) | (bits(s) & ~odd);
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
    D e_hi, e_lo;
    gather_pairs(TABLES.pow2, j, e_hi, e_lo);
    const D m = e_hi + (e_lo + e_hi * q);
    // 2^(n >> 8): n's whole 256ths, shifted arithmetically (floor) and put into the exponent.
    const BitsOf<D> e = ((ni + (BitsOf<D>{} + (std::uint64_t{1} << 62))) >> 8) - ((std::uint64_t{1} << 62) >> 8);
    return m * from_bits<D>((e + 1023) << 52);
}

// The gain of an attenuation of a dB, 0 <= a <= 96: 10^(-a/20), the table's gain of the 8th of a
// dB j / 8 just below a times e^t - 1 from its series for the rest u (exact, below 1/8 dB):
// t = u * -ln(10) / 20, |t| < 0.0144.
constexpr double DB_TO_LN = -0.11512925464970229;  // -ln(10) / 20
template <class D>
[[gnu::always_inline]] inline D db_gain_of(D a) {
    const D t8 = a * GAIN_STEPS;
    const D jd = floor_of(t8);
    const D t = (t8 - jd) * (1.0 / GAIN_STEPS) * DB_TO_LN;
    const D q =
        t *
        (1.0 + t * (1.0 / 2 + t * (1.0 / 6 + t * (1.0 / 24 + t * (1.0 / 120 + t * (1.0 / 720 + t * (1.0 / 5040)))))));
    const BitsOf<D> j = integer_of(jd);
    D g_hi, g_lo;
    gather_pairs(TABLES.gain, j, g_hi, g_lo);
    return g_hi + (g_lo + g_hi * q);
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
[[gnu::always_inline]]  // Above 96 dB the gain of 96 dB.
inline double
db_gain(double a) {
    return db_gain_of(a < 96 ? a : 96.0);
}

}  // namespace opl2_math
