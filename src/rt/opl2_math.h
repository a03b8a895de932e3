// The sine and power functions the OPL2 synthesiser computes with.
//
// The C libraries of Linux and Windows round sin, cos and pow differently in the last bit now and
// then, and the synthesiser's feedback loops turn such a bit into different samples after a while.
// These functions use only IEEE double additions, multiplications and exact scalings, so every
// build computes the same doubles and a recording made on Windows equals one made natively. They
// are accurate to within about one unit in the last place over the ranges the synthesiser uses.
#pragma once

#include <bit>
#include <cstdint>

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
inline Exact exact_product(double a, double b) {
    constexpr double SPLIT = 134217729.0;  // 2^27 + 1
    const double p = a * b;
    const double ca = SPLIT * a, ah = ca - (ca - a), al = a - ah;
    const double cb = SPLIT * b, bh = cb - (cb - b), bl = b - bh;
    return {p, ((ah * bh - p) + ah * bl + al * bh) + al * bl};
}

// floor for |x| < 2^62, exact.
inline double floor_small(double x) {
    const double t = static_cast<double>(static_cast<std::int64_t>(x));
    return t > x ? t - 1.0 : t;
}

// sin and cos of x + xl for |x| <= pi/4 (a little more is fine), xl a tail far below x's last
// bit: Taylor series to x^17 and x^18, whose remainders are far below the last bit there.
inline double sin_kernel(double x, double xl) {
    const double z = x * x;
    const double p =
        -1.0 / 6.0 +
        z * (1.0 / 120.0 +
             z * (-1.0 / 5040.0 +
                  z * (1.0 / 362880.0 +
                       z * (-1.0 / 39916800.0 +
                            z * (1.0 / 6227020800.0 + z * (-1.0 / 1307674368000.0 + z * (1.0 / 355687428096000.0)))))));
    return x + (x * z * p + xl * (1.0 - 0.5 * z));
}

inline double cos_kernel(double x, double xl) {
    const double z = x * x;
    const double p =
        1.0 / 24.0 +
        z * (-1.0 / 720.0 +
             z * (1.0 / 40320.0 +
                  z * (-1.0 / 3628800.0 +
                       z * (1.0 / 479001600.0 + z * (-1.0 / 87178291200.0 + z * (1.0 / 20922789888000.0 +
                                                                                 z * (-1.0 / 6402373705728000.0)))))));
    // 1 - z/2 + z^2 p, with the rounding error of 1 - z/2 added back.
    const double hz = 0.5 * z;
    const double w = 1.0 - hz;
    return w + (((1.0 - w) - hz) + (z * z * p - x * xl));
}

// sin(2 pi p) for |p| < 2^50. The quarter turns are taken off p exactly (p - k/4 needs no rounding
// when |p - k/4| <= 1/8), so only the last eighth of a turn goes through the series.
inline double sin2pi(double p) {
    const double k = floor_small(p * 4.0 + 0.5);
    const double r = p - k * 0.25;
    const Exact x = exact_product(r, PI2);
    const double xl = x.lo + r * PI2_LO;
    switch (static_cast<std::int64_t>(k) & 3) {
        case 0: return sin_kernel(x.hi, xl);
        case 1: return cos_kernel(x.hi, xl);
        case 2: return -sin_kernel(x.hi, xl);
        default: return -cos_kernel(x.hi, xl);
    }
}

// cos(2 pi p): a quarter turn ahead of the sine.
inline double cos2pi(double p) {
    const double k = floor_small(p * 4.0 + 0.5);
    const double r = p - k * 0.25;
    const Exact x = exact_product(r, PI2);
    const double xl = x.lo + r * PI2_LO;
    switch (static_cast<std::int64_t>(k) & 3) {
        case 0: return cos_kernel(x.hi, xl);
        case 1: return -sin_kernel(x.hi, xl);
        case 2: return -cos_kernel(x.hi, xl);
        default: return sin_kernel(x.hi, xl);
    }
}

// 2^(y + yl) for -1000 < y < 1000, yl a tail far below y's last bit: 2^n exactly for the nearest
// integer n, times e^t, t = (y - n + yl) ln 2 (|y - n| <= 1/2, taken off exactly), carried as a
// product t + tl without its rounding error. e^(t + tl) = (1 + t + t^2 q(t)) (1 + tl) by the
// series to t^13; the sum 1 + t keeps its rounding error too, so that the result has one rounding
// of its own and stays within one unit in the last place.
inline double exp2(double y, double yl = 0.0) {
    const double n = floor_small(y + 0.5);
    const double f = y - n;
    const Exact tx = exact_product(f, LN2);
    const double t = tx.hi, tl = tx.lo + (f * LN2_LO + yl * LN2);
    // q(t) = 1/2 + t/6 + t^2/24 + ... + t^11/13!
    const double q =
        1.0 / 2.0 +
        t * (1.0 / 6.0 +
             t * (1.0 / 24.0 +
                  t * (1.0 / 120.0 +
                       t * (1.0 / 720.0 +
                            t * (1.0 / 5040.0 +
                                 t * (1.0 / 40320.0 +
                                      t * (1.0 / 362880.0 +
                                           t * (1.0 / 3628800.0 +
                                                t * (1.0 / 39916800.0 +
                                                     t * (1.0 / 479001600.0 + t * (1.0 / 6227020800.0)))))))))));
    const double s = 1.0 + t;
    const double s_err = (1.0 - s) + t;  // exact: |t| < 1
    const double p = t * t * q;
    // The tail tl (tens of units of t's last place when y carries a tail) counts with e^t.
    const double e = s + (s_err + (p + tl * (1.0 + t + p)));
    const std::uint64_t bits = static_cast<std::uint64_t>(static_cast<std::int64_t>(n) + 1023) << 52;
    return e * std::bit_cast<double>(bits);
}

// The gain of an attenuation of a dB: 10^(-a/20).
inline double db_gain(double a) {
    const Exact y = exact_product(a, DB_TO_LOG2);
    return exp2(y.hi, y.lo + a * DB_TO_LOG2_LO);
}

}  // namespace opl2_math
