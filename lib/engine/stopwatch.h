#pragma once

#include <string_view>

namespace kiv::engine {

// Measures game-clock time from Start and writes it to the log.
class Stopwatch {
  public:
    void Start();
    // One log line: the elapsed seconds, "s: ", then `msg`.
    void LogTime(std::string_view msg) const;

  private:
    float _startTime = 0;
};

}  // namespace kiv::engine
