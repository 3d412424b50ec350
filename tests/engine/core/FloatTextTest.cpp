// Numbers as the logs and recordings write them: the same text on every build, the shortest
// that reads back as the same value, in std::to_chars's choice of notation.

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <string>

#include "engine/core/FloatText.hpp"

namespace {

using engine::FloatText;

// Copies the bytes instead of casting a pointer, which the aliasing rules forbid. Bits must be as
// wide as T, which is why callers narrow to 32 bits for a float.
template <typename T, typename Bits>
T from_bits(Bits bits) {
    T value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

TEST(FloatText, WritesTheShortestTextInTheShorterNotation) {
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float value;
        const char* text;
    } floats[] = {
        {0.0f, "0"},
        {-0.0f, "-0"},
        {1.0f, "1"},
        {0.1f, "0.1"},
        {0.3f, "0.3"},
        {-2.75f, "-2.75"},
        {100.0f, "100"},
        {1234567.0f, "1234567"},
        {1e5f, "1e+05"},
        {1e-5f, "1e-05"},
        {0.0001f, "1e-04"},
        {0.001f, "0.001"},
        {123456792.0f, "123456792"},  // a whole number: all its digits
        {3.4028235e38f, "3.4028235e+38"},
        {1e-45f, "1e-45"},
        {-73.1828232f, "-73.18282"},
        {inf, "inf"},
        {-inf, "-inf"},
        {std::nanf(""), "nan"},
    };
    // The shorter notation wins and a tie goes to the plain one: 100000 takes six characters
    // against five for 1e+05, so the exponent is used, while 0.001 and 1e-03 both take five, so
    // 0.001 stays. The exponent has at least two digits.
    for (const auto& c : floats) {
        EXPECT_EQ(FloatText::shortest(c.value), c.text) << c.text;
    }
    const struct {
        double value;
        const char* text;
    } doubles[] = {
        {0.1, "0.1"},       {1.0 / 3.0, "0.3333333333333333"},
        {1e21, "1e+21"},    {123456789012.0, "123456789012"},
        {5e-324, "5e-324"}, {-1.7976931348623157e308, "-1.7976931348623157e+308"},
    };
    for (const auto& c : doubles) {
        EXPECT_EQ(FloatText::shortest(c.value), c.text) << c.text;
    }
}

TEST(FloatText, EveryTextReadsBackAsTheSameValue) {
    // A fixed seed makes the generator give the same sequence on each run, so a failure can be
    // repeated.
    std::mt19937_64 bits(7);
    for (int i = 0; i < 100000; ++i) {
        // Random bit patterns, rather than random numbers in a range, reach every exponent, the
        // subnormal values and both signs.
        const auto f = from_bits<float>(static_cast<std::uint32_t>(bits()));
        const auto d = from_bits<double>(bits());
        // Many bit patterns are NaN but the text is just "nan", so the bits could not be compared
        // after reading back.
        if (!std::isnan(f)) {
            const std::optional<float> back = FloatText::read_float(FloatText::shortest(f));
            ASSERT_TRUE(back.has_value()) << FloatText::shortest(f);
            // Compares bits because == treats 0 and -0 as equal and would miss a lost sign.
            ASSERT_EQ(std::memcmp(&*back, &f, sizeof f), 0) << FloatText::shortest(f);
        }
        if (!std::isnan(d)) {
            const std::optional<double> back = FloatText::read_double(FloatText::shortest(d));
            ASSERT_TRUE(back.has_value()) << FloatText::shortest(d);
            ASSERT_EQ(std::memcmp(&*back, &d, sizeof d), 0) << FloatText::shortest(d);
        }
    }
}

#if defined(__cpp_lib_to_chars)
// Where the standard library has floating-point to_chars, the text is its text, so that logs
// written before and after it was replaced stay alike.
TEST(FloatText, WritesWhatTheStandardLibrarysToCharsWrites) {
    std::mt19937_64 bits(11);
    const auto to_chars = [](auto value) {
        char buffer[400];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
        // std::to_chars writes no terminating zero, so the string is built from the start of the
        // buffer up to the returned end.
        return std::string(buffer, result.ptr);
    };
    for (int i = 0; i < 200000; ++i) {
        const auto f = from_bits<float>(static_cast<std::uint32_t>(bits()));
        if (!std::isnan(f)) {
            ASSERT_EQ(FloatText::shortest(f), to_chars(f));
        }
        // Whole numbers and short fractions, the values a game mostly holds.
        const float g = static_cast<float>(static_cast<std::int32_t>(bits() >> 40)) /
                        static_cast<float>(1 << (bits() % 20));
        // Shifting 64 bits right by 40 leaves 24, so the numerator is a whole number from 0 to
        // 16777215, which a float holds exactly. The divisor is a power of two from 1 to 2^19, so
        // the division is exact too: 3 over 4 gives 0.75.
        ASSERT_EQ(FloatText::shortest(g), to_chars(g));
        const auto d = from_bits<double>(bits());
        // One double in four is compared, at most 50000 of the 200000 drawn.
        if (!std::isnan(d) && i % 4 == 0) {
            ASSERT_EQ(FloatText::shortest(d), to_chars(d));
        }
    }
}
#endif

TEST(FloatText, ReadsOnlyAWholePlainNumber) {
    // An empty value means the text must be refused. The whole text has to be a number: a leading
    // plus, a space on either side, a trailing letter or an exponent without digits is enough to
    // refuse it, and so is a value too large for a double.
    const struct {
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {"1", 1.0},      {"-1.5", -1.5},   {".5", 0.5},  {"5.", 5.0},  {"1e3", 1000.0},
        {"1E-3", 0.001}, {"0.25e+1", 2.5}, {"007", 7.0}, {"", {}},     {"-", {}},
        {".", {}},       {"+1", {}},       {" 1", {}},   {"1 ", {}},   {"0x10", {}},
        {"1e", {}},      {"1e+", {}},      {"abc", {}},  {"1..2", {}}, {"1e400", {}},
        {"2s", {}},      {"--1", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FloatText::read_double(c.text), c.value) << '"' << c.text << '"';
    }
    EXPECT_EQ(FloatText::read_float("0.1"), 0.1f);
    EXPECT_EQ(FloatText::read_float("1e39"), std::nullopt);   // past the largest float
    EXPECT_EQ(FloatText::read_float("1e-46"), std::nullopt);  // below the smallest
    // Bit pattern 1 is the smallest positive float, about 1.4e-45. 1e-45 is nearer to it than to
    // zero and is accepted, while 1e-46 would round to zero and is refused.
    EXPECT_EQ(FloatText::read_float("1e-45"), from_bits<float>(std::uint32_t{1}));
    EXPECT_EQ(FloatText::read_double("1e-400"), std::nullopt);
    // The digits are zero, so the result is exactly zero whatever the exponent. That differs from
    // 1e-400, which is not zero but too small to hold.
    EXPECT_EQ(FloatText::read_double("0e-999"), 0.0);
    EXPECT_TRUE(std::isinf(*FloatText::read_float("-INF")));
    EXPECT_TRUE(std::isinf(*FloatText::read_double("infinity")));
    EXPECT_TRUE(std::isnan(*FloatText::read_double("nan")));
}

}  // namespace
