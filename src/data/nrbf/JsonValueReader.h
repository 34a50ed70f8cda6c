#pragma once
// Reads the "value" of one JSON entry into the save's own value as the parser meets it, following
// the shape its type's row gives (a date-time object, a session list...) without keeping the
// JSON. Fed the events of exactly one value; Finish gives what it was, once Done.

#include "data/DataValue.h"
#include "data/nrbf/JsonSyntax.h"
#include "data/nrbf/SaveTypes.h"
#include "engine/core/Result.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace decant::nrbf {

class JsonValueReader final : public JsonEvents {
public:
    explicit JsonValueReader(const SaveType& type);

    void Scalar(const JsonScalar& value) override;
    void Open(JsonScalar::Type container) override;
    void Key(std::string_view name) override;
    void Close() override;

    // The whole value has been read.
    bool Done() const { return _started && _frames.empty() && _skipped == 0; }
    // The value, or why it is none; `bits` is the entry's "bits" member (nullptr without one).
    engine::Result<DataValue> Finish(const JsonScalar* bits) const;

private:
    enum class Role : std::uint8_t { DateTime, TimeSpan, Sessions, Session, Int32s, Texts };
    enum class Member : std::uint8_t { Ignored, Ticks, Kind, Time, Length };
    struct Frame {
        Role role;
        Member next = Member::Ignored; // what the value after the last key is
        bool seenFirst = false;        // "ticks" (or a session's "Time") has been met
        bool seenSecond = false;       // "kind" (or a session's "Length") has been met
    };

    void StartTopLevel(const JsonScalar& value);
    void OpenInside(Frame& frame, JsonScalar::Type container);
    void ScalarInside(Frame& frame, const JsonScalar& value);
    void CloseFrame();
    void Push(Role role);
    // Gives up on the value: the rest of it is only counted through.
    void Fail();

    const SaveType* _type;
    bool _started = false;
    std::vector<Frame> _frames;
    std::size_t _skipped = 0; // containers open inside a part that is not read
    // What an element of a list or array that is not one makes the whole value.
    const char* _failure = nullptr;
    // The row reads the value from _scalar: a scalar value, or the kind of container that stood
    // where it was wanted (or a date-time or time span object that is not one).
    bool _asScalar = false;
    JsonScalar _scalar;
    std::string _scalarText;
    // The parts of the object being read, then the finished value.
    std::int64_t _ticks = 0;
    DateTimeKind _kind = DateTimeKind::Unspecified;
    DateTime _time;
    TimeSpan _length;
    std::shared_ptr<SessionList> _sessions;
    std::shared_ptr<Int32Array> _numbers;
    std::shared_ptr<StringArray> _texts;
};

} // namespace decant::nrbf
