/*
 * Counts the requests for the high frame rate and sets the engine's target from them: a request
 * raises the rate, and the last release lowers it.
 */
#include "table/cards/frame_rate_manager.h"

#include "platform/engine/engine.h"

FrameRateManager* FrameRateManager::instance = nullptr;

FrameRateManager::~FrameRateManager() {
    if (instance == this) {
        instance = nullptr;
    }
}

void FrameRateManager::Awake() {
    instance = this;
    engine_ = &engine();
    engine_->SetTargetFrameRate(lowFrameRate);
}

void FrameRateManager::OnDestroy() {
    if (instance == this) {
        instance = nullptr;
    }
}

void FrameRateManager::RequestHighFrameRate() {
    ++highRateRequests;
    engine_->SetTargetFrameRate(HIGH_FRAME_RATE);
}

void FrameRateManager::RequestLowFrameRate() {
    // From two requests, one release leaves the count at 1 and the rate high; the next resets
    // both, so a surplus release cannot push the count below zero.
    if (highRateRequests >= 2) {
        --highRateRequests;
        return;
    }
    SetLowFrameRate();
}

void FrameRateManager::SetLowFrameRate() {
    engine_->SetTargetFrameRate(lowFrameRate);
    highRateRequests = 0;
}

void FrameRateManager::SetHighFrameRate() {
    engine_->SetTargetFrameRate(HIGH_FRAME_RATE);
}
