#pragma once

namespace vorra::engine {
class Engine;
class Transform;
}  // namespace vorra::engine
class GameServices;

namespace vorra::screens {

// What the main menu offers beside the game: the update notice (asked of the run's services) and
// the rating prompt, each on a canvas of its own over the menu; the rate and ad-free buttons in
// a row at the foot of the menu's own area (`menuArea`, after its button column, so that Tab
// reaches them after the menu's buttons); and the prompt's schedule: it first comes at a main
// menu three days after the first start, then again once three whole days have passed since it
// was last shown, until the player rates or declines; never before the privacy notice has its
// answer.
struct MenuStoreLinks {
    static constexpr float FIRST_PROMPT_DAYS = 3;
    static constexpr int PROMPT_PERIOD_DAYS = 2;  // again once more than 2 whole days passed
    static constexpr int NOTICE_SORT_ORDER = 85;
    static constexpr int PROMPT_SORT_ORDER = 95;
};

// `noticeDebugMode` asks for the test document at every start and shows it on any platform.
void BuildMenuStoreLinks(vorra::engine::Engine& engine, vorra::engine::Transform& menuArea,
                         GameServices& services, bool noticeDebugMode);

}  // namespace vorra::screens
