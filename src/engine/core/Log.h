#pragma once
// The game's log: three levels, "{0}"-style placeholders (fmt), one global on/off switch and any
// number of sinks. Nothing is written while the switch is off. Main thread and SDK threads may log.

#include <fmt/format.h>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Object;

enum class LogLevel { Info, Warning, Error };

std::string_view ToString(LogLevel level);

// Who a line is about: a plain tag ("AdsManager") or an engine object (its name is used).
class LogContext {
public:
    LogContext(const char* tag) : _tag(tag ? tag : "") {}
    LogContext(std::string_view tag) : _tag(tag) {}
    LogContext(const std::string& tag) : _tag(tag) {}
    LogContext(const Object* object);
    LogContext(const Object& object) : LogContext(&object) {}

    const std::string& Tag() const { return _tag; }

private:
    std::string _tag;
};

struct LogLine {
    LogLevel level;
    std::string context;
    std::string message;
};

class ILogSink {
public:
    virtual ~ILogSink() = default;
    virtual void Write(const LogLine& line) = 0;
};

class Log {
public:
    template <typename... Args>
    static void Info(const LogContext& context, fmt::format_string<Args...> format, Args&&... args) {
        if (!Enabled()) return;
        Write(LogLevel::Info, context, fmt::format(format, std::forward<Args>(args)...));
    }
    template <typename... Args>
    static void Warning(const LogContext& context, fmt::format_string<Args...> format, Args&&... args) {
        if (!Enabled()) return;
        Write(LogLevel::Warning, context, fmt::format(format, std::forward<Args>(args)...));
    }
    template <typename... Args>
    static void Error(const LogContext& context, fmt::format_string<Args...> format, Args&&... args) {
        if (!Enabled()) return;
        Write(LogLevel::Error, context, fmt::format(format, std::forward<Args>(args)...));
    }

    // For texts that are only known at run time (authored formats); never throws on a bad format.
    static void Write(LogLevel level, const LogContext& context, std::string message);

    // Whether lines are written: the switch, or the hold when it is on.
    static bool Enabled();
    static void SetEnabled(bool enabled);
    // The switch alone, as SetEnabled left it.
    static bool Switch();
    // Holds logging on whatever SetEnabled says (a command line that asks for the log for one run
    // wins over every setting the game makes); false lets the switch decide again.
    static void SetHeldOn(bool held);

    // The stderr sink is installed at start; tests add a capturing sink.
    static void AddSink(ILogSink* sink);
    static void RemoveSink(ILogSink* sink);
    static void SetStderrEnabled(bool enabled);
};

// Writes "[Warning] Context: message" lines to stderr.
class StderrLogSink : public ILogSink {
public:
    void Write(const LogLine& line) override;
};

// Keeps every line written while it exists; for tests. Registers itself and turns logging on.
class CapturingLogSink : public ILogSink {
public:
    CapturingLogSink();
    ~CapturingLogSink() override;
    CapturingLogSink(const CapturingLogSink&) = delete;
    CapturingLogSink& operator=(const CapturingLogSink&) = delete;

    void Write(const LogLine& line) override;

    std::vector<LogLine> Lines() const;
    std::vector<std::string> Messages() const;
    // True if some line of that level has exactly this message.
    bool Contains(LogLevel level, std::string_view message) const;
    // True if some line of any level contains this text.
    bool ContainsText(std::string_view text) const;
    void Clear();

private:
    mutable std::mutex _mutex;
    std::vector<LogLine> _lines;
    bool _wasEnabled = true;
};

} // namespace engine
