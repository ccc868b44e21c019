#pragma once

#include <cstdint>
#include <iterator>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace kiv::core {

// List helpers that work in place: shuffling with the caller's generator, removal by predicate,
// element-wise cloning, moving all elements over, and the last element of a sequence.
class CollectionsExtension {
  public:
    // One draw from the whole list for every index, in index order.
    template <class T, class Random>
    static void Shuffle(std::vector<T>& list, Random& rnd) {
        for (size_t i = 0; i < list.size(); ++i) {
            const auto j = static_cast<size_t>(rnd.Next(static_cast<int32_t>(list.size())));
            std::swap(list[i], list[j]);
        }
    }

    // Removes every element for which `where` holds, keeping the order of the rest.
    template <class T, class Predicate>
    static int RemoveWhere(std::vector<T>& list, Predicate where) {
        int removed = 0;
        for (size_t index = 0; index < list.size();) {
            if (where(list[index])) {
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
                ++removed;
            } else {
                ++index;
            }
        }
        return removed;
    }

    // Each element's own clone: `Clone()` on the element, or on what a smart pointer holds.
    template <class T>
    static std::vector<T> DeepClone(const std::vector<T>& list) {
        std::vector<T> copies;
        copies.reserve(list.size());
        for (const T& element : list) {
            if constexpr (requires { element->Clone(); }) {
                copies.push_back(T(element->Clone()));
            } else {
                copies.push_back(element.Clone());
            }
        }
        return copies;
    }

    // Appends every element of `from` to `to`, then empties `from` (never the same list).
    template <class T>
    static void MoveTo(std::vector<T>& from, std::vector<T>& to) {
        to.insert(to.end(), std::make_move_iterator(from.begin()),
                  std::make_move_iterator(from.end()));
        from.clear();
    }

    // Walks the sequence to its end; its last element, or the default value when it is empty.
    template <class T, class Sequence>
    static T Last(Sequence&& en) {
        T last{};
        for (auto&& element : en) {
            last = static_cast<T>(element);
        }
        return last;
    }
};

}  // namespace kiv::core
