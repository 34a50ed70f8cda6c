/*
 * Builds a DataValue straight from parser events, with a stack of frames for the containers it
 * follows and a count, _skipped, for those it only passes over. The first event decides the path:
 * a scalar or an unsuitable container is kept in _scalar for the type's row to judge, while a
 * container of the right shape gets a frame. Key notes which member comes next, ScalarInside and
 * OpenInside act on that note, and CloseFrame assembles the finished part. After Fail the
 * remaining events only bring _skipped back to zero, which is when Done holds and Finish may be
 * asked.
 */
#include "data/nrbf/JsonValueReader.h"

#include "data/nrbf/NrbfTypes.h"

namespace decant::nrbf {
namespace {

using Type = JsonScalar::Type;

} // namespace

JsonValueReader::JsonValueReader(const SaveType& type) : _type(&type) {
}

void JsonValueReader::Scalar(const JsonScalar& value) {
    if (_skipped > 0) return;
    if (!_started) {
        _started = true;
        _asScalar = true;
        // The event's text is valid during the call only, so it is copied and _scalar's view is
        // pointed at the copy, which Finish reads later.
        _scalarText = value.text;
        _scalar = value;
        _scalar.text = _scalarText;
        return;
    }
    ScalarInside(_frames.back(), value);
}

void JsonValueReader::Open(JsonScalar::Type container) {
    if (_skipped > 0) {
        // Inside a skipped part each Open adds one and each Close takes one off, so reading
        // resumes exactly where that part ends.
        ++_skipped;
        return;
    }
    if (!_started) {
        _started = true;
        StartTopLevel(JsonContainer(container));
        return;
    }
    OpenInside(_frames.back(), container);
}

void JsonValueReader::Key(std::string_view name) {
    if (_skipped > 0) return;
    Frame& frame = _frames.back();
    // Cleared first, so an unknown name or a repeated one leaves its value ignored. In
    // {"ticks":1,"ticks":2} the second key finds seenFirst set, and 1 stays.
    frame.next = Member::Ignored;
    switch (frame.role) {
    case Role::DateTime:
    case Role::TimeSpan:
        if (name == "ticks" && !frame.seenFirst) {
            frame.seenFirst = true;
            frame.next = Member::Ticks;
        } else if (frame.role == Role::DateTime && name == "kind" && !frame.seenSecond) {
            frame.seenSecond = true;
            frame.next = Member::Kind;
        }
        return;
    case Role::Session:
        if (name == "Time" && !frame.seenFirst) {
            frame.seenFirst = true;
            frame.next = Member::Time;
        } else if (name == "Length" && !frame.seenSecond) {
            frame.seenSecond = true;
            frame.next = Member::Length;
        }
        return;
    default:
        return;
    }
}

void JsonValueReader::Close() {
    if (_skipped > 0) {
        --_skipped;
        return;
    }
    CloseFrame();
}

engine::Result<DataValue> JsonValueReader::Finish(const JsonScalar* bits) const {
    // A broken list or array element is reported before anything else, because the partly filled
    // list is still held at this point.
    if (_failure != nullptr) return engine::Error{_failure};
    if (_asScalar) return _type->read(_scalar, bits);
    switch (_type->shape) {
    case JsonShape::DateTime:
        return DataValue{_time};
    case JsonShape::TimeSpan:
        return DataValue{_length};
    case JsonShape::SessionList:
        return DataValue{_sessions};
    case JsonShape::Int32Array:
        return DataValue{_numbers};
    case JsonShape::StringArray:
        return DataValue{_texts};
    default:
        return _type->read(_scalar, bits);
    }
}

// A container as the whole value: followed when it has the kind's shape, else the row says why
// it is wrong (or, for a kind that takes anything, that it is fine).
void JsonValueReader::StartTopLevel(const JsonScalar& container) {
    const bool object = container.type == Type::Object;
    if (_type->shape == JsonShape::DateTime && object) return Push(Role::DateTime);
    if (_type->shape == JsonShape::TimeSpan && object) return Push(Role::TimeSpan);
    if (!object && _type->shape == JsonShape::SessionList) {
        // Made when the list opens rather than at its first element, so [] gives an empty list and
        // not a null pointer.
        _sessions = std::make_shared<SessionList>();
        return Push(Role::Sessions);
    }
    if (!object && _type->shape == JsonShape::Int32Array) {
        _numbers = std::make_shared<Int32Array>();
        return Push(Role::Int32s);
    }
    if (!object && _type->shape == JsonShape::StringArray) {
        _texts = std::make_shared<StringArray>();
        return Push(Role::Texts);
    }
    _asScalar = true;
    _scalar = container;
    // Counts the container just opened; its own Close brings the count back to 0 and makes the
    // value Done.
    ++_skipped;
}

void JsonValueReader::ScalarInside(Frame& frame, const JsonScalar& value) {
    switch (frame.role) {
    case Role::DateTime:
    case Role::TimeSpan: {
        if (frame.next == Member::Ticks) {
            const auto ticks = JsonInteger<std::int64_t>(value);
            const bool dateTime = frame.role == Role::DateTime;
            // A date-time's ticks must lie between 0 and kMaxDateTimeTicks, while a time span
            // takes the full signed 64-bit range. Fail empties _frames, which `frame` refers into,
            // so nothing may touch `frame` after it.
            if (!ticks || (dateTime && (*ticks < 0 || *ticks > kMaxDateTimeTicks))) return Fail();
            _ticks = *ticks;
        } else if (frame.next == Member::Kind) {
            const auto kind = value.type == Type::String ? DateTimeKindNamed(value.text) : std::nullopt;
            if (!kind) return Fail();
            _kind = *kind;
        }
        return;
    }
    case Role::Session:
        // Time and Length are objects.
        if (frame.next != Member::Ignored) Fail();
        return;
    case Role::Sessions:
        // A null element is a missing session and keeps its place in the list; other scalars spoil
        // the list.
        if (value.type != Type::Null) return Fail();
        _sessions->emplace_back(std::nullopt);
        return;
    case Role::Int32s: {
        const auto number = JsonInteger<std::int32_t>(value);
        if (!number) return Fail();
        _numbers->push_back(*number);
        return;
    }
    case Role::Texts:
        if (value.type == Type::Null)
            _texts->emplace_back(std::nullopt);
        else if (value.type == Type::String)
            _texts->emplace_back(std::string(value.text));
        else
            Fail();
        return;
    }
}

void JsonValueReader::OpenInside(Frame& frame, JsonScalar::Type container) {
    const bool object = container == Type::Object;
    const Member member = frame.next;
    // Push may move the frames in memory, so `frame` is not used again after it; the kind and
    // member were copied out above.
    if (frame.role == Role::Session && member == Member::Time && object) return Push(Role::DateTime);
    if (frame.role == Role::Session && member == Member::Length && object) return Push(Role::TimeSpan);
    if (frame.role == Role::Sessions && object) return Push(Role::Session);
    // A container the value does not need is passed over; one where a part of it was wanted
    // spoils the whole value.
    const bool wanted = frame.role == Role::Sessions || frame.role == Role::Int32s ||
                        frame.role == Role::Texts || member != Member::Ignored;
    // Fail counts the frames open so far, and the line below adds the container just met. An array
    // directly inside a session list gives 1 + 1 = 2, matching the two Closes still to come.
    if (wanted) Fail();
    ++_skipped;
}

void JsonValueReader::CloseFrame() {
    // A copy, since the frame is popped before its role is used for the last time.
    const Frame frame = _frames.back();
    // A seen flag is enough here: it is set at the key, but a value of the wrong kind after that
    // key has already led to Fail.
    const bool complete =
        frame.role == Role::TimeSpan ? frame.seenFirst : frame.seenFirst && frame.seenSecond;
    const bool needsBoth = frame.role == Role::DateTime || frame.role == Role::Session;
    if ((needsBoth || frame.role == Role::TimeSpan) && !complete) {
        Fail();
        // Fail counted the frame that is closing now as still open, so one is taken off. A
        // date-time without its kind, inside a session in a list, gives 3 - 1 = 2 for the session
        // and the list.
        --_skipped;
        return;
    }
    _frames.pop_back();
    // _ticks is shared by date-times and time spans, so it is moved into _time or _length here,
    // before a session's other member overwrites it.
    if (frame.role == Role::DateTime) _time = DateTime{_ticks, _kind};
    if (frame.role == Role::TimeSpan) _length = TimeSpan{_ticks};
    if (frame.role == Role::Session) _sessions->emplace_back(SessionData{_time, _length});
}

void JsonValueReader::Push(Role role) {
    _frames.push_back(Frame{role});
}

void JsonValueReader::Fail() {
    // The outermost frame picks the message, so a bad tick count deep inside a session is reported
    // as a fault of the session list. Needs at least one open frame.
    switch (_frames.front().role) {
    case Role::Sessions:
        _failure = "a session lacks its Time or Length";
        break;
    case Role::Int32s:
        _failure = "an element is not a 32-bit integer";
        break;
    case Role::Texts:
        _failure = "an element is neither text nor null";
        break;
    default:
        // A date-time or time span that is not one: its row says so.
        _asScalar = true;
        // Hands the row a bare object, as if no member had been read, so that Finish gets its
        // answer from there.
        _scalar = JsonContainer(Type::Object);
        break;
    }
    // Each open frame still has a Close to come; turning them into skipped containers keeps the
    // count of brackets right.
    _skipped += _frames.size();
    _frames.clear();
}

} // namespace decant::nrbf
