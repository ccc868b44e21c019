#pragma once

#include <stdexcept>
#include <string>

namespace Marlix {

// An impossible state of the rules ("No more jockers", "Illegal group index 3").
class GameError : public std::runtime_error {
  public:
    explicit GameError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace Marlix
