/*
 * Works as a stack: saving pushes a clone at the back, and popping takes it from there.
 */
#include "table/undo_history.h"

#include <exception>
#include <string>

#include "platform/core/log.h"

void UndoHistory::Save(const Marlix::GameState& state) {
    try {
        points_.push_back(state.DeepClone());
    } catch (const std::exception& error) {
        std::string line = "Cannot save an undo point: ";
        line += error.what();
        vorra::Log::Exception(line);
    }
}

Marlix::GameStatePtr UndoHistory::Pop() {
    if (points_.empty()) {
        return nullptr;
    }
    // Taken by value, because pop_back destroys the element that back() refers to.
    Marlix::GameStatePtr point = points_.back();
    points_.pop_back();
    return point;
}
