#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "platform/engine/component.h"

namespace vorra::engine {

// Named boolean parameters and triggers that drive an animation written in code. The scene
// gives the animator a controller, called once per frame with the frame's delta; it reads the
// parameters, consumes the triggers it reacts to and moves the object. A trigger stays set until
// a controller consumes it or it is reset.
class Animator final : public Component {
  public:
    using Controller = std::function<void(Animator&, float deltaTime)>;

    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool IsTriggerSet(std::string_view name) const;
    // True once for a set trigger, which it clears.
    bool ConsumeTrigger(std::string_view name);

    void SetController(Controller controller) { controller_ = std::move(controller); }
    void Update() override;

  private:
    std::map<std::string, bool, std::less<>> bools_;
    std::set<std::string, std::less<>> triggers_;
    Controller controller_;
};

}  // namespace vorra::engine
