// Synthesises every sound effect and music loop of the game as 16-bit mono PCM WAV files.
// Everything is computed from fixed seeds, so the same source always writes the same bytes.
//
//   g++ -std=c++20 -O2 synth.cpp -o synth && ./synth ../../resources/Audio

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace {

// Sample rate in Hz of every buffer and file. Delays written directly in samples, such as those in
// SpringReverb, change their duration if this changes.
constexpr int kRate = 22050;
constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

using Buffer = std::vector<double>;

// Rounds to the nearest sample, so 0.5 s gives 11025. The time must not be negative, because the
// result is unsigned.
size_t Samples(double seconds) {
    return static_cast<size_t>(std::llround(seconds * kRate));
}

// xorshift32: tiny and identical on every platform, unlike the standard distributions.
class Random {
public:
    // A zero state would stay zero through every shift and xor, so seed 0 is replaced by 1.
    explicit Random(uint32_t seed) : state_(seed ? seed : 1u) {}
    // Keeps the top 24 bits and divides by 2^24, giving a value from 0 up to but not including 1.
    // Each call advances the state, so adding, removing or reordering draws changes all the noise
    // that follows from the same generator.
    double Uniform() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return (state_ >> 8) * (1.0 / 16777216.0);
    }
    double Bipolar() { return Uniform() * 2.0 - 1.0; }
    double Range(double lo, double hi) { return lo + (hi - lo) * Uniform(); }

private:
    uint32_t state_;
};

// Equal temperament around A4: 69 gives 440 Hz and 81 gives 880 Hz. Fractions are allowed, and the
// pad uses them for detuning.
double MidiHz(double midi) {
    return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0);
}

// "C5", "F#4", "Bb3" -> MIDI number; -1 for anything else.
int ParseNote(std::string_view name) {
    // Semitones above C, indexed by letter. A and B come first in the table but sit at the top of
    // an octave that starts at C.
    static constexpr std::array<int, 7> kSteps = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    // The sequencer's "." and "-" are too short to pass, and the -1 they give is how RenderSong
    // recognises tokens that start no note.
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') return -1;
    int semitone = kSteps[name[0] - 'A'];
    size_t i = 1;
    if (name[i] == '#')
        semitone++, i++;
    else if (name[i] == 'b')
        semitone--, i++;
    if (i >= name.size() || name[i] < '0' || name[i] > '9') return -1;
    // Octave 4 starts at 60, so "A4" gives 5 * 12 + 9 = 69 and "Bb3" gives 4 * 12 + 10 = 58.
    return (name[i] - '0' + 1) * 12 + semitone;
}

