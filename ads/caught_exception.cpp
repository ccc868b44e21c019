/*
 * Rethrows the exception being handled to get at its text; outside a catch block the bare throw
 * would call std::terminate.
 */
#include "ads/caught_exception.h"

#include <exception>

#include "platform/core/log.h"

namespace kiv::AdMediator {

void LogCaughtException() {
    try {
        throw;
    } catch (const std::exception& e) {
        ::vorra::Log::Exception(e.what());
    } catch (...) {
        ::vorra::Log::Exception("unknown exception");
    }
}

}  // namespace kiv::AdMediator
