#pragma once

#include <memory>

namespace vorra::engine {
class AudioClip;
}  // namespace vorra::engine

namespace vorra::table {

// The table's synthesised clips, short, quiet and soft; each makes its samples when first
// played (see AudioClip).
struct TableSounds {
    std::shared_ptr<const vorra::engine::AudioClip> card;
    std::shared_ptr<const vorra::engine::AudioClip> drop;
    std::shared_ptr<const vorra::engine::AudioClip> gameStart;
    std::shared_ptr<const vorra::engine::AudioClip> phaseWin;
    std::shared_ptr<const vorra::engine::AudioClip> phaseLose;
    std::shared_ptr<const vorra::engine::AudioClip> gameWin;
    std::shared_ptr<const vorra::engine::AudioClip> gameLose;

    static const TableSounds& Get();
};

}  // namespace vorra::table
