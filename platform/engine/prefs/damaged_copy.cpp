/*
 * Picks an unused, time-stamped name beside a file and can rename the file to it, which keeps its
 * content for inspection.
 */
#include "platform/engine/prefs/damaged_copy.h"

#include <chrono>
#include <ctime>
#include <string>

namespace vorra {
namespace {

std::string Timestamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

}  // namespace

std::filesystem::path FreeDamagedCopyName(const std::filesystem::path& stem,
                                          std::string_view extension) {
    const std::string base = stem.string() + ".damaged-" + Timestamp();
    std::filesystem::path name = base + std::string(extension);
    // Copies made within the same second get "-1", then "-2".
    for (int n = 1; std::filesystem::exists(name); n++) {
        name = base + "-" + std::to_string(n) + std::string(extension);
    }
    return name;
}

std::filesystem::path MoveAside(const std::filesystem::path& file) {
    // The file's own extension stays inside the name: "save.json" becomes
    // "save.json.damaged-<time>", in the same folder.
    const std::filesystem::path aside = FreeDamagedCopyName(file, "");
    std::filesystem::rename(file, aside);
    return aside;
}

}  // namespace vorra
