#pragma once
// The game's sounds made from text recipes: tones, noise, chords and note
// sequences with envelopes, mixed to 16-bit mono PCM and written as WAV.
// Rendering is deterministic (seeded noise, no clocks), so a recipe always
// gives the same file and the committed sounds can be checked against their
// recipes.
//
// A recipe, one statement a line ('#' at the start of a line or after a
// space starts a comment):
//
//   rate 22050                 sample rate (8000..48000; default 22050)
//   gain 0.8                   overall gain before clipping (default 1)
//   length 0.5                 seconds (default: the end of the last sound)
//   tempo 120                  beats per minute for `seq` (default 120)
//   loop                       a music loop: tails past the end wrap to the start
//   seed 7                     noise seed (default 1)
//
//   tone  START DUR WAVE FREQ [to FREQ] [options]
//   chord START DUR WAVE NOTE NOTE ... [options]
//   noise START DUR [lowpass HZ] [options]
//   seq   WAVE [at BEAT] [repeat N] [options] | NOTE:BEATS NOTE+NOTE:BEATS r:BEATS ...
//
// START and DUR in seconds; WAVE is sine, triangle, square or saw; FREQ and
// NOTE are Hz ("440") or note names ("A4", "C#5", "Eb3"); `to` glides the
// pitch. Options: vol V (0..1, default 0.5), attack S (default 0.005),
// decay S (exponential fall with that time constant; default none),
// release S (linear fade at the end; default 0.02), vibrato HZ DEPTH.
// In a `seq`, a token is a note (or notes joined by '+') with its length in
// beats, or a rest "r:BEATS"; notes follow each other from beat `at`.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace SoundTool
{

struct Pcm
{
    int rate = 22050;
    std::vector<int16_t> samples;
    double seconds() const { return rate > 0 ? static_cast<double>(samples.size()) / rate : 0; }
};

struct RenderResult
{
    std::optional<Pcm> pcm;
    // "name:LINE: what is wrong" when the recipe does not parse.
    std::string error;
};

// Renders a recipe; `name` is used in error messages.
RenderResult Render(std::string_view recipe, std::string_view name = "recipe");

// Frequency of a note name ("A4" = 440) or a number; nullopt when neither.
std::optional<double> ParseFrequency(std::string_view text);

// A WAV file (RIFF, PCM, 16-bit, mono) and back.
std::vector<uint8_t> EncodeWav(const Pcm& pcm);
std::optional<Pcm> DecodeWav(const std::vector<uint8_t>& bytes);

} // namespace SoundTool
