// The software extended type, its tangent and the guard's exact pixels against MPFR, an
// independent computation at any precision: the constructed cases' answers, and dense sets.
// Built natively only: the cross-built tests have no MPFR and check the cases' table alone.
#include <gtest/gtest.h>

#include <cstdint>  // before mpfr.h, which declares its intmax_t functions only after it

#include <mpfr.h>

#include <cmath>
#include <iomanip>
#include <random>
#include <sstream>
#include <string>

#include "plot/exact/extended.h"
#include "plot/exact/pixels.h"
#include "plot/formulas.h"
#include "plot/pixels.h"
#include "tests/unit/extended_cases.h"

using plot::exact::Extended;

namespace {

// An MPFR number of a given precision, freed at the end of its scope.
class Mp {
public:
    explicit Mp(mpfr_prec_t bits) { mpfr_init2(m_value, bits); }
    explicit Mp(const Extended& e) : Mp(64) {
        mpfr_set_uj(m_value, e.mantissa(), MPFR_RNDN);
        mpfr_mul_2si(m_value, m_value, e.exponent() - 63, MPFR_RNDN);
        if (e.negative())
            mpfr_neg(m_value, m_value, MPFR_RNDN);
    }
    Mp(const Mp&) = delete;
    Mp& operator=(const Mp&) = delete;
    ~Mp() { mpfr_clear(m_value); }
    mpfr_ptr get() { return m_value; }
    operator mpfr_ptr() { return m_value; }  // NOLINT(google-explicit-constructor): reads as MPFR's own type

private:
    mpfr_t m_value;
};

// v rounded to 64 bits, ties to even, as an Extended.
Extended extended_of(mpfr_ptr v) {
    if (mpfr_zero_p(v))
        return {};
    Mp m(64);
    mpfr_set(m, v, MPFR_RNDN);
    mpfr_exp_t const e = mpfr_get_exp(m);  // m = f 2^e, 1/2 <= |f| < 1
    bool const negative = mpfr_sgn(m.get()) < 0;
    mpfr_abs(m, m, MPFR_RNDN);
    mpfr_mul_2si(m, m, 64 - e, MPFR_RNDN);
    return Extended::from_bits(negative, mpfr_get_uj(m, MPFR_RNDN), static_cast<int>(e) - 1);
}

// An Extended as a table entry, for a failure message that says the right answer.
std::string bits_of(const Extended& e) {
    std::ostringstream s;
    plot::exact::PrintTo(e, &s);
    return s.str();
}

// a op b in MPFR at 64 bits, ties to even.
Extended mpfr_apply(char op, const Extended& a, const Extended& b) {
    Mp ma(a);
    Mp mb(b);
    Mp r(64);
    switch (op) {
    case '+': mpfr_add(r, ma, mb, MPFR_RNDN); break;
    case '-': mpfr_sub(r, ma, mb, MPFR_RNDN); break;
    case '*': mpfr_mul(r, ma, mb, MPFR_RNDN); break;
    default: mpfr_div(r, ma, mb, MPFR_RNDN); break;
    }
    return extended_of(r);
}

Extended mpfr_tan(const Extended& x) {
    Mp mx(x);
    Mp r(64);
    mpfr_tan(r, mx, MPFR_RNDN);
    return extended_of(r);
}

// The design's arithmetic in MPFR: every step at 64 bits, ties to even, T's argument and
// result and px at 53. Written from the design's steps, not from formulas.h.
class Design {
public:
    Design() {
        mpfr_const_pi(m_pi, MPFR_RNDN);
        mpfr_div_2ui(m_half_pi, m_pi, 1, MPFR_RNDN);
        mpfr_set_str(m_scale, "1.2", 10, MPFR_RNDN);
        mpfr_mul(m_range, m_scale, m_half_pi, MPFR_RNDN);
    }

    // T(x) for x a double held in `x`: the result into `t`, rounded to 53 bits.
    void T(mpfr_ptr t, mpfr_ptr x) {
        if (mpfr_cmp(x, m_half_pi) >= 0) {
            mpfr_set_zero(t, 1);
            return;
        }
        Mp tan_x(64);
        mpfr_tan(tan_x, x, MPFR_RNDN);
        mpfr_div(t, x, tan_x, MPFR_RNDN);
        mpfr_prec_round(t, 53, MPFR_RNDN);
    }

    // (1 - T(x)) * ymax for column i of last, into v.
    void curve(mpfr_ptr v, std::int32_t i, std::int32_t last, std::int32_t height) {
        Mp x(64);
        mpfr_set_si(x, i, MPFR_RNDN);
        mpfr_div_si(x, x, last, MPFR_RNDN);
        mpfr_mul(x, x, m_pi, MPFR_RNDN);
        mpfr_div_2ui(x, x, 1, MPFR_RNDN);
        mpfr_mul(x, x, m_scale, MPFR_RNDN);
        mpfr_prec_round(x, 53, MPFR_RNDN);
        Mp t(53);
        T(t, x);
        mpfr_si_sub(v, 1, t, MPFR_RNDN);
        mpfr_mul_si(v, v, height, MPFR_RNDN);
    }

