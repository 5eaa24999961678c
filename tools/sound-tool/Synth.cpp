/*
 * Turns a text recipe into mono 16-bit samples, and converts such samples to and from WAV bytes.
 * Render reads the whole recipe first, collecting settings and one Voice per sound, while Parser
 * keeps the first error with its line. Only if there was none does Mix add each voice into a
 * shared buffer of doubles, which is then scaled, clamped and rounded. Rate, gain, length, seed
 * and loop therefore hold for the whole recipe wherever they stand, but tempo affects only the seq
 * lines after it. Noise comes from a seeded generator, so a recipe repeats its noise exactly.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <sstream>

namespace SoundTool
{

namespace
{
// WaveOf knows every wave but Noise, which is set by the noise statement alone.
enum class Wave
{
    Sine,
    Triangle,
    Square,
    Saw,
    Noise
};

// One sound as the recipe asks for it, with times in seconds and frequencies in Hz. A zero in
// attack, decay, release, vibratoHz or lowpass switches that effect off.
struct Voice
{
    double start = 0, duration = 0;
    Wave wave = Wave::Sine;
    std::vector<double> freqs; // one per chord note
    // The frequency the first note reaches at the end; the other chord notes move by the same
    // ratio.
    std::optional<double> glideTo;
    double volume = 0.5, attack = 0.005, decay = 0, release = 0.02;
    double vibratoHz = 0, vibratoDepth = 0;
    double lowpass = 0;
};

std::vector<std::string> Split(std::string_view line)
{
    std::vector<std::string> out;
    std::istringstream in{std::string(line)};
    std::string w;
    while (in >> w)
        out.push_back(w);
    return out;
}

// The whole text must be a finite number, so "12x", "inf" and an empty string give none.
// ParseFrequency relies on this to tell numbers from notes.
std::optional<double> Number(std::string_view s)
{
    if (s.empty())
        return std::nullopt;
    std::string str(s);
    char* end = nullptr;
    double v = std::strtod(str.c_str(), &end);
    if (!end || *end || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<Wave> WaveOf(std::string_view s)
{
    if (s == "sine")
        return Wave::Sine;
    if (s == "triangle")
        return Wave::Triangle;
    if (s == "square")
        return Wave::Square;
    if (s == "saw")
        return Wave::Saw;
    return std::nullopt;
}

// Deterministic white noise in [-1, 1].
struct NoiseSource
{
    uint32_t state;
    // A state of 0 would stay 0 through every shift and xor, so seed 0 is replaced by a fixed
    // non-zero value.
    explicit NoiseSource(uint32_t seed) : state(seed ? seed : 0x9E3779B9u) {}
    double Next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // The state runs from 1 to 4294967295, so the quotient lies between just above 0 and 2,
        // and the result between -1 and 1.
        return static_cast<double>(state) / 2147483647.5 - 1.0;
    }
};

// phase counts cycles, not radians. Only its fraction matters, so callers may let it grow without
// wrapping it.
double Oscillator(Wave w, double phase)
{
    double p = phase - std::floor(phase);
    switch (w)
    {
    case Wave::Sine:
        return std::sin(2 * std::numbers::pi * p);
    case Wave::Triangle:
        // Rises from -1 at p = 0 to 1 at p = 0.5 and falls back: p = 0.25 and p = 0.75 both give
        // 0.
        return p < 0.5 ? 4 * p - 1 : 3 - 4 * p;
    case Wave::Square:
        return p < 0.5 ? 0.8 : -0.8;
    case Wave::Saw:
        return 2 * p - 1;
    case Wave::Noise:
        break;
    }
    return 0;
}

// Level at t seconds into the voice, the product of the attack ramp, the decay and the release
// ramp. In a voice too short for both ramps they overlap and multiply, so it never reaches full
// level.
double Envelope(const Voice& v, double t)
{
    double e = 1;
    if (v.attack > 0 && t < v.attack)
        e = t / v.attack;
    // decay is a time constant counted from the voice's start: after decay seconds the level is
    // down to about 0.37.
    if (v.decay > 0)
        e *= std::exp(-t / v.decay);
    // With duration 0.5 and release 0.02, t = 0.49 leaves 0.01 seconds and halves the level.
    double left = v.duration - t;
    if (v.release > 0 && left < v.release)
        e *= std::max(0.0, left / v.release);
    return e;
}

// Adds the voice to what the buffer already holds, so overlapping voices sum. Nothing is clamped
// here; Render does that after the last voice.
void Mix(const Voice& v, int rate, uint32_t seed, std::vector<double>& buffer, size_t length, bool loop)
{
    const size_t first = static_cast<size_t>(std::llround(v.start * rate));
    const size_t count = static_cast<size_t>(std::llround(v.duration * rate));
    NoiseSource noise(seed);
    double low = 0;
    // Smoothing factor of a one-pole low-pass filter. A cutoff of 1000 Hz at rate 22050 gives
    // about 0.25; without a cutoff it is 1 and the noise passes unchanged.
    const double alpha = v.lowpass > 0 ? 1 - std::exp(-2 * std::numbers::pi * v.lowpass / rate) : 1;
    // Each note keeps a running phase, so glide and vibrato can change the frequency without a
    // jump in the wave.
    std::vector<double> phases(v.freqs.size(), 0.0);
    // Keeps chords from growing in step with their note count: four notes are each scaled by 0.5.
    const double chordScale = v.freqs.empty() ? 1 : 1.0 / std::sqrt(static_cast<double>(v.freqs.size()));
    for (size_t i = 0; i < count; ++i)
    {
        const double t = static_cast<double>(i) / rate;
        double s = 0;
        if (v.wave == Wave::Noise)
        {
            double n = noise.Next();
            low += alpha * (n - low);
            s = low;
        }
        else
        {
            const double progress = v.duration > 0 ? t / v.duration : 0;
            const double vib =
                v.vibratoHz > 0 ? 1 + v.vibratoDepth * std::sin(2 * std::numbers::pi * v.vibratoHz * t) : 1;
            for (size_t k = 0; k < v.freqs.size(); ++k)
            {
                double f = v.freqs[k];
                // The glide is even in pitch, not in Hz: from 440 to 880 the halfway point is
                // about 622. Using the first note's ratio for all keeps the chord's intervals.
                if (v.glideTo)
                    f = f * std::pow(*v.glideTo / v.freqs[0], progress);
                phases[k] += f * vib / rate;
                s += Oscillator(v.wave, phases[k]);
            }
            s *= chordScale;
        }
        size_t at = first + i;
        // Past the end, a looping sound carries its tail over to the beginning: with length 1000,
        // position 1005 lands on 5. Otherwise the rest is cut off. The test for length 0 also
        // guards the modulo.
        if (at >= length)
        {
            if (!loop || length == 0)
                break;
            at %= length;
        }
        buffer[at] += s * v.volume * Envelope(v, t);
    }
}

// Carries the recipe's name and current line for messages. An error, once set, is what makes
// Render give up.
struct Parser
{
    std::string name;
    int line = 0;
    std::string error;

    bool Fail(const std::string& what)
    {
        // The first error wins, so later failures that follow from it can't hide the cause.
        // Returning false lets callers fail and return in one statement.
        if (error.empty())
            error = name + ":" + std::to_string(line) + ": " + what;
        return false;
    }

    // Options from words[i...]; false on an unknown or malformed option.
    bool Options(const std::vector<std::string>& w, size_t i, Voice& v)
    {
        // Reads one value, with both limits allowed. out is written only on success, so a refused
        // value leaves the default in place.
        auto num = [&](size_t at, double lo, double hi, double& out, const char* what) -> bool
        {
            if (at >= w.size())
                return Fail(std::string(what) + " needs a value");
            auto n = Number(w[at]);
            if (!n || *n < lo || *n > hi)
                return Fail(std::string(what) + " needs a number from " + Trim(lo) + " to " + Trim(hi) +
                            ", not \"" + w[at] + "\"");
            out = *n;
            return true;
        };
        // Each match consumes the option's name and its values. If num fails, the chain falls
        // through to the last else, which sees the error already set and returns false without
        // calling the option unknown.
        while (i < w.size())
        {
            const std::string& o = w[i];
            if (o == "vol" && num(i + 1, 0, 1, v.volume, "vol"))
                i += 2;
            else if (o == "attack" && num(i + 1, 0, 10, v.attack, "attack"))
                i += 2;
            else if (o == "decay" && num(i + 1, 0, 10, v.decay, "decay"))
                i += 2;
            else if (o == "release" && num(i + 1, 0, 10, v.release, "release"))
                i += 2;
            else if (o == "lowpass" && num(i + 1, 1, 20000, v.lowpass, "lowpass"))
                i += 2;
            else if (o == "vibrato" && num(i + 1, 0, 50, v.vibratoHz, "vibrato") &&
                     num(i + 2, 0, 0.5, v.vibratoDepth, "vibrato depth"))
                i += 3;
            else if (o == "to" && i + 1 < w.size())
            {
                auto f = ParseFrequency(w[i + 1]);
                if (!f)
                    return Fail("not a frequency or note: \"" + w[i + 1] + "\"");
                v.glideTo = *f;
                i += 2;
            }
            else
                return error.empty() ? Fail("unknown option \"" + o + "\"") : false;
        }
        return true;
    }

    // Prints limits as people write them: 20000 and 0.5, without the trailing zeros of
    // std::to_string.
    static std::string Trim(double d)
    {
        std::ostringstream s;
        s << d;
        return s.str();
    }
};
} // namespace

// Takes either a frequency in Hz, above 0 and up to 20000, or a note: a letter in either case, an
// optional # or b, and one octave digit from 0 to 8. A number out of range is refused, not tried
// as a note.
std::optional<double> ParseFrequency(std::string_view text)
{
    if (auto n = Number(text))
        return *n > 0 && *n <= 20000 ? n : std::nullopt;
    // The shortest note has two characters, and text[1] is read below.
    if (text.size() < 2)
        return std::nullopt;
    static const int kSemitones[] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G from C
    char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    if (letter < 'A' || letter > 'G')
        return std::nullopt;
    int semitone = kSemitones[letter - 'A'];
    size_t i = 1;
    if (text[i] == '#')
    {
        // The semitone may leave 0 to 11, which the sum below carries into the next octave: B#3
        // gives 48 + 12 = 60, the same as C4.
        ++semitone;
        ++i;
    }
    else if (text[i] == 'b')
    {
        --semitone;
        ++i;
    }
    // Exactly one character must be left. This is tested first, so "C#" is refused before text[i]
    // could be read past its end.
    if (i + 1 != text.size() || text[i] < '0' || text[i] > '8')
        return std::nullopt;
    int octave = text[i] - '0';
    // Note numbers put A4 at 69, or 440 Hz. Bb3 gives (3 + 1) * 12 + 10 = 58, eleven semitones
    // lower, about 233 Hz.
    int midi = (octave + 1) * 12 + semitone;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// The result carries either an error or the samples. Inside the line loop, a failing statement
// records its error and breaks out; the check after the loop turns that into the result.
RenderResult Render(std::string_view recipe, std::string_view name)
{
    Parser p;
    p.name = std::string(name);
    int rate = 22050;
    double gain = 1, tempo = 120;
    std::optional<double> length;
    bool loop = false;
    uint32_t seed = 1;
    std::vector<Voice> voices;

    std::istringstream in{std::string(recipe)};
    std::string raw;
    while (std::getline(in, raw))
    {
        ++p.line;
        // A comment starts with '#' at the start of a line or after a space
        // (so sharps such as "G#4" stay notes).
        std::string text = raw;
        for (size_t i = 0; i < text.size(); ++i)
            if (text[i] == '#' && (i == 0 || text[i - 1] == ' ' || text[i - 1] == '\t'))
            {
                text.resize(i);
                break;
            }
        // What follows the first '|' is set apart before the words are split; only seq reads it.
        std::string bar;
        if (size_t cut = text.find('|'); cut != std::string::npos)
        {
            bar = text.substr(cut + 1);
            text = text.substr(0, cut);
        }
        auto w = Split(text);
        if (w.empty())
            continue;
        const std::string& cmd = w[0];
        // For statements with exactly one value; it changes out only when the value is within the
        // limits.
        auto one = [&](double lo, double hi, double& out) -> bool
        {
            if (w.size() != 2)
                return p.Fail(cmd + " takes one value");
            auto n = Number(w[1]);
            if (!n || *n < lo || *n > hi)
                return p.Fail(cmd + " needs a number from " + Parser::Trim(lo) + " to " + Parser::Trim(hi));
            out = *n;
            return true;
        };
        double value = 0;
        if (cmd == "rate")
        {
            if (!one(8000, 48000, value))
                break;
            rate = static_cast<int>(value);
        }
        else if (cmd == "gain")
        {
            if (!one(0, 4, gain))
                break;
        }
        else if (cmd == "length")
        {
            if (!one(0.001, 120, value))
                break;
            length = value;
        }
        else if (cmd == "tempo")
        {
            if (!one(20, 1000, tempo))
                break;
        }
        else if (cmd == "seed")
        {
            // The upper limit is the largest 32-bit value, so the cast can't overflow.
            if (!one(0, 4294967295.0, value))
                break;
            seed = static_cast<uint32_t>(value);
        }
        else if (cmd == "loop")
        {
            if (w.size() != 1)
            {
                p.Fail("loop takes no value");
                break;
            }
            loop = true;
        }
        else if (cmd == "tone" || cmd == "chord" || cmd == "noise")
        {
            Voice v;
            // Counts the statement word too: tone needs its own name, START, DUR, WAVE and a
            // frequency.
            size_t need = cmd == "noise" ? 3 : 5;
            if (w.size() < need)
            {
                p.Fail(cmd + " needs " +
                       (cmd == "noise"
                            ? "START DUR"
                            : "START DUR WAVE " + std::string(cmd == "tone" ? "FREQ" : "NOTE...")));
                break;
            }
            auto start = Number(w[1]), dur = Number(w[2]);
            if (!start || *start < 0 || *start > 120 || !dur || *dur <= 0 || *dur > 120)
            {
                p.Fail("START and DUR need seconds (0 to 120)");
                break;
            }
            v.start = *start;
            v.duration = *dur;
            size_t i = 3;
            if (cmd == "noise")
                v.wave = Wave::Noise;
            else
            {
                auto wave = WaveOf(w[3]);
                if (!wave)
                {
                    p.Fail("unknown wave \"" + w[3] + "\" (sine, triangle, square, saw)");
                    break;
                }
                v.wave = *wave;
                i = 4;
                // Notes are taken until a word is no frequency, and options start there. In "chord
                // 0 1 sine C4 E4 vol 0.3" the loop stops with i = 6, at vol. A tone stops after
                // one.
                while (i < w.size())
                {
                    auto f = ParseFrequency(w[i]);
                    if (!f)
                        break;
                    v.freqs.push_back(*f);
                    ++i;
                    if (cmd == "tone")
                        break;
                }
                if (v.freqs.empty())
                {
                    p.Fail("not a frequency or note: \"" + w[4] + "\"");
                    break;
                }
            }
            if (!p.Options(w, i, v))
                break;
            voices.push_back(std::move(v));
        }
        else if (cmd == "seq")
        {
            if (w.size() < 2 || !WaveOf(w[1]))
            {
                p.Fail("seq needs a wave (sine, triangle, square, saw)");
                break;
            }
            // Wave and options are read once into base, and each note of the sequence starts as a
            // copy of it.
            Voice base;
            base.wave = *WaveOf(w[1]);
            double at = 0, repeat = 1;
            // at and repeat belong to the sequence, not to a voice, so they are taken out here and
            // the rest goes to Options. The first entry only fills the place of the statement
            // word, which Options skips by starting at 1.
            std::vector<std::string> opts = {w[0]};
            for (size_t i = 2; i < w.size(); ++i)
            {
                if ((w[i] == "at" || w[i] == "repeat") && i + 1 < w.size())
                {
                    auto n = Number(w[i + 1]);
                    if (!n || *n < 0 || *n > 10000 || (w[i] == "repeat" && (*n < 1 || *n > 64)))
                    {
                        p.Fail(w[i] + " needs a number");
                        break;
                    }
                    (w[i] == "at" ? at : repeat) = *n;
                    ++i;
                }
                else
                    opts.push_back(w[i]);
            }
            // The break above leaves only the word loop, so the error is tested again here to
            // leave the line loop.
            if (!p.error.empty() || !p.Options(opts, 1, base))
                break;
            auto tokens = Split(bar);
            if (tokens.empty())
            {
                p.Fail("seq needs notes after '|'");
                break;
            }
            const double beat = 60.0 / tempo;
            // Counted in beats, as at is, and carried on through the repeats, so each round starts
            // where the last one ended.
            double pos = at;
            for (int r = 0; r < static_cast<int>(repeat) && p.error.empty(); ++r)
                for (const std::string& tok : tokens)
                {
                    size_t colon = tok.rfind(':');
                    auto beats = colon == std::string::npos ? std::nullopt : Number(tok.substr(colon + 1));
                    if (!beats || *beats <= 0 || *beats > 64)
                    {
                        p.Fail("a seq token is NOTE:BEATS or r:BEATS, not \"" + tok + "\"");
                        break;
                    }
                    std::string notes = tok.substr(0, colon);
                    // A rest makes no voice and only moves pos on.
                    if (notes != "r")
                    {
                        Voice v = base;
                        // At tempo 120 a beat is 0.5 seconds. In "C4:1 r:0.5 E4:2" the E4 begins
                        // at beat 1.5, which is 0.75 seconds, and lasts 1 second.
                        v.start = pos * beat;
                        v.duration = *beats * beat;
                        std::istringstream ns(notes);
                        std::string n;
                        // Notes joined by '+' sound together as one voice: "C4+E4+G4:2" is a chord
                        // of two beats.
                        while (std::getline(ns, n, '+'))
                        {
                            auto f = ParseFrequency(n);
                            if (!f)
                            {
                                p.Fail("not a note: \"" + n + "\"");
                                break;
                            }
                            v.freqs.push_back(*f);
                        }
                        voices.push_back(std::move(v));
                    }
                    pos += *beats;
                }
            if (!p.error.empty())
                break;
        }
        else
        {
            p.Fail("unknown statement \"" + cmd + "\"");
            break;
        }
    }
    RenderResult result;
    if (!p.error.empty())
    {
        result.error = p.error;
        return result;
    }
    if (voices.empty())
    {
        result.error = std::string(name) + ": no sounds in the recipe";
        return result;
    }
    // Without a length statement the sound ends with its last voice. A given length may cut voices
    // short or leave silence after them.
    double end = 0;
    for (const Voice& v : voices)
        end = std::max(end, v.start + v.duration);
    const size_t samples = static_cast<size_t>(std::llround(length.value_or(end) * rate));
    std::vector<double> buffer(samples, 0.0);
    // Each voice has its own seed, so two noise voices don't repeat each other. It depends on the
    // voice's place in the list: a sound added earlier in the recipe changes the noise of later
    // ones.
    for (size_t i = 0; i < voices.size(); ++i)
        Mix(voices[i], rate, seed + static_cast<uint32_t>(i) * 7919u, buffer, samples, loop);
    Pcm pcm;
    pcm.rate = rate;
    pcm.samples.resize(samples);
    for (size_t i = 0; i < samples; ++i)
    {
        // Clamping comes before the conversion, because a louder sum wouldn't fit 16 bits. The
        // result stays within -32767 to 32767.
        double s = std::clamp(buffer[i] * gain, -1.0, 1.0);
        pcm.samples[i] = static_cast<int16_t>(std::lround(s * 32767));
    }
    result.pcm = std::move(pcm);
    return result;
}

namespace
{
// Writes the low byte first whatever the machine's byte order: 0x12345678 becomes 78 56 34 12.
void Put32(std::vector<uint8_t>& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<uint8_t>& b, uint16_t v)
{
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
// Reads what Put32 writes. There is no length to check against, so the caller must know that four
// bytes are there.
uint32_t Get32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t Get16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}
} // namespace

// Writes a fixed 44-byte header and then the samples. DecodeWav expects this exact layout, so the
// two must change together.
std::vector<uint8_t> EncodeWav(const Pcm& pcm)
{
    const uint32_t dataBytes = static_cast<uint32_t>(pcm.samples.size() * 2);
    std::vector<uint8_t> b;
    b.reserve(44 + dataBytes);
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    // This size leaves out the first eight bytes of the file: 44 - 8 = 36 header bytes plus the
    // samples.
    Put32(b, 36 + dataBytes);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put32(b, 16);
    Put16(b, 1); // PCM
    Put16(b, 1); // mono
    Put32(b, static_cast<uint32_t>(pcm.rate));
    // Bytes per second: one channel of two bytes per sample.
    Put32(b, static_cast<uint32_t>(pcm.rate) * 2);
    Put16(b, 2);
    Put16(b, 16);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    Put32(b, dataBytes);
    for (int16_t s : pcm.samples)
        Put16(b, static_cast<uint16_t>(s));
    return b;
}

// Accepts only the layout EncodeWav writes, mono 16-bit with the data chunk at byte 36. A WAV with
// other chunks before its data gives none.
std::optional<Pcm> DecodeWav(const std::vector<uint8_t>& b)
{
    // The size is tested first, so the reads at fixed offsets stay inside the buffer.
    if (b.size() < 44 || std::memcmp(b.data(), "RIFF", 4) != 0 ||
        std::memcmp(b.data() + 8, "WAVEfmt ", 8) != 0 || Get32(b.data() + 16) != 16 ||
        Get16(b.data() + 20) != 1 || Get16(b.data() + 22) != 1 || Get16(b.data() + 34) != 16 ||
        std::memcmp(b.data() + 36, "data", 4) != 0)
        return std::nullopt;
    const uint32_t bytes = Get32(b.data() + 40);
    // An odd count would split a sample. The subtraction can't wrap, as at least 44 bytes are
    // known to be there; bytes after the data are ignored.
    if (bytes % 2 != 0 || bytes > b.size() - 44)
        return std::nullopt;
    Pcm pcm;
    pcm.rate = static_cast<int>(Get32(b.data() + 24));
    pcm.samples.resize(bytes / 2);
    // The cast back to int16_t restores negative samples, which EncodeWav stored as unsigned.
    for (size_t i = 0; i < pcm.samples.size(); ++i)
        pcm.samples[i] = static_cast<int16_t>(Get16(b.data() + 44 + 2 * i));
    return pcm;
}

} // namespace SoundTool
