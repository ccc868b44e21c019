/*
 * Seeds the subtractive generator and scales its samples to the requested range. Both constructors
 * run Seed, which fills the table and resets the two indices; after that every sample moves both
 * indices and overwrites one table entry. The count of samples drawn therefore shapes later
 * results as much as the seed does, and a large range uses up two samples per number.
 */
#include "platform/dotnet/random.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <stdexcept>

namespace System {
namespace {

int32_t ClockSeed() {
    static std::atomic<uint32_t> counter{0};
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch();
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(ticks).count();
    const uint32_t mixed =
        static_cast<uint32_t>(static_cast<uint64_t>(millis)) ^ (counter.fetch_add(1) * 0x9E3779B9u);
    return static_cast<int32_t>(mixed);
}

}  // namespace

Random::Random() {
    Seed(ClockSeed());
}

Random::Random(int32_t seed) {
    Seed(seed);
}

void Random::Seed(int32_t seed) {
    std::array<int32_t, SEED_ARRAY_SIZE>& table = state_.SeedArray;
    table.fill(0);
    // The absolute value of INT32_MIN does not fit in 32 bits, so MBIG replaces it. A seed and its
    // negative give the same sequence.
    const int32_t subtraction = (seed == INT32_MIN) ? MBIG : std::abs(seed);
    int32_t mj = MSEED - subtraction;
    table[55] = mj;
    int32_t mk = 1;
    for (int i = 1; i < 55; i++) {
        // 21 and 55 share no factor, so the steps 21, 42, 8 and so on reach each index from 1 to
        // 54 once.
        const int ii = (21 * i) % 55;
        table[ii] = mk;
        mk = Wrap32(static_cast<int64_t>(mj) - mk);
        if (mk < 0) {
            mk = Wrap32(static_cast<int64_t>(mk) + MBIG);
        }
        mj = table[ii];
    }
    for (int k = 1; k < 5; k++) {
        for (int i = 1; i < 56; i++) {
            // The second index stays within 1 to 55. Entries change in place, so from i = 25 on,
            // the subtraction uses values already updated in this pass.
            int32_t value = Wrap32(static_cast<int64_t>(table[i]) - table[1 + (i + 30) % 55]);
            if (value < 0) {
                value = Wrap32(static_cast<int64_t>(value) + MBIG);
            }
            table[i] = value;
        }
    }
    // Sampling increments before it reads, so the first draw uses entries 1 and 22.
    state_.inext = 0;
    state_.inextp = 21;
}

double Random::GetSampleForLargeRange() {
    int32_t result = InternalSample();
    // The second sample only picks the sign, which widens the result to -2147483646 through
    // 2147483646.
    const bool negative = InternalSample() % 2 == 0;
    if (negative) {
        result = -result;
    }
    double d = result;
    // Shifts the result to 0 through 4294967292; dividing by 4294967293 then keeps it below 1.
    d += (MBIG - 1);
    d /= 2.0 * static_cast<uint32_t>(MBIG) - 1;
    return d;
}

int32_t Random::Next() {
    return InternalSample();
}

int32_t Random::Next(int32_t maxValue) {
    if (maxValue < 0) {
        throw std::out_of_range("'maxValue' must be greater than zero.");
    }
    return static_cast<int32_t>(Sample() * maxValue);
}

void Random::ThrowMinAboveMax() {
    throw std::out_of_range("'minValue' cannot be greater than maxValue.");
}

int32_t Random::NextInLargeRange(int32_t minValue, int64_t range) {
    // The offset can exceed the 32-bit signed range, so minValue is added in 64 bits before
    // narrowing.
    return static_cast<int32_t>(
        static_cast<int64_t>(GetSampleForLargeRange() * static_cast<double>(range)) + minValue);
}

double Random::NextDouble() {
    return Sample();
}

bool Random::IsValidState(const State& state) {
    return state.inext >= 0 && state.inext < SEED_ARRAY_SIZE && state.inextp >= 0 &&
           state.inextp < SEED_ARRAY_SIZE;
}

void Random::SetState(const State& state) {
    if (!IsValidState(state)) {
        throw std::invalid_argument("Random state indices out of range");
    }
    state_ = state;
}

}  // namespace System