    // Pair j's xj = j pi / npoints, and j pi.
    void xj(mpfr_ptr x, mpfr_ptr j_pi, std::int32_t j, std::int32_t count) {
        mpfr_mul_si(j_pi, m_pi, j, MPFR_RNDN);
        mpfr_div_si(x, j_pi, count, MPFR_RNDN);
    }

    void column(mpfr_ptr px, std::int32_t j, std::int32_t count, std::int32_t last) {
        Mp x(64);
        Mp j_pi(64);
        xj(x, j_pi, j, count);
        mpfr_mul_si(px, x, last, MPFR_RNDN);
        mpfr_div(px, px, m_range, MPFR_RNDN);
        mpfr_prec_round(px, 53, MPFR_RNDN);
    }

    void red(mpfr_ptr v, std::int32_t j, std::int32_t count, std::int32_t height) {
        Mp x(64);
        Mp j_pi(64);
        xj(x, j_pi, j, count);
        mpfr_prec_round(x, 53, MPFR_RNDN);
        Mp t(53);
        T(t, x);
        mpfr_div(v, t, j_pi, MPFR_RNDN);
        mpfr_si_sub(v, 1, v, MPFR_RNDN);
        mpfr_mul_si(v, v, height, MPFR_RNDN);
    }

    void blue(mpfr_ptr v, std::int32_t j, std::int32_t height) {
        Mp j_pi(64);
        mpfr_mul_si(j_pi, m_pi, j, MPFR_RNDN);
        mpfr_si_div(v, 1, j_pi, MPFR_RNDN);
        mpfr_si_sub(v, 1, v, MPFR_RNDN);
        mpfr_mul_si(v, v, height, MPFR_RNDN);
    }

    // The pixel: the nearest integer, ties to even.
    static int pixel(mpfr_ptr v) {
        Mp r(64);
        mpfr_rint(r, v, MPFR_RNDN);
        return static_cast<int>(mpfr_get_si(r, MPFR_RNDN));
    }

    Mp m_pi{64}, m_half_pi{64}, m_scale{64}, m_range{64};
};

}  // namespace

TEST(ExtendedMpfr, TheCasesTableHoldsMpfrsAnswers) {
    for (auto const& c : cases::arithmetic) {
        Extended const want = mpfr_apply(c.op, cases::extended(c.a), cases::extended(c.b));
        EXPECT_EQ(cases::extended(c.result), want) << c.what << ": the result is " << bits_of(want);
    }
    for (auto const& c : cases::tangents) {
        Extended const want = mpfr_tan(cases::extended(c.x));
        EXPECT_EQ(cases::extended(c.tan), want) << c.what << ": tan is " << bits_of(want);
    }
    Design design;
    Mp v(64);
    Mp distance(64);
    for (auto const& c : cases::boundaries) {
        switch (c.site) {
        case cases::Curve: design.curve(v, c.k, c.last, c.scale); break;
        case cases::Red: design.red(v, c.k, c.last, c.scale); break;
        case cases::Blue: design.blue(v, c.k, c.scale); break;
        }
        // A boundary case: the exact value lies within 1e-9 px of a half.
        mpfr_frac(distance, v, MPFR_RNDN);
        mpfr_abs(distance, distance, MPFR_RNDN);
        mpfr_sub_d(distance, distance, 0.5, MPFR_RNDN);
        EXPECT_LT(std::fabs(mpfr_get_d(distance, MPFR_RNDN)), 1e-9) << c.k << " of " << c.last << ", ymax " << c.scale;
        EXPECT_EQ(c.pixel, Design::pixel(v)) << c.k << " of " << c.last << ", ymax " << c.scale;
    }
}

TEST(ExtendedMpfr, ArithmeticIsRoundedCorrectlyOnADenseSet) {
    std::mt19937_64 rng(3);
    auto random = [&](int exponent) {
        std::uint64_t m = rng() | cases::one;
        if (rng() % 3 == 0)
            m &= ~((std::uint64_t{1} << (rng() % 63)) - 1);  // few bits: ties are common
        return Extended::from_bits(rng() % 2 == 0, m, exponent);
    };
    for (int n = 0; n < 200000; ++n) {
        // Exponents apart by up to 140, past the point where the smaller operand stops mattering.
        Extended const a = random(static_cast<int>(rng() % 200) - 100);
        Extended const b = random(a.exponent() - static_cast<int>(rng() % 141) + 70);
        for (char const op : {'+', '-', '*', '/'}) {
            Extended const want = mpfr_apply(op, a, b);
            ASSERT_EQ(cases::apply(op, a, b), want)
                << bits_of(a) << " " << op << " " << bits_of(b) << " is " << bits_of(want);
        }
        // To double, ties to even.
        Mp ma(a);
        Mp d(53);
        mpfr_set(d, ma, MPFR_RNDN);
        ASSERT_EQ(static_cast<double>(a), mpfr_get_d(d, MPFR_RNDN)) << bits_of(a);
    }
}

