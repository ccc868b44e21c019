#pragma once

#include <array>
#include <cstdint>

namespace System {

// The platform's seeded pseudo-random generator: Knuth's subtractive generator in the exact form
// of the standard class library (seed constant 161803398, modulus 2147483647, a 56-entry table
// of which entries 1 to 55 are used). Saved games store its state, so a resumed game continues
// the same sequence; every result must match the original bit for bit.
class Random {
  public:
    static constexpr int32_t MBIG = 2147483647;
    static constexpr int32_t MSEED = 161803398;
    static constexpr int SEED_ARRAY_SIZE = 56;

    // The stored form of the generator.
    struct State {
        int32_t inext = 0;
        int32_t inextp = 0;
        std::array<int32_t, SEED_ARRAY_SIZE> SeedArray{};

        bool operator==(const State&) const = default;
    };

    // Seeded from the clock (mixed with a process-wide counter, so that two generators made in
    // the same millisecond still differ).
    Random();
    explicit Random(int32_t seed);

    // A whole number from 0 to 2147483646.
    int32_t Next();
    // A whole number from 0 to maxValue - 1 (0 when maxValue is 0); maxValue must not be negative.
    int32_t Next(int32_t maxValue);
    // A whole number from minValue to maxValue - 1 (minValue when they are equal). Inline: the
    // game's stock and its frozen jokers draw several numbers for every card.
    int32_t Next(int32_t minValue, int32_t maxValue) {
        if (minValue > maxValue) {
            ThrowMinAboveMax();
        }
        const int64_t range = static_cast<int64_t>(maxValue) - minValue;
        if (range <= MBIG) {
            return static_cast<int32_t>(Sample() * static_cast<double>(range)) + minValue;
        }
        return NextInLargeRange(minValue, range);
    }
    // A number in [0, 1).
    double NextDouble();

    const State& GetState() const { return state_; }
    // Takes over a stored state. The table entries and indices are taken as they are; indices
    // outside 0..55 are rejected, since sampling would read outside the table.
    void SetState(const State& state);
    static bool IsValidState(const State& state);

    bool operator==(const Random& other) const { return state_ == other.state_; }

  private:
    int32_t InternalSample() {
        int32_t locINext = state_.inext;
        int32_t locINextp = state_.inextp;
        if (++locINext >= 56) {
            locINext = 1;
        }
        if (++locINextp >= 56) {
            locINextp = 1;
        }
        int32_t retVal =
            Wrap32(static_cast<int64_t>(state_.SeedArray[locINext]) - state_.SeedArray[locINextp]);
        if (retVal == MBIG) {
            retVal--;
        }
        if (retVal < 0) {
            retVal = Wrap32(static_cast<int64_t>(retVal) + MBIG);
        }
        state_.SeedArray[locINext] = retVal;
        state_.inext = locINext;
        state_.inextp = locINextp;
        return retVal;
    }
    // The original multiplies by the precomputed reciprocal; dividing would differ in the last
    // bit for some samples.
    double Sample() { return InternalSample() * (1.0 / MBIG); }
    double GetSampleForLargeRange();
    int32_t NextInLargeRange(int32_t minValue, int64_t range);
    [[noreturn]] static void ThrowMinAboveMax();
    // The original arithmetic wraps around in 32-bit two's complement; computing in 64 bits and
    // wrapping explicitly keeps that behaviour without signed overflow.
    static int32_t Wrap32(int64_t value) {
        return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
    }
    void Seed(int32_t seed);

    State state_;
};

}  // namespace System
