#pragma once

#include <utility>

namespace kiv::core {

// A pair of values, both readable and writable.
template <class T1, class T2>
class Tuple {
  public:
    Tuple(T1 item1, T2 item2) : item1_(std::move(item1)), item2_(std::move(item2)) {}

    T1& Item1() { return item1_; }
    const T1& Item1() const { return item1_; }
    T2& Item2() { return item2_; }
    const T2& Item2() const { return item2_; }

  private:
    T1 item1_;
    T2 item2_;
};

}  // namespace kiv::core
