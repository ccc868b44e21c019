/*
 * Compares System::Random with sequences and internal states recorded in random.json. Most fixture
 * tests build a new generator from each recorded seed, repeat the recorded calls in the same order
 * and compare each result; some also compare the state left behind. Since a draw changes the
 * state, one call too many or too few shifts everything after it. The plain tests need no
 * recording: they cover equal seeds, saving and restoring, range limits and refused states.
 */
#include "platform/dotnet/random.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <string>

#include "tests/support/fixtures.h"

namespace {

using nlohmann::json;
using System::Random;

Random::State StateFromJson(const json& j) {
    Random::State state;
    state.inext = j.at("inext").get<int32_t>();
    state.inextp = j.at("inextp").get<int32_t>();
    const auto& table = j.at("SeedArray");
    // A non-fatal check, since the fatal kind cannot be used in a function that returns a value.
    // The loop therefore has its own limit of 56, so that an overlong table is not written past
    // the array.
    EXPECT_EQ(table.size(), 56u);
    for (size_t i = 0; i < table.size() && i < 56; i++) {
        state.SeedArray[i] = table[i].get<int32_t>();
    }
    return state;
}

class RandomFixture : public ::testing::Test {
  protected:
    static const json& Seeds() {
        // Read at the first call and then shared by the tests. The seeds are copied out of the
        // loaded document, which is a temporary and gone after this line.
        static const json seeds = vorra::test::ReadFixtureJson("random.json").at("seeds");
        return seeds;
    }
};

TEST_F(RandomFixture, ConstructionGivesTheRecordedTable) {
    // Without this, an empty recording would let the loops run zero times and pass.
    ASSERT_GE(Seeds().size(), 9u);
    for (const json& entry : Seeds()) {
        const int32_t seed = entry.at("seed").get<int32_t>();
        SCOPED_TRACE("seed " + std::to_string(seed));
        EXPECT_EQ(Random(seed).GetState(), StateFromJson(entry.at("afterConstruction")));
    }
}

TEST_F(RandomFixture, EveryCallKindMatchesTheRecordedSequences) {
    // The names are the keys of the recorded sequences. The results are widened to int64_t so that
    // one signature fits all the calls.
    const std::vector<std::pair<std::string, std::function<int64_t(Random&)>>> calls = {
        {"Next(0,108)", [](Random& r) { return r.Next(0, 108); }},
        {"Next(1,5)", [](Random& r) { return r.Next(1, 5); }},
        {"Next(1,13)", [](Random& r) { return r.Next(1, 13); }},
        {"Next(0,100)", [](Random& r) { return r.Next(0, 100); }},
        {"Next(0,2)", [](Random& r) { return r.Next(0, 2); }},
        {"Next()", [](Random& r) { return r.Next(); }},
        {"Next(7)", [](Random& r) { return r.Next(7); }},
    };
    for (const json& entry : Seeds()) {
        const int32_t seed = entry.at("seed").get<int32_t>();
        const json& sequences = entry.at("sequences");
        for (const auto& [name, call] : calls) {
            SCOPED_TRACE("seed " + std::to_string(seed) + " " + name);
            // Each call kind was recorded from a new generator, so the draws of one kind must not
            // run on into the next.
            Random random(seed);
            const json& expected = sequences.at(name);
            ASSERT_FALSE(expected.empty());
            for (const json& value : expected) {
                // Stops at the first difference, because one wrong draw usually makes the
                // following ones wrong as well.
                ASSERT_EQ(call(random), value.get<int64_t>());
            }
        }
    }
}

TEST_F(RandomFixture, NextDoubleMatchesBitForBit) {
    for (const json& entry : Seeds()) {
        const int32_t seed = entry.at("seed").get<int32_t>();
        SCOPED_TRACE("seed " + std::to_string(seed));
        const json& bits = entry.at("sequences").at("NextDouble() bits");
        const json& values = entry.at("sequences").at("NextDouble()");
        ASSERT_EQ(bits.size(), values.size());
        Random random(seed);
        for (size_t i = 0; i < bits.size(); i++) {
            const double value = random.NextDouble();
            // The bits are recorded as hexadecimal text. Comparing them is stricter than comparing
            // doubles, where 0.0 and -0.0 are equal.
            const uint64_t expectedBits = std::stoull(bits[i].get<std::string>(), nullptr, 16);
            ASSERT_EQ(std::bit_cast<uint64_t>(value), expectedBits) << "at " << i;
            ASSERT_EQ(value, values[i].get<double>());
        }
    }
}

TEST_F(RandomFixture, MixedCallsAndStockDrawsEndInTheRecordedState) {
    for (const json& entry : Seeds()) {
        const int32_t seed = entry.at("seed").get<int32_t>();
        SCOPED_TRACE("seed " + std::to_string(seed));

        const json& mixed = entry.at("mixed");
        Random random(seed);
        const json& values = mixed.at("values");
        // Thirty rounds of three draws; the exact count also keeps i + 2 inside the list.
        ASSERT_EQ(values.size(), 90u);
        for (size_t i = 0; i < values.size(); i += 3) {
            ASSERT_EQ(random.Next(0, 108), values[i].get<int32_t>());
            ASSERT_EQ(random.Next(1, 5), values[i + 1].get<int32_t>());
            ASSERT_EQ(random.Next(1, 13), values[i + 2].get<int32_t>());
        }
        EXPECT_EQ(random.GetState(), StateFromJson(mixed.at("after")));

        const json& cards = entry.at("cards");
        Random stock(seed);
        for (const json& card : cards.at("cards")) {
            const int32_t k = stock.Next(0, 108);
            // Drawn for each card, even when the color is not used afterwards, because the draw
            // moves the generator on.
            const int32_t c = stock.Next(1, 5);
            ASSERT_EQ(k, card.at("k").get<int32_t>());
            ASSERT_EQ(c, card.at("c").get<int32_t>());
            int32_t value = 0;
            int32_t color = 5;
            // The third draw is made only for k below 96. So k = 50 takes three draws and keeps
            // color c, k = 100 takes two and gives value 0 with color 5, and k = 105 takes two and
            // gives value -1 with color 5. Drawing a value in every case would shift all later
            // cards.
            if (k < 96) {
                value = stock.Next(1, 13);
                color = c;
            } else if (k >= 104) {
                value = -1;
            }
            ASSERT_EQ(value, card.at("Value").get<int32_t>());
            ASSERT_EQ(color, card.at("color").get<int32_t>());
        }
        EXPECT_EQ(stock.GetState(), StateFromJson(cards.at("after")));
    }
}

TEST(Random, SeedsThatShareAGenerator) {
    EXPECT_EQ(Random(1).GetState(), Random(-1).GetState());
    // INT32_MIN has no positive counterpart in 32 bits, so the sign cannot simply be dropped; it
    // shares the generator of INT32_MAX.
    EXPECT_EQ(Random(INT32_MIN).GetState(), Random(INT32_MAX).GetState());
    EXPECT_NE(Random(0).GetState(), Random(INT32_MAX).GetState());
}

TEST(Random, RestoredStateContinuesTheSequence) {
    Random original(12345);
    // 77 draws are more than the table has entries, so the state is saved after the indices have
    // wrapped around once.
    for (int i = 0; i < 77; i++) {
        original.Next(0, 108);
    }
    // Another seed, so that the sequences can agree only through the restored state.
    Random copy(0);
    copy.SetState(original.GetState());
    for (int i = 0; i < 200; i++) {
        ASSERT_EQ(copy.Next(1, 13), original.Next(1, 13));
    }
}

TEST(Random, RangeEdges) {
    Random random(42);
    EXPECT_EQ(random.Next(5, 5), 5);
    EXPECT_EQ(random.Next(0), 0);
    EXPECT_THROW(random.Next(-1), std::out_of_range);
    EXPECT_THROW(random.Next(3, 2), std::out_of_range);
    for (int i = 0; i < 1000; i++) {
        // The width of this range is 4294967295, which does not fit into int32_t; the upper bound
        // itself must still not come up.
        const int32_t wide = random.Next(INT32_MIN, INT32_MAX);
        EXPECT_LT(wide, INT32_MAX);
    }
}

TEST(Random, InvalidStoredIndicesAreRejected) {
    Random random(1);
    Random::State state = random.GetState();
    // One past the last index of the 56 entries.
    state.inext = 56;
    EXPECT_THROW(random.SetState(state), std::invalid_argument);
    // Back in range, so that the second refusal can come only from inextp.
    state.inext = 0;
    state.inextp = -1;
    EXPECT_THROW(random.SetState(state), std::invalid_argument);
}

TEST(Random, ClockSeededGeneratorsDiffer) {
    Random a;
    Random b;
    // The two are made directly after one another, so a seed taken from a coarse clock alone could
    // be the same for both.
    EXPECT_NE(a.GetState(), b.GetState());
}

}  // namespace
