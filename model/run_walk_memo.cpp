/*
 * Holds the process-wide walk table, zeroed so that no entry starts as known.
 */
#include "model/run_walk_memo.h"

namespace Marlix {

RunWalkMemo::Entries RunWalkMemo::entries_{};

}  // namespace Marlix
