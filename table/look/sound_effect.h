#pragma once

#include <memory>

#include "platform/engine/component.h"

namespace vorra::engine {
class AudioClip;
}  // namespace vorra::engine

namespace vorra::table::look {

// Plays its clip once each time its object is activated.
class SoundEffect final : public vorra::engine::Component {
  public:
    std::shared_ptr<const vorra::engine::AudioClip> clip;

    void OnEnable() override;
};

}  // namespace vorra::table::look
