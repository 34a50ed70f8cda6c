/*
 * Passes each finished line, while logging is on, to stderr and then to the added sinks in the
 * order they were added. Two atomics decide whether logging is on and are read without a lock. One
 * mutex guards the sink list and the stderr flag and stays held while sinks write, so lines from
 * different threads reach them one at a time.
 */
#include "engine/core/Log.h"

#include "engine/core/Object.h"

#include <algorithm>
#include <atomic>
#include <cstdio>

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    std::vector<ILogSink*> sinks;
    StderrLogSink stderrSink;
    bool stderrEnabled = true;
};

LogState& State() {
    // Built on first use, so logging works even during another file's static initialization.
    static LogState state;
    return state;
}

std::atomic<bool> gEnabled{true};
std::atomic<bool> gHeldOn{false};

} // namespace

std::string_view ToString(LogLevel level) {
    switch (level) {
    case LogLevel::Info:
        return "Info";
    case LogLevel::Warning:
        return "Warning";
    case LogLevel::Error:
        return "Error";
    }
    // Reached only by a value outside the enum, such as a cast integer.
    return "Info";
}

// Copies the name, so the context does not depend on the object afterwards.
LogContext::LogContext(const Object* object) : _tag(object ? object->Name() : std::string("null")) {
}

bool Log::Enabled() {
    return gHeldOn.load(std::memory_order_relaxed) || gEnabled.load(std::memory_order_relaxed);
}
void Log::SetEnabled(bool enabled) {
    gEnabled.store(enabled, std::memory_order_relaxed);
}
bool Log::Switch() {
    return gEnabled.load(std::memory_order_relaxed);
}
void Log::SetHeldOn(bool held) {
    gHeldOn.store(held, std::memory_order_relaxed);
}

void Log::Write(LogLevel level, const LogContext& context, std::string message) {
    if (!Enabled()) return;
    const LogLine line{level, context.Tag(), std::move(message)};
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    if (state.stderrEnabled) state.stderrSink.Write(line);
    // The mutex is not recursive: a sink must not log, or add or remove sinks, from its Write.
    for (ILogSink* sink : state.sinks)
        sink->Write(line);
}

void Log::AddSink(ILogSink* sink) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    state.sinks.push_back(sink);
}

void Log::RemoveSink(ILogSink* sink) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    // Taking the lock waits out a Write in progress, so the sink gets no lines from the log after
    // this returns.
    std::erase(state.sinks, sink);
}

void Log::SetStderrEnabled(bool enabled) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    state.stderrEnabled = enabled;
}

void StderrLogSink::Write(const LogLine& line) {
    if (line.context.empty()) {
        std::fprintf(stderr, "[%s] %s\n", ToString(line.level).data(), line.message.c_str());
    } else {
        std::fprintf(stderr, "[%s] %s: %s\n", ToString(line.level).data(), line.context.c_str(),
                     line.message.c_str());
    }
}

// Saves the switch alone, not Enabled(): with the switch off and the hold on, Enabled() is true,
// and restoring that would leave the switch on.
CapturingLogSink::CapturingLogSink() : _wasEnabled(Log::Switch()) {
    Log::SetEnabled(true);
    Log::AddSink(this);
}

CapturingLogSink::~CapturingLogSink() {
    // Unregisters first, while the mutex and the line list still exist for a Write in progress.
    Log::RemoveSink(this);
    Log::SetEnabled(_wasEnabled);
}

void CapturingLogSink::Write(const LogLine& line) {
    std::lock_guard lock(_mutex);
    _lines.push_back(line);
}

std::vector<LogLine> CapturingLogSink::Lines() const {
    std::lock_guard lock(_mutex);
    return _lines;
}

std::vector<std::string> CapturingLogSink::Messages() const {
    std::lock_guard lock(_mutex);
    std::vector<std::string> out;
    out.reserve(_lines.size());
    for (const auto& line : _lines)
        out.push_back(line.message);
    return out;
}

bool CapturingLogSink::Contains(LogLevel level, std::string_view message) const {
    std::lock_guard lock(_mutex);
    return std::any_of(_lines.begin(), _lines.end(),
                       [&](const LogLine& l) { return l.level == level && l.message == message; });
}

bool CapturingLogSink::ContainsText(std::string_view text) const {
    std::lock_guard lock(_mutex);
    return std::any_of(_lines.begin(), _lines.end(),
                       [&](const LogLine& l) { return l.message.find(text) != std::string::npos; });
}

void CapturingLogSink::Clear() {
    std::lock_guard lock(_mutex);
    _lines.clear();
}

} // namespace engine