// Band-limited step correction for square and saw oscillators (PolyBLEP).
double PolyBlep(double t, double dt) {
    // Just after the wrap the correction climbs from -1 to 0 within one sample step. Just before
    // the wrap it climbs from 0 to 1. Added to a jump from -1 to 1, the two halves meet at zero
    // and round off the edge that would otherwise alias.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// Keeps its phase in cycles between calls, so the frequency may change on every sample without a
// jump in the wave. Use one object per voice and call one waveform per sample, since each call
// advances the shared phase.
class Oscillator {
public:
    double Sine(double hz) { return std::sin(kTwoPi * Advance(hz)); }
    double Triangle(double hz) {
        double p = Advance(hz);
        // Starts at its peak: phase 0 gives 1, phase 0.5 gives -1. It has no jumps, so it needs no
        // step correction.
        return 4.0 * std::abs(p - 0.5) - 1.0;
    }
    double Saw(double hz) {
        double dt = hz / kRate;
        double p = Advance(hz);
        // The saw drops from 1 to -1 at the wrap, so the correction for a rising step is
        // subtracted.
        return 2.0 * p - 1.0 - PolyBlep(p, dt);
    }
    double Square(double hz, double duty = 0.5) {
        double dt = hz / kRate;
        double p = Advance(hz);
        double v = p < duty ? 1.0 : -1.0;
        v += PolyBlep(p, dt);
        // The falling edge sits at phase `duty`. Shifting the phase moves that edge to 0, where
        // PolyBlep expects it: with a duty of 0.25, phase 0.25 becomes 0.
        v -= PolyBlep(std::fmod(p + 1.0 - duty, 1.0), dt);
        // With a duty of 0.25 the raw mean is -0.5, so the two levels become 1.5 and -0.5.
        return v - (2.0 * duty - 1.0);  // zero mean whatever the duty
    }

private:
    // Returns the phase before stepping, so the first sample starts at phase 0.
    double Advance(double hz) {
        double p = phase_;
        phase_ += hz / kRate;
        // Keeps the phase in [0, 1), the range that PolyBlep and the waveforms rely on.
        phase_ -= std::floor(phase_);
        return p;
    }
    double phase_ = 0.0;
};

// One-pole filter with a single memory shared by both methods. One object should serve one signal,
// in one mode, with one call per sample.
class OnePole {
public:
    double Lowpass(double x, double cutoffHz) {
        // The exponential keeps the coefficient between 0 and 1 for any positive cutoff, so the
        // filter stays stable even near the top of the band. At 8000 Hz it is about 0.90, meaning
        // the state covers 90 percent of the distance to the input on each sample.
        double a = 1.0 - std::exp(-kTwoPi * cutoffHz / kRate);
        state_ += a * (x - state_);
        return state_;
    }
    // What remains after the low part is taken away. The memory starts at zero, so a constant
    // input passes at first and then dies out.
    double Highpass(double x, double cutoffHz) { return x - Lowpass(x, cutoffHz); }

private:
    double state_ = 0.0;
};

// RBJ biquad; coefficients are recomputed per sample so sweeps stay smooth.
class Biquad {
public:
    enum class Kind { Lowpass, Bandpass, Highpass };
    explicit Biquad(Kind kind) : kind_(kind) {}
    // Filters one sample with a second-order section. The frequency and q may differ on each call
    // because only past inputs and outputs are remembered. q must be positive; a larger q gives a
    // narrower band or a sharper peak at the cutoff.
    double Process(double x, double hz, double q) {
        // Stays below half the sample rate, where the sine would reach zero and then turn
        // negative, giving alpha the wrong sign. The upper limit is 9922.5 Hz.
        hz = std::clamp(hz, 20.0, kRate * 0.45);
        double w = kTwoPi * hz / kRate, cw = std::cos(w), alpha = std::sin(w) / (2.0 * q);
        double b0, b1, b2;
        switch (kind_) {
            case Kind::Lowpass:
                b0 = (1 - cw) / 2, b1 = 1 - cw, b2 = (1 - cw) / 2;
                break;
            case Kind::Highpass:
                b0 = (1 + cw) / 2, b1 = -(1 + cw), b2 = (1 + cw) / 2;
                break;
            default:
                // Band-pass with a gain of 1 at the centre whatever the q. A narrow band therefore
                // lets little noise through, which is why several callers scale the result up.
                b0 = alpha, b1 = 0, b2 = -alpha;
                break;
        }
        double a0 = 1 + alpha, a1 = -2 * cw, a2 = 1 - alpha;
        double y = (b0 * x + b1 * x1_ + b2 * x2_ - a1 * y1_ - a2 * y2_) / a0;
        // The older values have to move first; the other order would overwrite them with the
        // newest sample.
        x2_ = x1_, x1_ = x, y2_ = y1_, y1_ = y;
        return y;
    }

private:
    Kind kind_;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// Linear attack, exponential-ish decay to sustain, linear release after `length`.
struct Envelope {
    // Times are in seconds, while sustain is a level from 0 to 1.
    double attack = 0.005, decay = 0.1, sustain = 0.7, release = 0.05;
    // With the defaults and a length of 0.2 s, the level at 0.055 s is halfway through the decay,
    // 0.85. At 0.225 s it is halfway through the release, 0.7 * 0.5 = 0.35.
    double At(double t, double length) const {
        double level;
        if (t < attack)
            level = t / attack;
        else if (t < attack + decay)
            level = 1.0 - (1.0 - sustain) * ((t - attack) / decay);
        else
            level = sustain;
        // The release scales the running curve instead of starting from the sustain level, so a
        // note that ends during its attack or decay still fades without a jump. The maximum holds
        // the level at zero afterwards.
        if (t > length) level *= std::max(0.0, 1.0 - (t - length) / release);
        return level;
    }
};

// Grows `out` whenever `in` reaches past its end, so callers need not size the buffer first but
// have to trim or wrap it afterwards.
void AddAt(Buffer& out, size_t offset, const Buffer& in, double gain) {
    if (out.size() < offset + in.size()) out.resize(offset + in.size(), 0.0);
    for (size_t i = 0; i < in.size(); ++i)
        out[offset + i] += in[i] * gain;
}

// Subtracting the mean keeps loops seamless, unlike a high-pass that starts from rest.
void RemoveDc(Buffer& b) {
    double mean = 0.0;
    for (double v : b)
        mean += v;
    // The minimum of 1 avoids dividing zero by zero for an empty buffer.
    mean /= std::max<size_t>(1, b.size());
    for (double& v : b)
        v -= mean;
}

void Normalize(Buffer& b, double peak) {
    // Has to come before the peak search, since removing the offset changes the largest absolute
    // value.
    RemoveDc(b);
    double m = 0.0;
    for (double v : b)
        m = std::max(m, std::abs(v));
    // A silent buffer has no peak to scale and is left as it is.
    if (m > 0.0)
        for (double& v : b)
            v *= peak / m;
}

// Maps 1 to 1 and -1 to -1 while squeezing what lies beyond. With a drive of 1.2 even a huge input
// stays below about 1.2, so callers still normalise afterwards. The drive must not be zero.
void SoftClip(Buffer& b, double drive) {
    for (double& v : b)
        v = std::tanh(v * drive) / std::tanh(drive);
}

// Short fades at both ends so no file starts or stops with a click.
void Fade(Buffer& b, double inSeconds, double outSeconds) {
    // Both lengths are capped at the buffer size, so a very short sound is faded from both sides
    // over the same samples. The first and the last sample become zero whenever the fades are at
    // least one sample long.
    size_t in = std::min(b.size(), Samples(inSeconds)), out = std::min(b.size(), Samples(outSeconds));
    for (size_t i = 0; i < in; ++i)
        b[i] *= double(i) / in;
    for (size_t i = 0; i < out; ++i)
        b[b.size() - 1 - i] *= double(i) / out;
}

// Feedback echo, used for sparkle and bell tails.
void Echo(Buffer& b, double delaySeconds, double feedback, double wet) {
    // A feedback of 0.35 with a wet level of 0.4 gives repeats at 0.4, 0.14 and 0.049 of the
    // original. The buffer does not grow, so repeats past its end are lost and callers set the
    // final length first.
    size_t d = Samples(delaySeconds);
    Buffer line(b.size(), 0.0);
    for (size_t i = 0; i < b.size(); ++i) {
        double delayed = i >= d ? line[i - d] : 0.0;
        // The line takes the dry sample before the wet part is added to it below. Otherwise the
        // wet level would also feed back and change the decay.
        line[i] = b[i] + delayed * feedback;
        b[i] += delayed * wet;
    }
}

// Fixed-length delay: Read() gives the sample written `length` steps ago.
class DelayLine {
public:
    // At least one slot, because Write takes the position modulo the size.
    explicit DelayLine(size_t length) : data_(std::max<size_t>(1, length), 0.0) {}
    // The slot to be overwritten next holds the oldest value. Calling Read and then Write once per
    // sample gives the full delay; reading after the write gives a delay one sample shorter.
    double Read() const { return data_[pos_]; }
    void Write(double v) {
        data_[pos_] = v;
        pos_ = (pos_ + 1) % data_.size();
    }

private:
    std::vector<double> data_;
    size_t pos_ = 0;
};

// Schroeder allpass: flat in level, smears phase.
class Allpass {
public:
    Allpass(size_t length, double gain) : line_(length), gain_(gain) {}
    // With a gain of 0.5, an impulse of 1 comes out as -0.5 at once and as 0.75 one delay later,
    // followed by ever smaller repeats. The gain must stay below 1 in size or the loop grows.
    double Process(double x) {
        double delayed = line_.Read();
        double w = x + gain_ * delayed;
        line_.Write(w);
        return delayed - gain_ * w;
    }

private:
    DelayLine line_;
    double gain_;
};

// Feedback comb with a low-pass in the loop, so the high end dies first.
class DampedComb {
public:
    DampedComb(size_t length, double feedback, double damp) : line_(length), feedback_(feedback), damp_(damp) {}
    // The input is heard one full delay later. Constant signals pass the damping filter unchanged
    // and shrink by `feedback` each round, while high ones lose more; feedback below 1 and damp
    // from 0 to below 1 keep the loop decaying.
    double Process(double x) {
        double out = line_.Read();
        state_ = out * (1.0 - damp_) + state_ * damp_;
        line_.Write(x + state_ * feedback_);
        return out;
    }

private:
    DelayLine line_;
    double feedback_, damp_, state_ = 0.0;
};

// A short chain of tiny allpasses smears each hit into a chirp, like the "drip" of a spring tank; four damped combs
// and two allpasses then give it a tail of about a second.
class SpringReverb {
public:
    // Lengths are in samples. The comb delays are different primes, so their echoes rarely
    // coincide and the tail does not settle on one pitch. They last about 25 to 34 ms; at a
    // feedback of 0.8, a fall of 60 dB takes 31 rounds, or roughly 0.8 to 1.05 s.
    SpringReverb() {
        for (size_t d : {3, 5, 4, 7, 6, 5, 3, 4})
            drip_.emplace_back(d, 0.62);
        for (size_t d : {557, 619, 683, 751})
            combs_.emplace_back(d, 0.8, 0.35);
        diffuse_.emplace_back(223, 0.5);
        diffuse_.emplace_back(79, 0.5);
    }
    double Process(double x) {
        for (Allpass& a : drip_)
            x = a.Process(x);
        double sum = 0.0;
        for (DampedComb& c : combs_)
            sum += c.Process(x);
        // Averages the four combs so their number does not raise the level.
        sum *= 0.25;
        for (Allpass& a : diffuse_)
            sum = a.Process(sum);
        return sum;
    }

private:
    std::vector<Allpass> drip_, diffuse_;
    std::vector<DampedComb> combs_;
};

// Adds `wet` times `effect` of `b`, as if `b` repeated forever: a first pass fills the effect's memory with the end of
// the loop, so what rings over the seam is already there at the start.
void LoopEffect(Buffer& b, const std::function<double(double)>& effect, double wet) {
    // The output of this pass is thrown away; just the effect's memory matters. `effect` therefore
    // has to keep state between calls and take one sample per call. The buffer is still dry when
    // the second pass reads it, so both passes feed in the same signal.
    for (double v : b)
        effect(v);
    for (double& v : b)
        v += wet * effect(v);
}

// Mixes whatever lies past `loop` back into the start and cuts the buffer to `loop` samples.
void WrapLoop(Buffer& b, size_t loop) {
    // Each sample moves back by one loop length once, so the tail must not be longer than the loop
    // itself. A buffer shorter than `loop` is padded with silence by the resize.
    for (size_t i = loop; i < b.size(); ++i)
        b[i - loop] += b[i];
    b.resize(loop);
}

// Writes a 44-byte header and then the samples. Returns false if the file cannot be opened or the
// stream has failed by the end.
bool WriteWav(const std::filesystem::path& path, const Buffer& b) {
    std::ofstream f(path, std::ios::binary);
    if (!f) return false;
    // Bytes go out lowest first by shifting, so the file is the same on a machine with either byte
    // order.
    auto u32 = [&](uint32_t v) { f.put(char(v)), f.put(char(v >> 8)), f.put(char(v >> 16)), f.put(char(v >> 24)); };
    auto u16 = [&](uint16_t v) { f.put(char(v)), f.put(char(v >> 8)); };
    uint32_t bytes = static_cast<uint32_t>(b.size() * 2);
    // The RIFF size leaves out the first 8 bytes of the file, hence 36 more than the sample data.
    f.write("RIFF", 4), u32(36 + bytes), f.write("WAVE", 4);
    // A 16-byte format chunk: PCM, one channel, sample rate, bytes per second, bytes per frame and
    // bits per sample.
    f.write("fmt ", 4), u32(16), u16(1), u16(1), u32(kRate), u32(kRate * 2), u16(2), u16(16);
    f.write("data", 4), u32(bytes);
    for (double v : b) {
        // Without the clamp, a value slightly above 1 would wrap to a loud negative sample in the
        // 16-bit cast. Full scale is 32767 on both sides.
        long s = std::lround(std::clamp(v, -1.0, 1.0) * 32767.0);
        u16(static_cast<uint16_t>(static_cast<int16_t>(s)));
    }
    return static_cast<bool>(f);
}

// ------------------------------------------------------------------------------------------ instruments

enum class Instrument {
    // A new instrument needs a case in both switches of RenderNote, one for its envelope and one
    // for its sound.
    Lead,
    SoftLead,
    Bass,
    SoftBass,
    Arp,
    Pad,
    Bell,
    Piano,
    Twang,
    PickBass,
    SlapBass,
    Brass,
    Organ
};

// Plucked string (Karplus-Strong): a burst of bright noise circulates through a delay of one period, losing a little
// top end each round. Plucking near the bridge, a pitch that settles just after the pick and a slight drive make it
// twang like a surf guitar; long notes get a touch of whammy-bar vibrato.
Buffer RenderTwang(double midi, double seconds, uint32_t seed) {
    Random rng(seed);
    OnePole tone, settle;
    const double hz = MidiHz(midi);
    // In samples and usually fractional: E4 at 329.6 Hz gives about 66.9. Rounding it would put
    // high notes audibly out of tune, so the loop below reads between samples.
    const double period = kRate / hz;
    const double stretch = 0.12;  // weight of the older sample in the loop filter: small keeps the top end ringing
    // The wave makes 2.4 * hz rounds in 2.4 s, and this factor multiplied by itself that many
    // times is 0.001, which is -60 dB. High notes make more rounds, so they lose less on each.
    const double loss = std::pow(10.0, -3.0 / (2.4 * hz));  // about 2.4 s to fall by 60 dB
    const double release = 0.07;
    Buffer y(Samples(seconds + release), 0.0);
    // excitation: one period of noise, combed as if picked an eighth of the way from the bridge
    const size_t burst = static_cast<size_t>(std::lround(period));
    // The comb cancels the eighth harmonic and its multiples, which a string picked at that point
    // cannot sound. At least one sample, or the burst would cancel itself completely.
    const size_t pick = std::max<size_t>(1, static_cast<size_t>(std::lround(period * 0.125)));
    Buffer noise(burst, 0.0), excite(burst, 0.0);
    for (double& v : noise)
        v = tone.Lowpass(rng.Bipolar(), 7000.0);
    for (size_t i = 0; i < burst; ++i)
        excite[i] = noise[i] - (i >= pick ? noise[i - pick] : 0.0);
    RemoveDc(excite);  // any offset left in the burst would circulate as a slow thump
    // the pick meets the string over a few samples rather than in one step
    const size_t touch = std::min<size_t>(burst, 12);
    // A half-cosine rise from zero. The touch length is capped at the burst, so very short periods
    // stay within bounds.
    for (size_t i = 0; i < touch; ++i)
        excite[i] *= 0.5 - 0.5 * std::cos(kPi * double(i) / double(touch));
    // the string's past, `back` samples ago, read between samples with four-point Lagrange interpolation
    // (linear interpolation would dull the top end a little more on every round)
    auto read = [&](double back, size_t i) {
        double pos = double(i) - back;
        // Before the string has a past there is nothing to read. This also keeps k - 1 from going
        // below zero.
        if (pos < 1.0) return 0.0;
        size_t k = static_cast<size_t>(pos);
        double f = pos - double(k);
        // At f = 0 the weights reduce to y[k] alone. The last point is y[k + 2], which must
        // already have been computed, so the delay has to be longer than two samples.
        return -f * (f - 1) * (f - 2) / 6 * y[k - 1] + (f + 1) * (f - 1) * (f - 2) / 2 * y[k] -
               (f + 1) * f * (f - 2) / 2 * y[k + 1] + (f + 1) * f * (f - 1) / 6 * y[k + 2];
    };
    for (size_t i = 0; i < y.size(); ++i) {
        double t = double(i) / kRate;
        // Starts a quarter of a semitone sharp and settles with a time constant of 35 ms. The
        // vibrato of 0.12 semitones begins at 0.3 s from the zero of its sine, so the pitch does
        // not jump there.
        double bend = std::pow(
            2.0, (0.25 * std::exp(-t / 0.035) + (t > 0.3 ? 0.12 * std::sin(kTwoPi * 5.0 * (t - 0.3)) : 0.0)) / 12.0);
        // The two weighted reads below delay the signal by another 0.12 samples on average. Taking
        // that off here makes the whole round one period long, which keeps the note in tune.
        double delay = period / bend - stretch;
        double fed = i > 0 ? loss * ((1.0 - stretch) * read(delay, i) + stretch * read(delay + 1.0, i)) : 0.0;
        // Samples have to be computed in order, because each round reads what earlier rounds left
        // in the same buffer.
        y[i] = (i < burst ? excite[i] : 0.0) + fed;
    }
    // a bridge pickup hears the string as the difference of two nearby points
    const size_t pickup = std::max<size_t>(1, static_cast<size_t>(std::lround(period * 0.2)));
    // A separate buffer, so the pickup difference reads the unprocessed string.
    Buffer out(y.size(), 0.0);
    for (size_t i = 0; i < y.size(); ++i) {
        double t = double(i) / kRate;
        // Fades the ringing string linearly over the extra 0.07 s that the buffer holds beyond the
        // note.
        double gate = t > seconds ? std::max(0.0, 1.0 - (t - seconds) / release) : 1.0;
        double heard = y[i] - 0.5 * (i >= pickup ? y[i - pickup] : 0.0);
        // the drive bends a lopsided wave off centre, so a gentle high-pass takes the offset out again
        out[i] = settle.Highpass(std::tanh(1.8 * heard) / std::tanh(1.8), 40.0) * gate;
    }
    return out;
}

// Renders one note of `seconds` plus a tail for its release. The first switch picks the envelope
// and the tail, the second computes each raw sample, and the product goes into the buffer. The
// same arguments give the same samples, since all oscillators, filters and random numbers start
// afresh here.
Buffer RenderNote(Instrument inst, double midi, double seconds, uint32_t seed) {
    if (inst == Instrument::Twang) return RenderTwang(midi, seconds, seed);
    Random rng(seed);
    Oscillator a, b, c;
    OnePole lp;
    Biquad filter(Biquad::Kind::Lowpass);
    double hz = MidiHz(midi);
    Envelope env;
    // Seconds rendered after the note ends. It must be at least the release time, or the fade is
    // cut off; 0.05 covers the instruments below that do not set their own.
    double tail = 0.05;
    switch (inst) {
        case Instrument::Lead:
            env = {0.004, 0.08, 0.65, 0.04};
            break;
        case Instrument::SoftLead:
            env = {0.02, 0.2, 0.6, 0.15}, tail = 0.15;
            break;
        case Instrument::Bass:
            env = {0.003, 0.12, 0.55, 0.03};
            break;
        case Instrument::SoftBass:
            env = {0.01, 0.3, 0.5, 0.12}, tail = 0.12;
            break;
        case Instrument::Arp:
            env = {0.002, 0.05, 0.25, 0.03};
            break;
        case Instrument::Pad:
            // The slow attack and long tail let a bar's pad chord fade while the next one swells.
            env = {1.2, 0.8, 0.8, 1.6}, tail = 1.6;
            break;
        case Instrument::Bell:
            env = {0.002, 1.2, 0.0, 0.4}, tail = 1.2;
            break;
        case Instrument::Piano:
            env = {0.004, 0.9, 0.25, 0.35}, tail = 0.35;
            break;
        case Instrument::Twang:
            break;
        case Instrument::PickBass:
            env = {0.002, 0.18, 0.55, 0.03};
            break;
        case Instrument::SlapBass:
            env = {0.001, 0.3, 0.4, 0.04};
            break;
        case Instrument::Brass:
            env = {0.012, 0.15, 0.8, 0.07}, tail = 0.07;
            break;
        case Instrument::Organ:
            env = {0.002, 0.06, 0.8, 0.025};
            break;
    }
    Buffer out(Samples(seconds + tail), 0.0);
    // Drawn for every instrument, though the pad alone uses it. Skipping it for the others would
    // shift their random sequence and change their click noise.
    std::array<double, 3> detune = {rng.Range(-0.08, -0.04), 0.0, rng.Range(0.04, 0.08)};
    for (size_t i = 0; i < out.size(); ++i) {
        double t = double(i) / kRate;
        double e = env.At(t, seconds);
        // Vibrato of 0.6 percent, about a tenth of a semitone, starting after 0.15 s so short
        // notes stay steady.
        double vib = 1.0 + (t > 0.15 ? 0.006 * std::sin(kTwoPi * 5.5 * t) : 0.0);
        double v = 0.0;
        switch (inst) {
            case Instrument::Lead:
                // The second square runs 0.3 percent sharp, so the two beat slowly against each
                // other, about 1.6 times a second at C5.
                v = a.Square(hz * vib, 0.25) * 0.6 + b.Square(hz * 1.003 * vib, 0.5) * 0.25;
                break;
            case Instrument::SoftLead:
                v = lp.Lowpass(a.Triangle(hz * vib) * 0.8 + b.Square(hz * vib, 0.5) * 0.15, 2500);
                break;
            case Instrument::Bass:
                v = a.Triangle(hz) * 0.85 + b.Square(hz, 0.5) * 0.15;
                break;
            case Instrument::SoftBass:
                v = a.Sine(hz) * 0.8 + b.Triangle(hz * 2) * 0.12;
                break;
            case Instrument::Arp:
                v = a.Square(hz, 0.125);
                break;
            case Instrument::Pad: {
                double s = 0.0;
                // The detuning is in semitones: one saw 4 to 8 hundredths flat, one exact and one
                // as much sharp. The slow beating between them widens the chord.
                s += a.Saw(MidiHz(midi + detune[0]));
                s += b.Saw(MidiHz(midi + detune[1]));
                s += c.Saw(MidiHz(midi + detune[2]));
                // The cutoff drifts between 600 and 1200 Hz, once in about 6.7 s.
                v = lp.Lowpass(s / 3.0, 900.0 + 300.0 * std::sin(kTwoPi * 0.15 * t));
                break;
            }
            case Instrument::Bell: {
                double d2 = std::exp(-t * 6.0);
                // The upper partials are not whole multiples of the pitch, which gives the
                // metallic colour. They fade faster than the fundamental, so the strike is bright
                // and the tail pure.
                v = a.Sine(hz) + b.Sine(hz * 2.76) * 0.35 * d2 + c.Sine(hz * 5.4) * 0.12 * d2;
                // Replaces the common envelope with a 2 ms rise and a steady decay that ignores
                // the end of the note. The note's length then just decides how long the buffer is.
                e = std::exp(-t * 3.2) * std::min(1.0, t / 0.002);
                break;
            }
            case Instrument::Piano: {
                // The overtones fade on their own curve on top of the envelope, so a held note
                // grows duller with time.
                double d2 = std::exp(-t * 4.0);
                v = a.Sine(hz) + b.Sine(hz * 2.0) * 0.3 * d2 + c.Sine(hz * 3.0) * 0.1 * d2;
                break;
            }
            case Instrument::Twang:
                break;
            case Instrument::PickBass: {
                // picked electric bass: a bright saw and square that a closing filter turns round
                double s = a.Saw(hz) * 0.6 + b.Square(hz, 0.5) * 0.4;
                // The cutoff falls from 2580 to 180 Hz with a time constant of about 60 ms. The
                // noise is the pick's click and fades with a constant of 2.5 ms.
                v = filter.Process(s, 180.0 + 2400.0 * std::exp(-t * 16.0), 1.1) * 1.8 +
                    rng.Bipolar() * 0.3 * std::exp(-t * 400.0);
                break;
            }
            case Instrument::SlapBass: {
                // thumbed bass: a round sine with a growl and a pop that die fast, and a pitch that drops into place
                double bend = std::pow(2.0, 0.4 / 12.0 * std::exp(-t / 0.012));
                double f = a.Sine(hz * bend);
                // Saturating the same sine adds odd harmonics locked to its phase, so the growl
                // fades without beating against the body.
                double growl = std::tanh(3.0 * f) * std::exp(-t * 14.0);
                double pop = b.Sine(hz * 2.0 * bend) * 0.35 * std::exp(-t * 10.0);
                v = f * 0.6 + growl * 0.35 + pop + rng.Bipolar() * 0.25 * std::exp(-t * 500.0);
                break;
            }
            case Instrument::Brass: {
                // two saws scooping up into pitch through a filter that opens with the breath
                double scoop = std::pow(2.0, -0.45 / 12.0 * std::exp(-t / 0.018));
                double f = hz * scoop * vib;
                double s = a.Saw(f) + b.Saw(f * 1.0035) * 0.8;
                double open = 1.0 - std::exp(-t / 0.03);
                // The cutoff follows the pitch, so high and low notes keep a similar brightness.
                // At 440 Hz it starts at 1010 Hz, opens within a few hundredths of a second and
                // settles back to about 2200 Hz.
                double cutoff = 350.0 + hz * (1.5 + 4.5 * open * (0.6 + 0.4 * std::exp(-t * 6.0)));
                v = filter.Process(s, cutoff, 0.9) * 0.6;
                break;
            }
            case Instrument::Organ: {
                // drawbars (16', 8', 4', 2 2/3', 2') plus a percussive third harmonic and a key click
                double w = kTwoPi * hz * t;
                v = std::sin(w) + 0.55 * std::sin(0.5 * w) + 0.5 * std::sin(2.0 * w) + 0.3 * std::sin(3.0 * w) +
                    0.18 * std::sin(4.0 * w) + 0.45 * std::sin(3.0 * w) * std::exp(-t * 25.0) +
                    rng.Bipolar() * 0.2 * std::exp(-t * 900.0);
                v *= 0.4;
                break;
            }
        }
        out[i] = v * e;
    }
    return out;
}

// A new drum needs a length and a sound in the two switches of RenderDrum; without a length its
// buffer stays empty.
enum class Drum { Kick, Snare, Hat, OpenHat, Shaker, Rim, Crash, Tom, FloorTom, Ride, Clap };

// Renders one hit of fixed length from seeded noise and a tone with falling exponentials. The seed
// varies just the noise, so repeated hits differ slightly while pitch and length stay the same.
Buffer RenderDrum(Drum drum, uint32_t seed) {
    Random rng(seed);
    Oscillator tone;
    OnePole hp, lp;
    Biquad band(Biquad::Kind::Bandpass);
    double length = 0.0;
    switch (drum) {
        case Drum::Kick:
            length = 0.3;
            break;
        case Drum::Snare:
            length = 0.22;
            break;
        case Drum::Hat:
            length = 0.05;
            break;
        case Drum::OpenHat:
            length = 0.22;
            break;
        case Drum::Shaker:
            length = 0.07;
            break;
        case Drum::Rim:
            length = 0.06;
            break;
        case Drum::Crash:
            length = 1.2;
            break;
        case Drum::Tom:
            length = 0.35;
            break;
        case Drum::FloorTom:
            length = 0.5;
            break;
        case Drum::Ride:
            length = 0.6;
            break;
        case Drum::Clap:
            length = 0.2;
            break;
    }
    Buffer out(Samples(length), 0.0);
    for (size_t i = 0; i < out.size(); ++i) {
        double t = double(i) / kRate;
        // One noise value is drawn per sample whatever the drum, and all layers of a hit share it.
        double n = rng.Bipolar(), v = 0.0;
        switch (drum) {
            case Drum::Kick:
                // The pitch dives from 158 to 48 Hz, which gives the punch, and a burst of noise
                // lasting a few milliseconds adds the beater's click.
                v = tone.Sine(48.0 + 110.0 * std::exp(-t * 30.0)) * std::exp(-t * 9.0) +
                    n * 0.15 * std::exp(-t * 200.0);
                break;
            case Drum::Snare:
                // The tone dies almost twice as fast as the noise, so the hit starts with a body
                // and ends as rattle.
                v = band.Process(n, 2200, 0.8) * 1.4 * std::exp(-t * 16.0) +
                    tone.Triangle(190.0) * 0.5 * std::exp(-t * 30.0);
                break;
            case Drum::Hat:
                // The closed hat fades with a time constant of about 11 ms; the open one below
                // takes about 71 ms.
                v = hp.Highpass(n, 7000) * std::exp(-t * 90.0);
                break;
            case Drum::OpenHat:
                v = hp.Highpass(n, 6500) * std::exp(-t * 14.0);
                break;
            case Drum::Shaker:
                // The half sine over the whole length makes the grains swell in instead of
                // striking at once.
                v = band.Process(n, 6000, 1.2) * std::sin(kPi * std::min(1.0, t / length)) * std::exp(-t * 30.0);
                break;
            case Drum::Rim:
                v = band.Process(n, 1700, 3.0) * 1.5 * std::exp(-t * 70.0) + tone.Sine(820) * 0.3 * std::exp(-t * 80.0);
                break;
            case Drum::Crash:
                // The high-pass and low-pass together leave a band of noise from about 4 to 9 kHz.
                v = lp.Lowpass(hp.Highpass(n, 4000), 9000) * std::exp(-t * 3.2);
                break;
            case Drum::Tom:
                // Falls from 230 to 150 Hz. The floor tom below makes the same kind of drop from
                // 142 to 92 Hz and rings longer.
                v = tone.Sine(150.0 + 80.0 * std::exp(-t * 20.0)) * std::exp(-t * 10.0) +
                    band.Process(n, 900, 1.0) * 0.3 * std::exp(-t * 40.0);
                break;
            case Drum::FloorTom:
                v = tone.Sine(92.0 + 50.0 * std::exp(-t * 18.0)) * std::exp(-t * 7.0) +
                    band.Process(n, 600, 1.0) * 0.3 * std::exp(-t * 35.0);
                break;
            case Drum::Ride: {
                // a few inharmonic partials for a short ping over a longer, thin wash
                double ping = 0.0;
                for (double hz : {3349.0, 4451.0, 5187.0, 6120.0})
                    ping += std::sin(kTwoPi * hz * t);
                v = ping * 0.07 * std::exp(-t * 28.0) + hp.Highpass(n, 5000) * 0.32 * std::exp(-t * 12.0);
                break;
            }
            case Drum::Clap: {
                // three quick slaps, then the room
                double env = t < 0.03 ? std::exp(-std::fmod(t, 0.01) * 300.0) : std::exp(-(t - 0.03) * 25.0);
                v = band.Process(n, 1300, 1.5) * 2.0 * env;
                break;
            }
        }
        out[i] = v;
    }
    return out;
}

// ------------------------------------------------------------------------------------------ sequencer

// Tracks are written one token per sixteenth: a note name starts a note, "." holds it, "-" is a rest.
struct Track {
    // Sound used for every note of the track.
    Instrument instrument;
    double gain;
    // Semitones added to every note, so a line can be written in one octave and played in another.
    int transpose;
    // One string per bar, matched to the song's chords by index. Bars beyond the last chord are
    // not played, and a shorter list leaves silence.
    std::vector<std::string> bars;
};

// Splits at any run of whitespace, so extra spaces do no harm and an empty pattern gives no
// tokens.
std::vector<std::string> Tokens(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> out;
    for (std::string t; in >> t;)
        out.push_back(t);
    return out;
}

// A chord as the bass, arpeggio, chord and pad parts of RenderSong use it; each part adds its own
// octave to the root.
struct Chord {
    int root;                // MIDI of the root in octave 3
    std::vector<int> tones;  // intervals above the root
};

// Splits off a one- or two-character root and reads the rest as the chord kind. "Bb" gives root 58
// with a major triad, and "Cm7" gives root 48 with {0, 3, 7, 10}. An unknown kind falls back to
// the major triad.
Chord ParseChord(const std::string& name) {
    std::string root = name.substr(0, name.size() > 1 && (name[1] == '#' || name[1] == 'b') ? 2 : 1);
    std::string kind = name.substr(root.size());
    Chord c{ParseNote(root + "3"), {0, 4, 7}};
    if (kind == "m")
        c.tones = {0, 3, 7};
    else if (kind == "7")
        c.tones = {0, 4, 7, 10};
    else if (kind == "maj7")
        c.tones = {0, 4, 7, 11};
    else if (kind == "m7")
        c.tones = {0, 3, 7, 10};
    return c;
}

struct Song {
    // Quarter notes per minute; a bar is four of them, or 16 steps.
    double bpm;
    // The number of chords sets the length of the song.
    std::vector<std::string> chords;  // one per bar
    std::vector<Track> melodies;
    std::string bassPattern;  // per bar: R root, 5 fifth, 8 octave, 3 third, 7 seventh, "." hold, "-" rest
    Instrument bassInstrument = Instrument::Bass;
    double bassGain = 0.5;
    int bassTranspose = 0;   // semitones added to the bass (roots sit in octave 3)
    std::string arpPattern;  // "x" plays the next chord tone
    double arpGain = 0.0;
    std::string chordPattern;  // "x" strikes the whole chord
    double chordGain = 0.0;
    Instrument chordInstrument = Instrument::Piano;
    double chordSteps = 6.0;  // how long each strike is held, in sixteenths
    double chordStrum = 0.0;  // seconds between the chord's tones, lowest first
    bool pad = false;
    double padGain = 0.0;
    // drum patterns per bar ("x" a hit, "o" a ghost note); the last entry of each list is used for every fourth bar
    // (a fill)
    std::vector<std::pair<Drum, std::vector<std::string>>> drums;
    double drumGain = 0.6;
    double brightness = 8000.0;  // master low-pass cutoff in Hz
    double swing = 0.0;          // how late the off sixteenths come, as a fraction of a sixteenth
    // effects on the melodies and chords (the bass and drums stay dry)
    double reverb = 0.0;                                        // wet level of a spring-like reverb
    double echoSteps = 0.0, echoFeedback = 0.0, echoWet = 0.0;  // feedback echo, its delay in sixteenths
    // Starting value for the seeds handed to the notes and drum hits.
    uint32_t seed = 1;
};

// Renders `song` so that its end flows into its start: whatever rings past the last bar is added to the beginning.
Buffer RenderSong(const Song& song) {
    const double step = 60.0 / song.bpm / 4.0;
    const size_t bars = song.chords.size();
    // Rounded once for the whole song, not bar by bar. At 140 bpm, 16 bars last about 27.43 s,
    // exactly 604800 samples.
    const size_t loop = Samples(step * 16 * bars);
    Buffer mix(loop, 0.0);
    // Raised before each sound is rendered, so repeats of one note or drum differ. Inserting a
    // note changes the seeds of everything rendered after it.
    uint32_t seed = song.seed;
    // Start sample of a sixteenth, worked out from the beginning of the song so that rounding
    // errors do not add up. Swing delays the odd steps alone: at 124 bpm a swing of 0.12 makes
    // them about 14.5 ms late.
    auto at = [&](size_t bar, size_t s) {
        if (song.swing == 0.0 || s % 2 == 0) return Samples((bar * 16 + s) * step);
        return Samples((double(bar * 16 + s) + song.swing) * step);
    };
    // melodies and chords go to their own bus when they get effects
    const bool effects = song.reverb > 0.0 || song.echoWet > 0.0;
    Buffer bus(effects ? loop : 0, 0.0);
    // Without effects the melodic parts go straight into the mix and the bus stays empty.
    Buffer& melodic = effects ? bus : mix;

    for (const Track& track : song.melodies) {
        for (size_t bar = 0; bar < bars && bar < track.bars.size(); ++bar) {
            auto tok = Tokens(track.bars[bar]);
            for (size_t s = 0; s < tok.size(); ++s) {
                int midi = ParseNote(tok[s]);
                // Rests and holds parse as -1. A hold at the start of a bar is silent too, because
                // notes do not carry over from the previous bar.
                if (midi < 0) continue;
                size_t len = 1;
                // Counts the holds that follow: "E5 . . ." gives four sixteenths.
                while (s + len < tok.size() && tok[s + len] == ".")
                    ++len;
                // Slightly shorter than its slot, so repeated notes are heard as separate; the
                // release fills part of the gap.
                Buffer note = RenderNote(track.instrument, midi + track.transpose, len * step * 0.92, ++seed);
                AddAt(melodic, at(bar, s), note, track.gain);
            }
        }
    }
    for (size_t bar = 0; bar < bars; ++bar) {
        Chord chord = ParseChord(song.chords[bar]);
        if (!song.bassPattern.empty()) {
            auto tok = Tokens(song.bassPattern);
            for (size_t s = 0; s < tok.size(); ++s) {
                // The fifth is fixed at 7 because every chord kind in ParseChord has a perfect
                // one. The third follows the chord, and a triad without a seventh uses 10, the
                // minor seventh. For F7 transposed by -12, "R" plays 41 and "7" plays 51.
                int offset;
                if (tok[s] == "R")
                    offset = 0;
                else if (tok[s] == "5")
                    offset = 7;
                else if (tok[s] == "8")
                    offset = 12;
                else if (tok[s] == "3")
                    offset = chord.tones[1];
                else if (tok[s] == "7")
                    offset = chord.tones.size() > 3 ? chord.tones[3] : 10;
                else
                    continue;
                size_t len = 1;
                while (s + len < tok.size() && tok[s + len] == ".")
                    ++len;
                Buffer note = RenderNote(song.bassInstrument, chord.root + song.bassTranspose + offset,
                                         len * step * 0.85, ++seed);
                AddAt(mix, at(bar, s), note, song.bassGain);
            }
        }
        if (!song.arpPattern.empty()) {
            auto tok = Tokens(song.arpPattern);
            // Restarts in each bar, so every arpeggio begins on the root.
            size_t k = 0;
            for (size_t s = 0; s < tok.size(); ++s) {
                if (tok[s] != "x") continue;
                // Climbs through the chord in one octave, repeats it an octave higher and then
                // starts over. For C the notes are 72, 76, 79, 84, 88, 91 and then 72 again.
                int midi = chord.root + 24 + chord.tones[k % chord.tones.size()] + 12 * int(k / chord.tones.size() % 2);
                ++k;
                AddAt(mix, at(bar, s), RenderNote(Instrument::Arp, midi, step * 0.7, ++seed), song.arpGain);
            }
        }
        if (!song.chordPattern.empty()) {
            auto tok = Tokens(song.chordPattern);
            for (size_t s = 0; s < tok.size(); ++s) {
                if (tok[s] != "x") continue;
                for (size_t k = 0; k < chord.tones.size(); ++k) {
                    Buffer note = RenderNote(song.chordInstrument, chord.root + 12 + chord.tones[k],
                                             step * song.chordSteps, ++seed);
                    // The strum delay comes on top of the swung start of the step, so the lowest
                    // tone stays in time and the others follow.
                    AddAt(melodic, at(bar, s) + Samples(song.chordStrum * double(k)), note, song.chordGain);
                }
            }
        }
        // Each chord tone is held for the full bar, and its tail overlaps the next bar.
        if (song.pad) {
            for (int tone : chord.tones)
                AddAt(mix, at(bar, 0), RenderNote(Instrument::Pad, chord.root + 12 + tone, step * 16, ++seed),
                      song.padGain);
        }
        for (const auto& [drum, patterns] : song.drums) {
            // Bars count from 0, so the fill falls on the fourth, eighth and so on. A list with
            // one entry is used in every bar; an empty list is not allowed.
            const std::string& p = (bar % 4 == 3 && patterns.size() > 1) ? patterns.back() : patterns.front();
            // Drum patterns have one character per sixteenth without spaces. Other characters are
            // rests and use up no seed.
            for (size_t s = 0; s < p.size() && s < 16; ++s)
                if (p[s] == 'x')
                    AddAt(mix, at(bar, s), RenderDrum(drum, ++seed), song.drumGain);
                else if (p[s] == 'o')  // a ghost note
                    AddAt(mix, at(bar, s), RenderDrum(drum, ++seed), song.drumGain * 0.35);
        }
    }
    // wrap the tail into the start so the loop point is seamless
    WrapLoop(mix, loop);
    if (effects) {
        // Has to happen before the effects, because LoopEffect treats the bus as one finished,
        // repeating loop.
        WrapLoop(bus, loop);
        if (song.echoWet > 0.0) {
            // Three sixteenths at 124 bpm make a delay of about 0.36 s.
            DelayLine line(Samples(step * song.echoSteps));
            LoopEffect(
                bus,
                [&](double x) {
                    double out = line.Read();
                    // Written after the read, which gives the full delay, and with the fed-back
                    // signal, so each repeat is quieter by the feedback factor.
                    line.Write(x + out * song.echoFeedback);
                    return out;
                },
                song.echoWet);
        }
        // Runs on the bus that already contains the echoes, so the repeats get reverb as well.
        if (song.reverb > 0.0) {
            SpringReverb spring;
            LoopEffect(
                bus, [&](double x) { return spring.Process(x); }, song.reverb);
        }
        for (size_t i = 0; i < loop; ++i)
            mix[i] += bus[i];
    }
    // soften the top end; the filter is primed with the loop's last second so the seam stays clean
    OnePole tone;
    // The outputs are dropped; just the filter's memory is wanted. The minimum handles loops
    // shorter than one second.
    for (size_t i = loop - std::min(loop, Samples(1.0)); i < loop; ++i)
        tone.Lowpass(mix[i], song.brightness);
    for (double& v : mix)
        v = tone.Lowpass(v, song.brightness);
    // Works on each sample alone and so leaves the seam intact. Music gets no Fade, since a dip at
    // both ends would be heard on every repeat.
    SoftClip(mix, 1.2);
    Normalize(mix, 0.8);
    return mix;
}

// ------------------------------------------------------------------------------------------ effects

Buffer Generate(double seconds, const std::function<double(double)>& f) {
    Buffer b(Samples(seconds));
    // Calls `f` once per sample in rising time, which lets the effects keep oscillators, filters
    // and noise as state in their lambdas.
    for (size_t i = 0; i < b.size(); ++i)
        b[i] = f(double(i) / kRate);
    return b;
}

Buffer ButtonClick() {
    Oscillator o, o2;
    Random rng(11);
    Buffer b = Generate(0.09, [&](double t) {
        // The blip slides from 1600 down towards 900 Hz and is gone within a few hundredths of a
        // second. The softer tock below it lasts slightly longer, and the noise is a tick of about
        // a millisecond.
        double blip = o.Sine(900.0 + 700.0 * std::exp(-t * 90.0)) * std::exp(-t * 70.0);
        double tock = o2.Triangle(620.0) * 0.4 * std::exp(-t * 55.0);
        double click = rng.Bipolar() * 0.5 * std::exp(-t * 900.0);
        return blip + tock + click;
    });
    Fade(b, 0.0005, 0.01);
    // Comes after the fade, so the peak is measured on the shaped sound.
    Normalize(b, 0.8);
    return b;
}

Buffer CarSwitchLane() {
    Random rng(21);
    Biquad band(Biquad::Kind::Bandpass);
    Oscillator o;
    const double length = 0.34;
    Buffer b = Generate(length, [&](double t) {
        double x = t / length;
        // The centre sweeps from 500 up to 2700 Hz and back. The power moves the top forward to x
        // = 0.42, so the rush passes a little before the middle.
        double centre = 500.0 + 2200.0 * std::sin(kPi * std::pow(x, 0.8));
        // x stays below 1, so the sine is not negative; a negative base with this fractional power
        // would give NaN.
        double env = std::pow(std::sin(kPi * x), 1.6);
        double whoosh = band.Process(rng.Bipolar(), centre, 1.4);
        double body = o.Sine(140.0 + 160.0 * x) * 0.25;
        return (whoosh * 2.2 + body) * env;
    });
    Fade(b, 0.002, 0.02);
    Normalize(b, 0.75);
    return b;
}

Buffer CarJump() {
    Oscillator o, o2;
    const double length = 0.5;
    Buffer b = Generate(length, [&](double t) {
        // A 15 Hz wobble of up to 12 percent that dies away, giving the springy character.
        double wobble = 1.0 + 0.12 * std::sin(kTwoPi * 15.0 * t) * std::exp(-t * 5.0);
        // Rises quickly at first and then levels off, from 200 towards 560 Hz. The sine in the mix
        // below follows one octave higher.
        double hz = (200.0 + 360.0 * (1.0 - std::exp(-t * 9.0))) * wobble;
        double env = std::min(1.0, t / 0.006) * std::exp(-t * 5.5);
        return (o.Triangle(hz) * 0.7 + o2.Sine(hz * 2.0) * 0.3) * env;
    });
    Fade(b, 0.001, 0.04);
    Normalize(b, 0.8);
    return b;
}

Buffer CarCrash() {
    Random rng(31);
    OnePole lp, lp2, hp;
    Oscillator thud;
    const double length = 1.1;
    Buffer b = Generate(length, [&](double t) {
        // One noise value feeds both filters, so the impact and the rumble move together as one
        // event.
        double n = rng.Bipolar();
        double impact = lp.Lowpass(n, 1800.0) * 1.6 * std::exp(-t * 7.0);
        double rumble = lp2.Lowpass(n, 300.0) * 2.5 * std::exp(-t * 3.5);
        double low = thud.Sine(40.0 + 50.0 * std::exp(-t * 12.0)) * std::exp(-t * 8.0);
        return impact + rumble + low;
    });
    // crunch: short bit-crushed bursts scattered over the first half second
    for (int k = 0; k < 14; ++k) {
        // The three draws happen in this order, which fixes the sound. Later bursts are quieter:
        // one at 0.6 s keeps 40 percent of its drawn level.
        double start = rng.Range(0.02, 0.6), len = rng.Range(0.01, 0.035), level = rng.Range(0.3, 0.8) * (1.0 - start);
        double hold = 0.0;
        int counter = 0, every = 2 + int(rng.Uniform() * 6);
        Buffer burst = Generate(len, [&](double t) {
            // Holding each random value for 2 to 7 samples lowers the effective sample rate to
            // between 11025 and 3150 Hz, which makes the grit.
            if (counter++ % every == 0) hold = rng.Bipolar();
            return hold * std::sin(kPi * t / len);
        });
        AddAt(b, Samples(start), burst, level);
    }
    // falling bits: a few high pings
    for (int k = 0; k < 6; ++k) {
        double start = rng.Range(0.12, 0.7), hz = rng.Range(2600.0, 4800.0);
        // A new oscillator for each ping, so every ping starts at phase 0.
        Oscillator ping;
        Buffer p = Generate(0.12, [&](double t) { return ping.Sine(hz) * std::exp(-t * 40.0); });
        AddAt(b, Samples(start), p, 0.12);
    }
    // The last ping ends by 0.82 s, so nothing is cut here unless the ranges above grow.
    b.resize(Samples(length));
    // Clipping comes before the fade, so the fade's shape reaches the file undistorted.
    SoftClip(b, 1.8);
    Fade(b, 0.0005, 0.15);
    Normalize(b, 0.9);
    return b;
}

Buffer CarHonk() {
    OnePole lp;
    Oscillator a, b2, c;
    const double length = 0.62;
    auto gate = [](double t, double on, double off) {
        // Rises over 8 ms and falls over the last 30 ms before `off`. The product is zero outside
        // the two times.
        return std::clamp((t - on) / 0.008, 0.0, 1.0) * std::clamp((off - t) / 0.03, 0.0, 1.0);
    };
    Buffer b = Generate(length, [&](double t) {
        // A short honk, a gap of 80 ms and a longer one. The two gates do not overlap, so their
        // sum stays within 1.
        double g = gate(t, 0.0, 0.17) + gate(t, 0.25, 0.58);
        // Two reeds a major third apart, one of them slightly sharp, over a quieter square an
        // octave below the lower one.
        double s = a.Saw(349.2) + b2.Saw(440.0 * 1.002) + c.Square(174.6, 0.4) * 0.3;
        return lp.Lowpass(s, 1600.0) * g;
    });
    Fade(b, 0.0005, 0.02);
    Normalize(b, 0.75);
    return b;
}

Buffer CarBoost() {
    Random rng(41);
    Oscillator saw, sub, whistle;
    Biquad lp(Biquad::Kind::Lowpass), band(Biquad::Kind::Bandpass);
    const double length = 1.3;
    Buffer b = Generate(length, [&](double t) {
        // The sweep is complete after one second, and the last 0.3 s hold the top speed.
        double x = std::min(1.0, t / 1.0);
        // Rises by equal ratios, which sounds like an even climb: halfway up it is 194 Hz, not the
        // arithmetic middle of 255.
        double hz = 90.0 * std::pow(420.0 / 90.0, x);
        double engine = lp.Process(saw.Saw(hz) + sub.Square(hz * 0.5, 0.5) * 0.5, 300.0 + 3700.0 * x, 1.2);
        double air = band.Process(rng.Bipolar(), 800.0 + 4200.0 * x, 1.0) * 1.5;
        double turbo = whistle.Sine(1200.0 + 1800.0 * x) * 0.12;
        // Fades in over 0.2 s and out from 0.95 s, before the sweep has finished.
        double env = std::min(1.0, t / 0.2) * std::clamp((length - t) / 0.35, 0.0, 1.0);
        return (engine * 0.7 + air + turbo) * env;
    });
    Fade(b, 0.002, 0.02);
    Normalize(b, 0.8);
    return b;
}

Buffer Pickup() {
    Oscillator a, b2;
    const double length = 0.36;
    Buffer b = Generate(length, [&](double t) {
        // The same oscillators play both notes, so the phase runs on through the change without a
        // click. The second note enters louder and then decays.
        double hz = t < 0.07 ? MidiHz(ParseNote("B5")) : MidiHz(ParseNote("E6"));
        double env = t < 0.07 ? 0.8 : std::exp(-(t - 0.07) * 11.0);
        return (a.Square(hz, 0.5) * 0.6 + b2.Sine(hz * 2.0) * 0.3) * env;
    });
    Fade(b, 0.001, 0.03);
    Normalize(b, 0.7);
    return b;
}

// Plays a note list (name, start, length) on one instrument into `out`.
void Phrase(Buffer& out, Instrument inst, const std::vector<std::tuple<const char*, double, double>>& notes,
            double gain, uint32_t seed) {
    // Each note takes the next seed after `seed`, so callers space their seeds far enough apart
    // for every phrase. The names have to be valid notes, because a failed parse is not skipped
    // here.
    for (const auto& [name, start, len] : notes)
        AddAt(out, Samples(start), RenderNote(inst, ParseNote(name), len, ++seed), gain);
}

Buffer Reward() {
    // A rising C major arpeggio. The rest of the chord, the bass's fifth, the snare and the crash
    // all land on its top note at 0.3 s.
    Buffer b;
    Phrase(b, Instrument::Lead, {{"C5", 0.0, 0.09}, {"E5", 0.1, 0.09}, {"G5", 0.2, 0.09}, {"C6", 0.3, 0.5}}, 0.5, 51);
    Phrase(b, Instrument::Lead, {{"E5", 0.3, 0.5}, {"G5", 0.3, 0.5}}, 0.25, 61);
    Phrase(b, Instrument::Bass, {{"C3", 0.0, 0.25}, {"G3", 0.3, 0.5}}, 0.5, 71);
    AddAt(b, Samples(0.3), RenderDrum(Drum::Snare, 81), 0.4);
    AddAt(b, Samples(0.3), RenderDrum(Drum::Crash, 82), 0.25);
    // The crash would ring until 1.5 s; the fade that follows hides the cut.
    b.resize(Samples(1.0));
    Fade(b, 0.001, 0.12);
    Normalize(b, 0.8);
    return b;
}

Buffer Unlocked() {
    Buffer b;
    const std::array<const char*, 10> run = {"C6", "E6", "G6", "A6", "C7", "E7", "G6", "C7", "E7", "G7"};
    // Starts a note every 55 ms, long before the last has faded, so the bells pile up into a
    // chord. The list is written an octave higher than it sounds.
    for (size_t i = 0; i < run.size(); ++i)
        AddAt(b, Samples(0.055 * i), RenderNote(Instrument::Bell, ParseNote(run[i]) - 12, 0.3, 90 + i), 0.5);
    Random rng(99);
    OnePole hp;
    Buffer shimmer =
        Generate(0.8, [&](double t) { return hp.Highpass(rng.Bipolar(), 6000) * 0.25 * std::sin(kPi * t / 0.8); });
    AddAt(b, 0, shimmer, 1.0);
    // Set before the echo, which works within the buffer's length and would otherwise spend
    // repeats on a part that is cut away.
    b.resize(Samples(1.3));
    Echo(b, 0.12, 0.35, 0.4);
    Fade(b, 0.001, 0.25);
    Normalize(b, 0.8);
    return b;
}

Buffer Completed() {
    // A climb that dips once and lands on a C major chord at 0.6 s, where the bass and three drums
    // join the lead.
    Buffer b;
    Phrase(b, Instrument::Lead,
           {{"G4", 0.0, 0.08},
            {"C5", 0.1, 0.08},
            {"E5", 0.2, 0.08},
            {"G5", 0.3, 0.16},
            {"E5", 0.5, 0.08},
            {"G5", 0.6, 0.62}},
           0.5, 101);
    Phrase(b, Instrument::Lead, {{"C5", 0.6, 0.62}, {"E5", 0.6, 0.62}}, 0.2, 111);
    Phrase(b, Instrument::Bass, {{"C3", 0.0, 0.2}, {"G3", 0.3, 0.2}, {"C3", 0.6, 0.6}}, 0.55, 121);
    AddAt(b, Samples(0.6), RenderDrum(Drum::Kick, 131), 0.7);
    AddAt(b, Samples(0.6), RenderDrum(Drum::Snare, 132), 0.45);
    AddAt(b, Samples(0.6), RenderDrum(Drum::Crash, 133), 0.3);
    // Three soft snares under the first three notes lead into the landing.
    for (int i = 0; i < 3; ++i)
        AddAt(b, Samples(0.1 * i), RenderDrum(Drum::Snare, 140 + i), 0.2);
    b.resize(Samples(1.45));
    Fade(b, 0.001, 0.2);
    Normalize(b, 0.85);
    return b;
}

// ------------------------------------------------------------------------------------------ music

Song GameMusic1() {
    Song s;
    s.bpm = 140;
    s.seed = 1000;
    // Sixteen chords for sixteen bars of melody. Adding or removing one means changing the melody
    // list as well, or the parts run out of step.
    s.chords = {"C", "G", "Am", "F", "C", "G", "F", "G", "Am", "F", "C", "G", "Am", "F", "G", "G"};
    s.melodies.push_back({Instrument::Lead,
                          0.42,
                          -12,
                          {
                              "E5 . G5 . C6 . . . B5 . G5 . E5 . . .",
                              "D5 . G5 . B5 . . . A5 . G5 . D5 . . .",
                              "C5 . E5 . A5 . . . G5 . E5 . C5 . D5 .",
                              "C5 . F5 . A5 . . . G5 . F5 . A5 . C6 .",
                              "E5 . G5 . C6 . E6 . D6 . C6 . G5 . . .",
                              "B5 . D6 . G5 . . . A5 . B5 . D6 . . .",
                              "C6 . A5 . F5 . A5 . C6 . . . A5 . . .",
                              "B5 . . . D6 . . . G5 . . . - . . .",
                              "A5 . . . E5 . A5 . C6 . B5 . A5 . . .",
                              "A5 . . . F5 . A5 . C6 . A5 . F5 . . .",
                              "G5 . . . E5 . G5 . C6 . D6 . E6 . . .",
                              "D6 . . . B5 . G5 . B5 . D6 . G6 . . .",
                              "E6 . D6 . C6 . . . B5 . A5 . . . E5 .",
                              "F5 . A5 . C6 . . . A5 . C6 . F6 . . .",
                              "D6 . . . B5 . . . G5 . A5 . B5 . . .",
                              "D6 . C6 . B5 . A5 . G5 . . . - . . .",
                          }});
    s.bassPattern = "R . R . 5 . R . R . R . 5 . 8 .";
    s.bassGain = 0.55;
    s.arpPattern = "x x x x x x x x x x x x x x x x";
    s.arpGain = 0.07;
    // The second entry is the fill for every fourth bar. The open hat's fill is all dots because a
    // single entry would sound in the fill too.
    s.drums = {{Drum::Kick, {"x...x...x...x.x.", "x...x...x...xxxx"}},
               {Drum::Snare, {"....x.......x...", "....x.......x.xx"}},
               {Drum::Hat, {"x.x.x.x.x.x.x.x."}},
               {Drum::OpenHat, {"..............x.", "................"}}};
    s.drumGain = 0.5;
    return s;
}

Song GameMusic2() {
    Song s;
    s.bpm = 150;
    s.seed = 2000;
    s.chords = {"Am", "F", "C", "G", "Am", "F", "G", "E", "F", "G", "Em", "Am", "F", "G", "E", "E"};
    s.melodies.push_back({Instrument::Lead,
                          0.4,
                          -12,
                          {
                              "A5 . C6 . E6 . C6 . A5 . . . G5 . A5 .",
                              "A5 . C6 . F6 . E6 . C6 . . . A5 . . .",
                              "G5 . C6 . E6 . G6 . E6 . . . C6 . D6 .",
                              "D6 . . . B5 . G5 . B5 . D6 . . . . .",
                              "E6 . . . A5 . C6 . E6 . A6 . G6 . E6 .",
                              "F6 . E6 . C6 . . . A5 . C6 . F6 . . .",
                              "D6 . B5 . G5 . B5 . D6 . G6 . F6 . D6 .",
                              "E6 . . . B5 . . . G#5 . . . - . . .",
                              "C6 . A5 . C6 . F6 . . . E6 . C6 . . .",
                              "D6 . B5 . D6 . G6 . . . F6 . D6 . . .",
                              "E6 . D6 . B5 . . . G5 . B5 . E6 . . .",
                              "C6 . B5 . A5 . . . E5 . A5 . C6 . . .",
                              "A5 . C6 . F6 . . . E6 . F6 . A6 . . .",
                              "G6 . F6 . D6 . . . B5 . D6 . G6 . . .",
                              "G#6 . . . E6 . . . B5 . . . G#5 . . .",
                              "B5 . . . . . . . - . . . E5 . G#5 .",
                          }});
    // a quiet echo of the lead one octave down, an eighth late, thickens the hook
    Track echo = s.melodies.front();
    // The echo is a copy, so the lead already in the song keeps its own gain, octave and bars.
    echo.gain = 0.12;
    echo.transpose = -24;
    // Puts two silent tokens in front and drops the last two, which keeps the bar at 16. The
    // nested search finds the second space from the end, so bars need single spaces and none at
    // the end. Whatever starts in the last two sixteenths has no echo.
    for (std::string& bar : echo.bars)
        bar = "- . " + bar.substr(0, bar.rfind(' ', bar.rfind(' ') - 1));
    s.melodies.push_back(echo);
    s.bassPattern = "R . 8 . R . 8 . R . 8 . R . 8 .";
    s.bassGain = 0.5;
    // Plays on the off-beats alone, and the next chord tone is taken at each "x", not at each
    // step.
    s.arpPattern = "- - x - - - x - - - x - - - x -";
    s.arpGain = 0.08;
    s.drums = {{Drum::Kick, {"x...x...x...x...", "x...x...x...x.xx"}},
               {Drum::Snare, {"....x.......x...", "....x...x.x.xxxx"}},
               {Drum::Hat, {"..x...x...x...x.", "..x...x...x....."}},
               {Drum::Shaker, {"x.xxx.xxx.xxx.xx"}}};
    s.drumGain = 0.5;
    return s;
}

// Surf rock: a reverb-soaked twangy guitar, tremolo-picked in places, over a driving eighth-note bass and tom fills.
Song GameMusic3() {
    Song s;
    s.bpm = 168;
    s.seed = 5000;
    s.brightness = 7500.0;
    s.chords = {"Em", "Em", "C", "D", "Em", "Em", "C", "B7", "Am", "C", "Em", "Em", "C", "D", "B7", "B7"};
    // A repeated name without a hold picks the string anew on every sixteenth; that is the
    // tremolo.
    s.melodies.push_back({Instrument::Twang,
                          0.45,
                          0,
                          {
                              "E4 - E4 - B4 . . . A4 - G4 - F#4 . G4 .",
                              "E4 - E4 - B4 . . . D5 . C5 . B4 . . .",
                              "C5 C5 C5 C5 C5 C5 C5 C5 B4 . A4 . G4 . E4 .",
                              "D5 D5 D5 D5 F#5 . . . E5 . D5 . A4 . . .",
                              "E4 - E4 - B4 . . . A4 - G4 - F#4 . G4 .",
                              "E4 - E4 - B4 . . . E5 . G5 . F#5 . E5 .",
                              "C5 C5 C5 C5 E5 E5 E5 E5 G5 . . . E5 . C5 .",
                              "B4 B4 B4 B4 D#5 D#5 D#5 D#5 F#5 . . . - . . .",
                              "A5 A5 A5 A5 A5 A5 A5 A5 G5 . E5 . C5 . A4 .",
                              "C5 . E5 . G5 . . . F#5 . E5 . D5 . C5 .",
                              "B4 B4 B4 B4 B4 B4 B4 B4 E5 . . . D5 . B4 .",
                              "G4 . A4 . B4 . D5 . E5 . . . - . . .",
                              "E5 E5 E5 E5 D5 D5 D5 D5 C5 C5 C5 C5 B4 . A4 .",
                              "F#5 F#5 F#5 F#5 E5 E5 E5 E5 D5 . . . A4 . . .",
                              "D#5 . . . F#5 . . . A5 . . . F#5 . D#5 .",
                              "B4 . . . . . . . - . B3 . D#4 . F#4 .",
                          }});
    // the rhythm guitar: short strummed chords on the same twang
    s.chordPattern = "x - - - - - x - - - - - x - - -";
    s.chordInstrument = Instrument::Twang;
    s.chordSteps = 2.0;
    // The last tone of a four-note chord comes 36 ms after the first, like a quick stroke across
    // the strings.
    s.chordStrum = 0.012;
    s.chordGain = 0.12;
    // A reverb level above zero sends the lead and the rhythm guitar through their own bus in
    // RenderSong.
    s.reverb = 0.45;
    s.bassPattern = "R . R . R . R . 5 . 5 . 8 . 5 .";
    s.bassInstrument = Instrument::PickBass;
    s.bassTranspose = -12;
    s.bassGain = 0.55;
    // The toms are silent in their first entry and so play in the fills alone, where the ride
    // stops halfway to make room.
    s.drums = {{Drum::Kick, {"x.......x.x.....", "x.......x......."}},
               {Drum::Snare, {"....x.......x...", "....x..........."}},
               {Drum::Ride, {"x.x.x.x.x.x.x.x.", "x.x.x.x........."}},
               {Drum::Tom, {"................", "........xxxx...."}},
               {Drum::FloorTom, {"................", "............xxxx"}}};
    s.drumGain = 0.5;
    return s;
}

// Bouncy funk with a ska lilt: organ stabs on every off-beat, a thumbed bass with octave pops, a brass section in
// octaves and a dub echo, all with a little swing.
Song GameMusic4() {
    Song s;
    s.bpm = 124;
    s.seed = 6000;
    s.brightness = 7000.0;
    // Moves every odd sixteenth, including the hat's ghost notes, which all fall on odd steps.
    s.swing = 0.12;
    s.chords = {"Bb", "Gm", "Eb", "F7", "Bb", "Gm", "Cm7", "F7", "Eb", "Bb", "Cm7", "F7"};
    Track horns{Instrument::Brass,
                0.42,
                0,
                {
                    "- - F5 . D5 - F5 - G5 . F5 - D5 . - -",
                    "- - G5 . Bb5 - A5 - G5 . D5 . - - Bb4 .",
                    "C5 - Eb5 . G5 . Bb5 . - - G5 - Eb5 . C5 .",
                    "F5 . . . Eb5 . D5 . C5 - A4 . - - C5 -",
                    "- - F5 . D5 - F5 - G5 . F5 - D5 . - -",
                    "- - G5 . Bb5 - D6 - C6 . Bb5 . A5 . G5 .",
                    "Eb5 . - G5 - Bb5 - C6 . . Bb5 - G5 . Eb5 .",
                    "F5 . A5 . C6 . Eb6 . - - D6 . C6 . A5 .",
                    "Bb5 . . . G5 . Bb5 - - - Eb6 . D6 . Bb5 .",
                    "D6 . - Bb5 - F5 - D5 . . F5 - Bb5 . . .",
                    "C6 . Bb5 . G5 - Eb5 - C5 - Eb5 - G5 . Bb5 .",
                    "A5 . . . C6 . . . A5 - F5 - Eb5 - C5 -",
                }};
    // Stores a copy, so the changes below affect the second horn line alone.
    s.melodies.push_back(horns);
    // the same line an octave down, quieter, makes it a section
    horns.gain = 0.2;
    horns.transpose = -12;
    s.melodies.push_back(horns);
    s.chordPattern = "- - x - - - x - - - x - - - x -";
    s.chordInstrument = Instrument::Organ;
    // Barely longer than one sixteenth, which keeps the organ stabs short between the beats.
    s.chordSteps = 1.2;
    s.chordGain = 0.1;
    // Three sixteenths against a beat of four, so the repeats fall between the beats.
    s.echoSteps = 3.0;
    s.echoFeedback = 0.3;
    s.echoWet = 0.22;
    s.bassPattern = "R . - R - - 8 - R . - 5 7 - 8 -";
    s.bassInstrument = Instrument::SlapBass;
    s.bassTranspose = -12;
    s.bassGain = 0.42;
    s.drums = {{Drum::Kick, {"x.....x...x..x..", "x.....x...x.x..."}},
               {Drum::Snare, {"....x..o.o..x..o", "....x..o.o..xoxx"}},
               {Drum::Clap, {"....x.......x..."}},
               {Drum::Hat, {"xoxoxoxoxoxoxoxo", "xoxoxoxoxoxo...."}}};
    s.drumGain = 0.5;
    return s;
}

Song MenuMusic() {
    Song s;
    s.bpm = 80;
    s.seed = 3000;
    s.brightness = 6000.0;
    // Eight bars of 3 s each make a loop of 24 s.
    s.chords = {"Cmaj7", "Am7", "Dm7", "G7", "Cmaj7", "Am7", "Fmaj7", "G"};
    s.melodies.push_back({Instrument::SoftLead,
                          0.4,
                          -12,
                          {
                              "E5 . . . G5 . . . B5 . . . A5 . G5 .",
                              "E5 . . . . . . . C5 . D5 . E5 . . .",
                              "F5 . . . A5 . . . C6 . . . A5 . F5 .",
                              "G5 . . . . . . . D5 . . . F5 . . .",
                              "E5 . . . G5 . . . C6 . . . B5 . G5 .",
                              "A5 . . . G5 . E5 . . . . . C5 . E5 .",
                              "F5 . A5 . C6 . . . E6 . . . D6 . C6 .",
                              "B5 . . . . . . . D5 . . . - . . .",
                          }});
    s.bassPattern = "R . . . . . . . 5 . . . R . . .";
    s.bassInstrument = Instrument::SoftBass;
    s.bassGain = 0.5;
    // Played by the default piano, each strike held for the default six sixteenths.
    s.chordPattern = "x - - - - - x - - - - - - - - -";
    s.chordGain = 0.09;
    // Single entries, so the groove runs on without fills.
    s.drums = {
        {Drum::Shaker, {"x.x.x.x.x.x.x.x."}}, {Drum::Rim, {"....x.......x..."}}, {Drum::Kick, {"x.........x....."}}};
    s.drumGain = 0.3;
    return s;
}

Song PauseMusic() {
    Song s;
    s.bpm = 60;
    s.seed = 4000;
    s.brightness = 5000.0;
    // Four bars of 4 s each make a loop of 16 s. The last pad chord still sounds at the end and is
    // wrapped into the first bar.
    s.chords = {"Fmaj7", "Em7", "Dm7", "Cmaj7"};
    s.pad = true;
    s.padGain = 0.22;
    s.melodies.push_back({Instrument::Bell,
                          0.16,
                          0,
                          {
                              "A5 . . . . . . . E5 . . . . . . .",
                              "G5 . . . . . . . B5 . . . . . . .",
                              "F5 . . . . . . . A5 . . . C6 . . .",
                              "E5 . . . . . . . G5 . . . . . . .",
                          }});
    // One note per bar, held for 85 percent of its 4 s.
    s.bassPattern = "R . . . . . . . . . . . . . . .";
    s.bassInstrument = Instrument::SoftBass;
    s.bassGain = 0.3;
    return s;
}

struct Output {
    // File name without its extension.
    const char* name;
    // Called when the sound's turn comes, so just one finished buffer is held at a time.
    std::function<Buffer()> make;
};

}  // namespace

int main(int argc, char** argv) {
    // Exactly one argument is expected. Wrong usage exits with 2, and failures on disk exit with
    // 1.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code ec;
    // This form reports through `ec` instead of throwing, and a folder that already exists is not
    // an error.
    std::filesystem::create_directories(folder, ec);
    if (ec || !std::filesystem::is_directory(folder)) {
        std::fprintf(stderr, "synth: cannot use output folder %s: %s\n", folder.string().c_str(),
                     ec ? ec.message().c_str() : "not a directory");
        return 1;
    }
    const std::vector<Output> outputs = {
        {"ButtonClick", ButtonClick},
        {"CarSwitchLane", CarSwitchLane},
        {"CarJump", CarJump},
        {"CarCrash", CarCrash},
        {"CarHonk", CarHonk},
        {"CarBoost", CarBoost},
        {"Pickup", Pickup},
        {"Reward", Reward},
        {"Unlocked", Unlocked},
        {"Completed", Completed},
        {"GameMusic1", [] { return RenderSong(GameMusic1()); }},
        {"GameMusic2", [] { return RenderSong(GameMusic2()); }},
        {"GameMusic3", [] { return RenderSong(GameMusic3()); }},
        {"GameMusic4", [] { return RenderSong(GameMusic4()); }},
        {"MenuMusic", [] { return RenderSong(MenuMusic()); }},
        {"PauseMusic", [] { return RenderSong(PauseMusic()); }},
    };
    // Stops at the first file that cannot be written; files finished before it stay in the folder.
    for (const Output& o : outputs) {
        Buffer b = o.make();
        std::filesystem::path path = folder / (std::string(o.name) + ".wav");
        if (!WriteWav(path, b)) {
            std::fprintf(stderr, "synth: cannot write %s\n", path.string().c_str());
            return 1;
        }
        std::printf("%-14s %6.2f s  %s\n", o.name, double(b.size()) / kRate, path.string().c_str());
    }
    return 0;
}