TEST(ExtendedMpfr, TanIsCorrectToTheLastUnitOnADenseSet) {
    std::mt19937_64 rng(4);
    std::uniform_real_distribution<double> in_plot(0.0, 1.5707963267948966);
    std::uniform_real_distribution<double> wide(-1000, 1000);
    for (int n = 0; n < 100000; ++n) {
        Extended x;
        switch (n % 4) {
        case 0: x = Extended(in_plot(rng)); break;  // T's arguments
        case 1: x = Extended::from_bits(false, rng() | cases::one, -static_cast<int>(rng() % 70)); break;
        case 2: x = Extended(wide(rng)); break;
        default: {
            // Next to a multiple of pi/2, where the reduction cancels.
            Mp k_half_pi(64);
            mpfr_const_pi(k_half_pi, MPFR_RNDN);
            mpfr_mul_si(k_half_pi, k_half_pi, static_cast<long>(rng() % 1300) - 650, MPFR_RNDN);
            mpfr_div_2ui(k_half_pi, k_half_pi, 1, MPFR_RNDN);
            x = extended_of(k_half_pi);
            if (x == Extended())
                continue;
            x = Extended::from_bits(x.negative(), x.mantissa() + rng() % 5 - 2, x.exponent());
        }
        }
        Extended const want = mpfr_tan(x);
        ASSERT_EQ(plot::exact::tan(x), want) << "tan " << bits_of(x) << " is " << bits_of(want);
    }
}

TEST(ExtendedMpfr, TanApproximationIsWithinItsBound) {
    // tan rounds this approximation only where its bound, 2^(9 - bits) relatively, decides;
    // the bound is checked here at every precision tan may use.
    std::mt19937_64 rng(5);
    std::uniform_real_distribution<double> wide(-1000, 1000);
    for (int const bits : {128, 256, 512}) {
        for (int n = 0; n < 300; ++n) {
            Extended const x = n % 2 == 0 ? Extended(wide(rng)) : Extended::from_bits(false, rng() | cases::one, 0);
            plot::exact::SoftFloat const y = plot::exact::tan_approximation(x, bits);
            // y as MPFR: its 64-bit slices, from the top.
            Mp my(bits);
            Mp slice(64);
            mpfr_set_zero(my, 1);
            plot::exact::SoftFloat rest = y;
            while (!rest.is_zero()) {
                Extended const part = Extended::of(rest);
                Mp mp(part);
                mpfr_add(my, my, mp, MPFR_RNDN);
                rest = add(rest, -part.soft(), plot::exact::SoftFloat::exact);
            }
            Mp mx(x);
            Mp t(bits + 200);
            mpfr_tan(t, mx, MPFR_RNDN);
            Mp error(64);
            mpfr_sub(error, my, t, MPFR_RNDN);
            mpfr_div(error, error, t, MPFR_RNDN);
            mpfr_abs(error, error, MPFR_RNDN);
            mpfr_mul_2si(error, error, bits - 9, MPFR_RNDN);
            ASSERT_LT(mpfr_get_d(error, MPFR_RNDN), 1.0) << bits << " bits, x " << bits_of(x);
        }
    }
}

TEST(ExtendedMpfr, TheExactPixelsAreTheDesignsAtEverySite) {
    Design design;
    Mp v(64);
    std::mt19937_64 rng(6);
    for (int n = 0; n < 40; ++n) {
        std::int32_t const last = n == 0 ? 861 : static_cast<std::int32_t>(rng() % 4000) + 1;
        std::int32_t const height = n == 0 ? 719 : static_cast<std::int32_t>(rng() % 5000000);
        SCOPED_TRACE(testing::Message() << "xmax " << last << ", ymax " << height);
        for (std::int32_t i = 1; i <= last; i += n == 0 ? 1 : 7) {
            design.curve(v, i, last, height);
            ASSERT_EQ(plot::exact::curve_row(i, last, height), Design::pixel(v)) << "column " << i;
        }
        for (std::int32_t j = 1; j <= 55; ++j) {
            design.column(v, j, 55, last);
            ASSERT_EQ(plot::exact::dot_column(j, 55, last), Design::pixel(v)) << "j " << j;
            design.red(v, j, 55, height);
            ASSERT_EQ(plot::exact::red_row(j, 55, height), Design::pixel(v)) << "j " << j;
            design.blue(v, j, height);
            ASSERT_EQ(plot::exact::blue_row(j, height), Design::pixel(v)) << "j " << j;
        }
    }
}

TEST(ExtendedMpfr, TheConstantsAreTheDesignsRoundings) {
    Design design;
    EXPECT_EQ(plot::Reals<plot::exact::Extended>::pi(), extended_of(design.m_pi));
    EXPECT_EQ(plot::Reals<plot::exact::Extended>::half_pi(), extended_of(design.m_half_pi));
    EXPECT_EQ(plot::Reals<plot::exact::Extended>::x_scale(), extended_of(design.m_scale));
    EXPECT_EQ(plot::Reals<plot::exact::Extended>::x_range(), extended_of(design.m_range));
}
