// sound-tool: makes the game's sounds from their recipes.
//
//   sound-tool render RECIPE OUT.wav   one recipe to one file
//   sound-tool build DIR               every DIR/*.recipe to the .wav beside it
//   sound-tool check DIR               every recipe against its committed .wav
//                                      (exit 1, naming each file that differs)
#include "Synth.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;
using namespace SoundTool;

namespace
{
// Gives nullopt only when the file cannot be opened. An empty file yields an empty string, which
// goes on to the renderer like other text.
std::optional<std::string> ReadText(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::optional<std::vector<uint8_t>> ReadBytes(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    if (!in)
        return std::nullopt;
    // The stream-buffer iterators take raw bytes without skipping whitespace, which the formatted
    // istream_iterator would drop from the audio data.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// A failed open leaves the stream in a failed state, so the write does nothing and the one check
// at the end covers both steps. Truncating keeps the tail of a longer old file from surviving
// behind the new data.
bool WriteBytes(const fs::path& p, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// Reports its own failures on stderr, so callers only need to count them or set the exit code.
std::optional<Pcm> RenderFile(const fs::path& recipe)
{
    auto text = ReadText(recipe);
    if (!text)
    {
        std::cerr << "sound-tool: cannot read " << recipe << "\n";
        return std::nullopt;
    }
    RenderResult r = Render(*text, recipe.filename().string());
    if (!r.pcm)
    {
        std::cerr << "sound-tool: " << r.error << "\n";
        return std::nullopt;
    }
    return r.pcm;
}

// With the error_code overload an unreadable directory does not throw at opening but gives an
// empty list, which main reports as having no recipes.
std::vector<fs::path> Recipes(const fs::path& dir)
{
    std::vector<fs::path> out;
    std::error_code ec;
    for (auto& e : fs::directory_iterator(dir, ec))
        if (e.path().extension() == ".recipe")
            out.push_back(e.path());
    // Directory iteration order is unspecified; sorting keeps the messages in the same order from
    // run to run.
    std::sort(out.begin(), out.end());
    return out;
}

// The committed file and a fresh render agree: same header, and no sample
// off by more than one step (the last bit may differ between maths
// libraries).
std::string Compare(const Pcm& fresh, const std::vector<uint8_t>& committed)
{
    auto old = DecodeWav(committed);
    if (!old)
        return "not a 16-bit mono PCM WAV file";
    if (old->rate != fresh.rate)
        return "rate " + std::to_string(old->rate) + ", the recipe gives " + std::to_string(fresh.rate);
    // Must come before the sample loop, which uses one index for both vectors.
    if (old->samples.size() != fresh.samples.size())
        return std::to_string(old->samples.size()) + " samples, the recipe gives " +
               std::to_string(fresh.samples.size());
    // Both samples are promoted to int before the subtraction, so even -32768 against 32767 does
    // not overflow. 100 against 101 passes; 100 against 102 is reported, and the first such sample
    // ends the comparison.
    for (size_t i = 0; i < old->samples.size(); ++i)
        if (std::abs(old->samples[i] - fresh.samples[i]) > 1)
            return "sample " + std::to_string(i) + " differs";
    // An empty string means the two agree; main tests for exactly that.
    return {};
}

int Usage()
{
    std::cerr << "usage: sound-tool render RECIPE OUT.wav | build DIR | check DIR\n";
    return 2;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return Usage();
    const std::string cmd = argv[1];
    if (cmd == "render" && argc == 4)
    {
        auto pcm = RenderFile(argv[2]);
        if (!pcm)
            return 1;
        if (!WriteBytes(argv[3], EncodeWav(*pcm)))
        {
            std::cerr << "sound-tool: cannot write " << argv[3] << "\n";
            return 1;
        }
        return 0;
    }
    if ((cmd == "build" || cmd == "check") && argc == 3)
    {
        const fs::path dir = argv[2];
        auto recipes = Recipes(dir);
        if (recipes.empty())
        {
            std::cerr << "sound-tool: no recipes in " << dir << "\n";
            return 1;
        }
        // A bad recipe is counted and the loop goes on, so one run names every file that fails.
        int failed = 0;
        uintmax_t total = 0;
        for (const fs::path& recipe : recipes)
        {
            fs::path wav = recipe;
            wav.replace_extension(".wav");
            auto pcm = RenderFile(recipe);
            if (!pcm)
            {
                ++failed;
                continue;
            }
            auto bytes = EncodeWav(*pcm);
            // Counts the freshly encoded size in both modes, so for `check` it is not the size of
            // the files on disk.
            total += bytes.size();
            if (cmd == "build")
            {
                if (!WriteBytes(wav, bytes))
                {
                    std::cerr << "sound-tool: cannot write " << wav << "\n";
                    ++failed;
                }
                continue;
            }
            auto committed = ReadBytes(wav);
            std::string why = committed ? Compare(*pcm, *committed) : "missing";
            if (!why.empty())
            {
                std::cerr << "sound-tool: " << wav.filename().string() << ": " << why << "\n";
                ++failed;
            }
        }
        std::cout << recipes.size() << " recipes, " << failed << " failed, " << total << " bytes of sound\n";
        // 1 means the work failed, while 2 from Usage means the command line was wrong.
        return failed ? 1 : 0;
    }
    return Usage();
}
