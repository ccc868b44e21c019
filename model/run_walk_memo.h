#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace Marlix {

// What the walk of a run goal over a hand's values gives, beyond the one-card groups of repeated
// values: the runs it closes, what they add to the score, and the longest of them.
struct RunWalk {
    int32_t score = 0;
    int32_t runs = 0;
    int32_t longest = 0;
};

// The walks already made, remembered for the whole process. A walk depends only on the goal's
// length, the values present and the number of jokers, and the computer asks the same few again
// and again (a hand without each of its cards, with the top discard). Walks outside the table's
// ranges are made every time. Entries are written once with the walk's own result, so threads
// that meet at one entry agree on it.
class RunWalkMemo {
  public:
    static constexpr int32_t MIN_LENGTH = 2;
    static constexpr int32_t MAX_LENGTH = 12;
    static constexpr int32_t MAX_JOKERS = 3;

    static constexpr uint32_t VALUES = 0x1ffe;

    // The remembered walks of one goal length and number of jokers.
    class Row {
      public:
        // The walk for the values (bit v for value v, 1 to 12): remembered, or made by `walk`
        // and remembered.
        template <typename Walk>
        RunWalk Find(uint32_t present, Walk walk) const {
            if (entries_ == nullptr || (present & ~VALUES) != 0) {
                return walk();
            }
            std::atomic<uint16_t>& entry = entries_[present >> 1U];
            const uint16_t known = entry.load(std::memory_order_relaxed);
            if (known != 0) {
                return Unpack(known);
            }
            const RunWalk made = walk();
            if (Fits(made)) {
                entry.store(Pack(made), std::memory_order_relaxed);
            }
            return made;
        }

      private:
        friend class RunWalkMemo;
        explicit Row(std::atomic<uint16_t>* entries) : entries_(entries) {}

        // Null for a length or a number of jokers outside the table: every walk is made.
        std::atomic<uint16_t>* entries_;
    };

    // The row for the goal length and the jokers; a caller asking many walks of one hand takes
    // it once.
    static Row RowFor(int32_t length, int32_t jokers) {
        if (length < MIN_LENGTH || length > MAX_LENGTH || jokers < 0 || jokers > MAX_JOKERS) {
            return Row(nullptr);
        }
        const auto row = static_cast<size_t>((length - MIN_LENGTH) * (MAX_JOKERS + 1) + jokers);
        return Row(&entries_[row * VALUE_SETS]);
    }

    // The walk for the goal length, the values and the jokers.
    template <typename Walk>
    static RunWalk Find(int32_t length, uint32_t present, int32_t jokers, Walk walk) {
        return RowFor(length, jokers).Find(present, walk);
    }

  private:
    static constexpr size_t VALUE_SETS = size_t{1} << 12U;
    // An entry holds the score in 8 bits, the runs in 3 and the longest in 4, and a set top bit
    // marks it known.
    static constexpr uint32_t KNOWN = 1U << 15U;

    static bool Fits(const RunWalk& walk) {
        return walk.score >= 0 && walk.score < 256 && walk.runs >= 0 && walk.runs < 8 &&
               walk.longest >= 0 && walk.longest < 16;
    }
    static uint16_t Pack(const RunWalk& walk) {
        return static_cast<uint16_t>(KNOWN | static_cast<uint32_t>(walk.score) |
                                     (static_cast<uint32_t>(walk.runs) << 8U) |
                                     (static_cast<uint32_t>(walk.longest) << 11U));
    }
    static RunWalk Unpack(uint16_t entry) {
        return RunWalk{static_cast<int32_t>(entry & 0xffU),
                       static_cast<int32_t>((entry >> 8U) & 7U),
                       static_cast<int32_t>((entry >> 11U) & 15U)};
    }

    using Entries =
        std::array<std::atomic<uint16_t>, static_cast<size_t>(MAX_LENGTH - MIN_LENGTH + 1) *
                                              (MAX_JOKERS + 1) * VALUE_SETS>;
    static Entries entries_;
};

}  // namespace Marlix
