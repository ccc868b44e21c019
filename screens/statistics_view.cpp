#include "screens/statistics_view.h"

#include <charconv>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/core/log.h"
#include "platform/engine/text.h"
#include "platform/services/web/web_client.h"
#include "screens/shell/game_services.h"
#include "screens/shell/localisation.h"
#include "stats/player_statistics_controller.h"

namespace {

// Counts a routine as running for as long as its frame lives, however it ends.
class RunningMark {
  public:
    explicit RunningMark(std::shared_ptr<int> count) : count_(std::move(count)) { ++*count_; }
    ~RunningMark() { --*count_; }
    RunningMark(const RunningMark&) = delete;
    RunningMark& operator=(const RunningMark&) = delete;

  private:
    std::shared_ptr<int> count_;
};

// The white space a decimal number may have around it on the reference platform.
bool IsNumberSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

}  // namespace

void StatisticsView::Start() {
    const vorra::screens::GameCounts counts = vorra::screens::ReadGameCounts();
    if (gamesStarted) {
        gamesStarted->text = std::to_string(counts.started);
    }
    if (gamesWon) {
        gamesWon->text = std::to_string(counts.won);
    }
    if (gamesLost) {
        gamesLost->text = std::to_string(counts.lost);
    }
    RequestPlayerRankings();
}

void StatisticsView::RequestPlayerRankings() {
    if (rankingsServiceUrl.empty() || services == nullptr) {
        return;
    }
    // Stopped outside a routine (a tap, Start), the old routine's frame goes at once and its
    // guard cancels the transfer; a stopped routine is never resumed, so it reports nothing.
    StopCoroutine(rankRequest_);
    rankRequest_ = StartCoroutine(RankRequest());
}

vorra::engine::Routine StatisticsView::RankRequest() {
    const RunningMark mark(running_);
    std::vector<std::pair<std::string, std::string>> form = {
        {"cid", PlayerStatisticsController::ClientId()},
        {"score", std::to_string(PlayerStatisticsController::GamesWon())}};
    const std::shared_ptr<vorra::services::WebRequest> pending =
        services->Web().PostForm(rankingsServiceUrl, std::move(form));
    // Held in the routine's frame: when the screen goes away, the frame's end cancels it.
    vorra::services::WebRequestGuard guard(pending);
    // A named wait: GCC 12 destroys the captures of a lambda made inside a co_await twice.
    vorra::engine::WaitUntil delivered{[pending] { return pending->isDone(); }};
    co_await std::move(delivered);

    ShowRank(pending->response());
}

void StatisticsView::ShowRank(const vorra::services::WebResponse& response) {
    if (!response.networkOk()) {
        vorra::Log::Warning("the world rank request failed: " + response.error);
        return;
    }
    const bool statusOk = response.status >= 200 && response.status < 300;
    if (!statusOk) {
        vorra::Log::Warning("the world rank request failed: HTTP " +
                            std::to_string(response.status));
    }
    // An error page is no number and changes nothing; a number in it still counts.
    const std::optional<int32_t> rank = ParseRank(response.body);
    if (!rank) {
        return;
    }
    if (*rank < 1) {
        // Said once per reply: an error status has been reported already.
        if (statusOk) {
            vorra::Log::Warning("the world rank reply is no rank: " + std::to_string(*rank));
        }
        return;
    }
    if (worldRank) {
        worldRank->text = std::to_string(*rank);
    }
}

std::optional<int32_t> StatisticsView::ParseRank(std::string_view body) {
    size_t begin = 0;
    size_t end = body.size();
    while (begin < end && IsNumberSpace(body[begin])) {
        ++begin;
    }
    while (end > begin && IsNumberSpace(body[end - 1])) {
        --end;
    }
    // from_chars reads a minus but no plus; a plus must be followed by a digit, not a sign.
    if (begin < end && body[begin] == '+') {
        ++begin;
        if (begin == end || body[begin] < '0' || body[begin] > '9') {
            return std::nullopt;
        }
    }
    if (begin == end) {
        return std::nullopt;
    }
    int32_t value = 0;
    const char* first = body.data() + begin;
    const char* last = body.data() + end;
    const auto [stop, error] = std::from_chars(first, last, value);
    if (error != std::errc() || stop != last) {
        return std::nullopt;
    }
    return value;
}
