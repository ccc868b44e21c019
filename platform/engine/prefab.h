#pragma once

#include <functional>
#include <memory>
#include <string>

namespace vorra::engine {

class Engine;
class GameObject;
class Transform;

// A template of scene objects: a factory that builds the object (with its children and
// components) anew each time the template is copied.
class Prefab {
  public:
    using Factory = std::function<GameObject&(Engine&, Transform* parent)>;

    Prefab() = default;
    Prefab(std::string name, Factory factory)
        : name_(std::move(name)), factory_(std::make_shared<Factory>(std::move(factory))) {}

    const std::string& name() const { return name_; }
    bool valid() const { return factory_ != nullptr && *factory_; }
    GameObject& Build(Engine& engine, Transform* parent) const {
        return (*factory_)(engine, parent);
    }

  private:
    std::string name_;
    std::shared_ptr<Factory> factory_;
};

}  // namespace vorra::engine
