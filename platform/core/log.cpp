#include "platform/core/log.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <map>
#include <memory>

namespace vorra {
namespace {

struct LogRegistry {
    std::mutex mutex;
    std::map<int, Log::Sink> sinks;
    int nextHandle = 1;
    bool console = true;
    std::shared_ptr<spdlog::logger> consoleLogger;
    std::shared_ptr<spdlog::logger> fileLogger;
};

LogRegistry& Registry() {
    static LogRegistry registry;
    return registry;
}

spdlog::level::level_enum ToSpdlog(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return spdlog::level::info;
        case LogLevel::Warning:
            return spdlog::level::warn;
        case LogLevel::Error:
            return spdlog::level::err;
        case LogLevel::Exception:
            return spdlog::level::critical;
    }
    return spdlog::level::info;
}

std::shared_ptr<spdlog::logger> MakeLogger(const std::string& name, spdlog::sink_ptr sink) {
    auto logger = std::make_shared<spdlog::logger>(name, std::move(sink));
    logger->set_pattern("%Y-%m-%d %H:%M:%S.%e %^%l%$ %v");
    logger->set_level(spdlog::level::trace);
    logger->flush_on(spdlog::level::warn);
    return logger;
}

}  // namespace

std::string_view LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
        case LogLevel::Exception:
            return "exception";
    }
    return "info";
}

std::string Log::SingleLine(std::string_view message) {
    std::string line(message);
    std::replace_if(
        line.begin(), line.end(),
        [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }, ' ');
    return line;
}

void Log::Write(LogLevel level, std::string_view message) {
    const std::string line = SingleLine(message);
    LogRegistry& registry = Registry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    if (registry.console) {
        if (!registry.consoleLogger) {
            registry.consoleLogger =
                MakeLogger("vorra", std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
        }
        registry.consoleLogger->log(ToSpdlog(level), line);
    }
    if (registry.fileLogger) {
        registry.fileLogger->log(ToSpdlog(level), line);
    }
    for (auto& [handle, sink] : registry.sinks) {
        sink(level, line);
    }
}

void Log::Info(std::string_view message) {
    Write(LogLevel::Info, message);
}
void Log::Warning(std::string_view message) {
    Write(LogLevel::Warning, message);
}
void Log::Error(std::string_view message) {
    Write(LogLevel::Error, message);
}
void Log::Exception(std::string_view message) {
    Write(LogLevel::Exception, message);
}

void Log::SetFile(const std::string& path) {
    LogRegistry& registry = Registry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    if (registry.fileLogger) {
        registry.fileLogger->flush();
        registry.fileLogger.reset();
    }
    if (path.empty()) {
        return;
    }
    try {
        registry.fileLogger =
            MakeLogger("vorra-file", std::make_shared<spdlog::sinks::basic_file_sink_mt>(path));
    } catch (const spdlog::spdlog_ex& error) {
        if (registry.consoleLogger) {
            registry.consoleLogger->warn("Cannot open log file {}: {}", path, error.what());
        }
    }
}

void Log::SetConsoleEnabled(bool enabled) {
    LogRegistry& registry = Registry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    registry.console = enabled;
}

int Log::AddSink(Sink sink) {
    LogRegistry& registry = Registry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    const int handle = registry.nextHandle++;
    registry.sinks.emplace(handle, std::move(sink));
    return handle;
}

void Log::RemoveSink(int handle) {
    LogRegistry& registry = Registry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    registry.sinks.erase(handle);
}

LogCapture::LogCapture()
    : handle_(Log::AddSink([this](LogLevel level, const std::string& text) {
          std::lock_guard<std::mutex> lock(mutex_);
          lines_.push_back({level, text});
      })) {}

LogCapture::~LogCapture() {
    Log::RemoveSink(handle_);
}

std::vector<LogCapture::Line> LogCapture::Lines() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
}

std::vector<std::string> LogCapture::Texts() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> texts;
    texts.reserve(lines_.size());
    for (const Line& line : lines_) {
        texts.push_back(line.text);
    }
    return texts;
}

bool LogCapture::Contains(std::string_view text) const {
    return Count(text) > 0;
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const Line& line) { return line.level == level && line.text == text; });
}

size_t LogCapture::Count(std::string_view text) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<size_t>(std::count_if(lines_.begin(), lines_.end(),
                                             [&](const Line& line) { return line.text == text; }));
}

void LogCapture::Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.clear();
}

}  // namespace vorra
