#include "screens/statistics_view.h"

#include <string>

#include "platform/engine/text.h"
#include "screens/localisation.h"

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
}
