#include "record/RunRecord.h"

#include <array>
#include <cmath>
#include <cstring>
#include <limits>

#include "base/BitCast.h"

namespace qb {

namespace {

constexpr std::uint8_t kEnd = 0xFF;
constexpr std::uint8_t kString = 4;  // defines the next entry of the text table
constexpr std::size_t kCrcBytes = 4;
constexpr const char* kDamaged = "damaged: its checksum does not match its bytes";

// Which parts of an input frame differ from what the last one became by itself.
enum InputPart : std::uint32_t { kKeys = 1, kText = 2, kSize = 4, kInsets = 8, kTouches = 16 };

std::uint32_t Crc32(std::string_view bytes) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char ch : bytes)
        crc = table[(crc ^ static_cast<std::uint8_t>(ch)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

class Writer {
public:
    void Byte(std::uint8_t b) { out_.push_back(static_cast<char>(b)); }
    void Unsigned(std::uint64_t v) {
        while (v >= 0x80) {
            Byte(static_cast<std::uint8_t>(v | 0x80));
            v >>= 7;
        }
        Byte(static_cast<std::uint8_t>(v));
    }
    void Signed(std::int64_t v) {
        Unsigned((static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63));
    }
    void Fixed32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            Byte(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    // Whole numbers (pixels, mostly) take a byte or two; anything else its eight bytes after a marker.
    void Number(double v) {
        constexpr double kWhole = 4503599627370496.0;  // 2^52
        if (v == std::trunc(v) && std::fabs(v) < kWhole && !(v == 0 && std::signbit(v))) {
            Unsigned(static_cast<std::uint64_t>(ZigZag(static_cast<std::int64_t>(v))) << 1);
            return;
        }
        Unsigned(1);
        const auto bits = BitCast<std::uint64_t>(v);
        for (int i = 0; i < 8; ++i)
            Byte(static_cast<std::uint8_t>(bits >> (8 * i)));
    }
    void Text(std::string_view s) {
        Unsigned(s.size());
        out_.append(s);
    }
    std::string& bytes() { return out_; }

private:
    static std::uint64_t ZigZag(std::int64_t v) {
        return (static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63);
    }
    std::string out_;
};

// Reads what Writer wrote; the first thing that does not fit sets the error, and every read after it gives zeros.
class Reader {
public:
    explicit Reader(std::string_view bytes) : in_(bytes) {}

    bool failed() const { return !error_.empty(); }
    // The bytes ran out before the record did.
    bool truncated() const { return truncated_; }
    const std::string& error() const { return error_; }
    std::size_t at() const { return at_; }
    bool done() const { return at_ >= in_.size(); }
    void Fail(std::string why) {
        if (error_.empty()) error_ = std::move(why);
    }

    std::uint8_t Byte() {
        if (failed()) return 0;
        if (at_ >= in_.size()) {
            if (!failed()) truncated_ = true;
            Fail("truncated: it ends at byte " + std::to_string(in_.size()) + " without its end mark");
            return 0;
        }
        return static_cast<std::uint8_t>(in_[at_++]);
    }
    std::uint64_t Unsigned() {
        std::uint64_t v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            const std::uint8_t b = Byte();
            v |= static_cast<std::uint64_t>(b & 0x7F) << shift;
            if (!(b & 0x80)) return v;
        }
        Fail("malformed: a number longer than 64 bits at byte " + std::to_string(at_));
        return 0;
    }
    std::int64_t Signed() {
        const std::uint64_t z = Unsigned();
        return static_cast<std::int64_t>((z >> 1) ^ (~(z & 1) + 1));
    }
    std::uint32_t Fixed32() {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= static_cast<std::uint32_t>(Byte()) << (8 * i);
        return v;
    }
    double Number() {
        const std::uint64_t head = Unsigned();
        if (head & 1) {
            if (head != 1) Fail("malformed: a number's marker at byte " + std::to_string(at_));
            std::uint64_t bits = 0;
            for (int i = 0; i < 8; ++i)
                bits |= static_cast<std::uint64_t>(Byte()) << (8 * i);
            return BitCast<double>(bits);
        }
        const std::uint64_t z = head >> 1;
        return static_cast<double>(static_cast<std::int64_t>((z >> 1) ^ (~(z & 1) + 1)));
    }
    std::string Text(std::size_t most) {
        const std::uint64_t n = Unsigned();
        if (failed()) return {};
        if (n > most || n > in_.size() - at_) {
            if (n > in_.size() - at_ && n <= most) {
                truncated_ = true;
                Fail("truncated: a text of " + std::to_string(n) + " bytes runs past the end");
            } else {
                Fail("malformed: a text of " + std::to_string(n) + " bytes at byte " + std::to_string(at_));
            }
            return {};
        }
        std::string s(in_.substr(at_, n));
        at_ += n;
        return s;
    }

private:
    std::string_view in_;
    std::size_t at_ = 0;
    std::string error_;
    bool truncated_ = false;
};

constexpr std::size_t kMaxText = 1024 * 1024;

void WriteSlot(Writer& w, const InputFrame::Slot& t) {
    w.Signed(t.fingerId);
    const bool startMoved = !(t.frameStart == t.position);
    w.Byte(static_cast<std::uint8_t>(static_cast<unsigned>(t.phase) | (t.endPending ? 8u : 0u) |
                                     (static_cast<unsigned>(t.pendingPhase) << 4) | (startMoved ? 128u : 0u)));
    w.Number(t.position.x);
    w.Number(t.position.y);
    if (startMoved) {
        w.Number(t.frameStart.x);
        w.Number(t.frameStart.y);
    }
    if (t.endPending) {
        w.Number(t.pendingPosition.x);
        w.Number(t.pendingPosition.y);
    }
}

bool ReadPhase(unsigned bits, TouchPhase& phase) {
    if (bits > static_cast<unsigned>(TouchPhase::Canceled)) return false;
    phase = static_cast<TouchPhase>(bits);
    return true;
}

InputFrame::Slot ReadSlot(Reader& r) {
    InputFrame::Slot t;
    t.fingerId = static_cast<int>(r.Signed());
    const std::uint8_t flags = r.Byte();
    if (!ReadPhase(flags & 7u, t.phase) || !ReadPhase((flags >> 4) & 7u, t.pendingPhase))
        r.Fail("malformed: a touch's phase at byte " + std::to_string(r.at()));
    t.endPending = flags & 8u;
    t.position = {r.Number(), r.Number()};
    t.frameStart = t.position;
    if (flags & 128u) t.frameStart = {r.Number(), r.Number()};
    if (t.endPending) t.pendingPosition = {r.Number(), r.Number()};
    return t;
}

void WriteInput(Writer& w, const InputFrame& predicted, const InputFrame& f) {
    std::uint32_t parts = 0;
    if (f.held != predicted.held || f.down != predicted.down || f.up != predicted.up) parts |= kKeys;
    if (f.text != predicted.text) parts |= kText;
    if (f.width != predicted.width || f.height != predicted.height) parts |= kSize;
    if (!(f.device == predicted.device)) parts |= kInsets;
    if (f.touches != predicted.touches) parts |= kTouches;
    w.Unsigned(parts);
    if (parts & kKeys) {
        w.Unsigned(f.held);
        w.Unsigned(f.down);
        w.Unsigned(f.up);
    }
    if (parts & kText) w.Text(f.text);
    if (parts & kSize) {
        w.Unsigned(static_cast<std::uint64_t>(f.width));
        w.Unsigned(static_cast<std::uint64_t>(f.height));
    }
    if (parts & kInsets) {
        for (const float v : {f.device.left, f.device.top, f.device.right, f.device.bottom})
            w.Number(v);
    }
    if (parts & kTouches) {
        w.Unsigned(f.touches.size());
        for (const auto& t : f.touches)
            WriteSlot(w, t);
    }
}

InputFrame ReadInput(Reader& r, InputFrame f) {
    const std::uint64_t parts = r.Unsigned();
    if (parts >= 32) r.Fail("malformed: an input frame's parts at byte " + std::to_string(r.at()));
    if (parts & kKeys) {
        f.held = static_cast<std::uint32_t>(r.Unsigned());
        f.down = static_cast<std::uint32_t>(r.Unsigned());
        f.up = static_cast<std::uint32_t>(r.Unsigned());
    }
    if (parts & kText) f.text = r.Text(kMaxText);
    if (parts & kSize) {
        const std::uint64_t width = r.Unsigned(), height = r.Unsigned();
        if (width > 65536 || height > 65536)
            r.Fail("malformed: a screen of " + std::to_string(width) + "x" + std::to_string(height) + " pixels");
        f.width = static_cast<int>(width);
        f.height = static_cast<int>(height);
    }
    if (parts & kInsets) {
        float* insets[] = {&f.device.left, &f.device.top, &f.device.right, &f.device.bottom};
        for (float* v : insets) {
            const double read = r.Number();
            *v = std::isfinite(read) ? static_cast<float>(read) : 0.0f;
        }
    }
    if (parts & kTouches) {
        const std::uint64_t count = r.Unsigned();
        if (count > 10) r.Fail("malformed: " + std::to_string(count) + " touches at once");
        f.touches.clear();
        for (std::uint64_t i = 0; i < count && !r.failed(); ++i)
            f.touches.push_back(ReadSlot(r));
    }
    return f;
}

}  // namespace

InputFrame RunRecord::Predict(const InputFrame& last, long frames) {
    InputFrame next = last;
    // Two steps reach a frame that steps to itself: an end held back is shown, then the touch goes.
    for (long i = 0; i < std::min(frames, 2L); ++i)
        next = next.Next();
    return next;
}

double RunRecord::Seconds() const {
    double seconds = 0, step = kFrameSeconds;
    long at = 0;
    for (const Event& e : events) {
        if (e.kind != Kind::Step) continue;
        const long until = std::min(e.frame, frames);
        seconds += static_cast<double>(until - at) * step;
        at = until;
        step = e.seconds;
    }
    return seconds + static_cast<double>(frames - at) * step;
}

std::uint32_t RunRecord::HashAddress(std::string_view url) {
    std::uint32_t h = 2166136261u;
    for (const char c : url) {
        h ^= static_cast<std::uint8_t>(c);
        h *= 16777619u;
    }
    return h;
}

std::string RunRecord::Encode() const {
    Writer w;
    w.bytes().append(kMagic);
    w.Text(build);
    w.Text(start.dump());
    // Texts (paths, notes) go into a table the first time they come, then by their place in it.
    std::vector<std::string> table;
    const auto textIndex = [&](const std::string& text) {
        for (std::size_t i = 0; i < table.size(); ++i)
            if (table[i] == text) return i;
        table.push_back(text);
        return table.size() - 1;
    };
    InputFrame last;
    long lastInput = 0, lastFrame = 0;
    for (const Event& e : events) {
        std::size_t text = 0;
        const bool usesText = e.kind == Kind::Target || e.kind == Kind::Note;
        if (usesText) {
            const std::size_t before = table.size();
            text = textIndex(e.text);
            if (table.size() > before) {
                w.Unsigned(static_cast<std::uint64_t>(e.frame - lastFrame));
                lastFrame = e.frame;
                w.Byte(kString);
                w.Text(e.text);
            }
        }
        w.Unsigned(static_cast<std::uint64_t>(e.frame - lastFrame));
        lastFrame = e.frame;
        w.Byte(static_cast<std::uint8_t>(e.kind));
        switch (e.kind) {
            case Kind::Input:
                WriteInput(w, Predict(last, e.frame - lastInput), e.input);
                last = e.input;
                lastInput = e.frame;
                break;
            case Kind::Target:
            case Kind::Note:
                w.Unsigned(text);
                break;
            case Kind::HttpStart:
                w.Unsigned(static_cast<std::uint64_t>(e.sequence));
                w.Fixed32(e.hash);
                break;
            case Kind::HttpDone:
                w.Unsigned(static_cast<std::uint64_t>(e.sequence));
                w.Byte(e.replied ? 1 : 0);
                if (e.replied) {
                    w.Unsigned(static_cast<std::uint64_t>(e.status));
                    w.Text(e.body);
                } else {
                    w.Text(e.text);
                }
                break;
            case Kind::Clock:
                w.Signed(e.clock.startTicks);
                w.Number(e.clock.seconds);
                break;
            case Kind::Network:
                w.Byte(static_cast<std::uint8_t>(e.network));
                break;
            case Kind::Step:
                w.Number(e.seconds);
                break;
        }
    }
    w.Unsigned(static_cast<std::uint64_t>(std::max(0L, frames - lastFrame)));
    w.Byte(kEnd);
    w.Unsigned(static_cast<std::uint64_t>(frames));
    w.Fixed32(Crc32(w.bytes()));
    return std::move(w.bytes());
}

std::optional<std::string> RunRecord::BuildOf(std::string_view bytes) {
    if (!bytes.starts_with(kMagic)) return std::nullopt;
    Reader r(bytes.substr(kMagic.size()));
    std::string build = r.Text(256);
    if (r.failed()) return std::nullopt;
    return build;
}

std::optional<RunRecord> RunRecord::Decode(std::string_view bytes, std::string& error) {
    if (bytes.size() > kMaxBytes) {
        error = "too large: " + std::to_string(bytes.size()) + " bytes, more than the " + std::to_string(kMaxBytes) +
                " a record may hold";
        return std::nullopt;
    }
    if (!bytes.starts_with(kMagic)) {
        error = bytes.size() < kMagic.size() && kMagic.starts_with(bytes) ? "truncated: it ends within its head"
                                                                          : "not a run's record";
        return std::nullopt;
    }
    RunRecord record;
    Reader r(bytes);
    for (std::size_t i = 0; i < kMagic.size(); ++i)
        r.Byte();
    record.build = r.Text(256);
    const std::string start = r.Text(kMaxText);
    if (!r.failed()) {
        record.start = nlohmann::json::parse(start, nullptr, false);
        if (!record.start.is_object()) r.Fail("malformed: its start state is not a JSON object");
    }
    std::vector<std::string> table;
    InputFrame last;
    long frame = 0, lastInput = 0;
    bool ended = false;
    while (!r.failed() && !ended) {
        const std::uint64_t step = r.Unsigned();
        if (step > static_cast<std::uint64_t>(std::numeric_limits<int>::max()) - static_cast<std::uint64_t>(frame)) {
            r.Fail("malformed: frames beyond counting");
            break;
        }
        frame += static_cast<long>(step);
        const std::uint8_t tag = r.Byte();
        if (r.failed()) break;
        if (tag == kEnd) {
            const std::uint64_t frames = r.Unsigned();
            const std::size_t crcAt = r.at();
            const std::uint32_t crc = r.Fixed32();
            if (r.failed()) break;
            if (frames != static_cast<std::uint64_t>(frame)) r.Fail("malformed: its end mark counts other frames");
            if (!r.done()) r.Fail("malformed: bytes after its end mark");
            if (!r.failed() && crc != Crc32(bytes.substr(0, crcAt))) r.Fail(kDamaged);
            record.frames = frame;
            ended = true;
            break;
        }
        if (tag == kString) {
            table.push_back(r.Text(kMaxText));
            continue;
        }
        Event e;
        e.frame = frame;
        switch (tag) {
            case static_cast<std::uint8_t>(Kind::Input):
                e.input = ReadInput(r, Predict(last, frame - lastInput));
                last = e.input;
                lastInput = frame;
                break;
            case static_cast<std::uint8_t>(Kind::Target):
            case static_cast<std::uint8_t>(Kind::Note): {
                const std::uint64_t index = r.Unsigned();
                if (index >= table.size())
                    r.Fail("malformed: a text that was never given, at byte " + std::to_string(r.at()));
                else
                    e.text = table[index];
                break;
            }
            case static_cast<std::uint8_t>(Kind::HttpStart):
                e.sequence = static_cast<std::int64_t>(r.Unsigned());
                e.hash = r.Fixed32();
                break;
            case static_cast<std::uint8_t>(Kind::HttpDone):
                e.sequence = static_cast<std::int64_t>(r.Unsigned());
                e.replied = r.Byte() != 0;
                if (e.replied) {
                    e.status = static_cast<int>(std::min<std::uint64_t>(r.Unsigned(), 999));
                    e.body = r.Text(kMaxText);
                } else {
                    e.text = r.Text(kMaxText);
                }
                break;
            case static_cast<std::uint8_t>(Kind::Clock):
                e.clock.startTicks = r.Signed();
                e.clock.seconds = r.Number();
                if (!std::isfinite(e.clock.seconds) || e.clock.seconds < 0) r.Fail("malformed: a clock reading");
                break;
            case static_cast<std::uint8_t>(Kind::Network): {
                const std::uint8_t n = r.Byte();
                if (n > static_cast<std::uint8_t>(Reachability::ViaLocalAreaNetwork)) r.Fail("malformed: a network");
                e.network = static_cast<Reachability>(n);
                break;
            }
            case static_cast<std::uint8_t>(Kind::Step):
                e.seconds = r.Number();
                if (!(e.seconds > 0 && e.seconds <= 1))
                    r.Fail("malformed: a frame of " + std::to_string(e.seconds) + " s");
                break;
            default:
                r.Fail("malformed: an unknown event " + std::to_string(tag) + " at byte " + std::to_string(r.at()));
                break;
        }
        e.kind = static_cast<Kind>(tag);
        if (!r.failed()) record.events.push_back(std::move(e));
    }
    if (r.failed()) {
        // Bytes changed on the way make any reading fail: the checksum tells them from a writer's mistake.
        const bool intact = bytes.size() >= kCrcBytes && Crc32(bytes.substr(0, bytes.size() - kCrcBytes)) ==
                                                             Reader(bytes.substr(bytes.size() - kCrcBytes)).Fixed32();
        error = intact || r.truncated() ? r.error() : kDamaged;
        return std::nullopt;
    }
    return record;
}

}  // namespace qb
