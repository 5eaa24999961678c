#include "platform/render/Audio.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/services/Resources.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <set>

namespace Platform
{

namespace
{
constexpr size_t kMaxEvents = 512;
constexpr int kFirstChannels = 32;
constexpr int kMaxChannels = 128;

uint64_t FrameNow()
{
    return Engine::HasCurrent() ? Engine::Current().time().frameCount : 0;
}
double TimeNow()
{
    return Engine::HasCurrent() ? Engine::Current().time().unscaledTime : 0;
}
int MixVolume(float v)
{
    return static_cast<int>(std::lround(Clamp01(std::isfinite(v) ? v : 0) * MIX_MAX_VOLUME));
}

double WavLength(const std::filesystem::path& file)
{
    std::string ext = file.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (ext != ".wav")
        return 0;
    SDL_AudioSpec wav;
    Uint8* buf = nullptr;
    Uint32 len = 0;
    if (!SDL_LoadWAV(file.string().c_str(), &wav, &buf, &len))
        return -1;
    SDL_FreeWAV(buf);
    double frameBytes = static_cast<double>(SDL_AUDIO_BITSIZE(wav.format) / 8) * wav.channels;
    return wav.freq > 0 && frameBytes > 0 ? len / frameBytes / wav.freq : 0;
}
} // namespace

struct AudioDevice
{
    Audio::Backend backend = Audio::Backend::Silent;
    bool sdlAudio = false;
    int channels = 0;
    std::map<std::string, std::shared_ptr<AudioClip>> clips;
    std::set<std::string> warned;
    std::deque<AudioEvent> events;

    static AudioDevice& Get()
    {
        static AudioDevice d;
        return d;
    }

    static Mix_Chunk* Chunk(const AudioClip& c) { return static_cast<Mix_Chunk*>(c.m_Chunk); }
    static void SetChunk(AudioClip& c, Mix_Chunk* chunk) { c.m_Chunk = chunk; }

    bool LoadChunk(AudioClip& c)
    {
        if (backend != Audio::Backend::Device)
            return true;
        Mix_Chunk* chunk = Mix_LoadWAV(c.file().string().c_str());
        if (!chunk)
            return false;
        SetChunk(c, chunk);
        int freq = 0, ch = 0;
        Uint16 fmt = 0;
        if (Mix_QuerySpec(&freq, &fmt, &ch) && freq > 0 && ch > 0)
            c.m_Length = static_cast<double>(chunk->alen) / (SDL_AUDIO_BITSIZE(fmt) / 8 * ch) / freq;
        return true;
    }

    // A channel playing the chunk, or -1 (logged once) when none is free.
    int PlayChunk(Mix_Chunk* chunk, bool loop, float volume)
    {
        int ch = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
        if (ch < 0 && channels < kMaxChannels)
        {
            channels = Mix_AllocateChannels(std::min(kMaxChannels, channels * 2));
            ch = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
        }
        if (ch < 0)
        {
            if (warned.insert("#channels").second)
                Log::Warning(std::string("Audio: no free channel: ") + Mix_GetError());
            return -1;
        }
        Mix_Volume(ch, MixVolume(volume));
        return ch;
    }

    void Close()
    {
        if (backend == Audio::Backend::Device)
        {
            Mix_HaltChannel(-1);
            for (auto& [name, clip] : clips)
                if (Mix_Chunk* chunk = Chunk(*clip))
                {
                    Mix_FreeChunk(chunk);
                    SetChunk(*clip, nullptr);
                }
            Mix_CloseAudio();
            Mix_Quit();
        }
        if (sdlAudio)
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        sdlAudio = false;
        clips.clear();
        warned.clear();
        backend = Audio::Backend::Silent;
        channels = 0;
    }
};

AudioClip::~AudioClip()
{
    if (m_Chunk)
        Mix_FreeChunk(static_cast<Mix_Chunk*>(m_Chunk));
}

Audio::Backend Audio::Open(bool useDevice)
{
    auto& d = AudioDevice::Get();
    d.Close();
    if (!useDevice)
        return d.backend;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
    {
        Log::Info(std::string("Audio: no audio device (") + SDL_GetError() + "); sound is silent");
        return d.backend;
    }
    d.sdlAudio = true;
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0)
    {
        Log::Info(std::string("Audio: cannot open the audio device (") + Mix_GetError() +
                  "); sound is silent");
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        d.sdlAudio = false;
        return d.backend;
    }
    d.channels = Mix_AllocateChannels(kFirstChannels);
    d.backend = Backend::Device;
    return d.backend;
}

void Audio::Close()
{
    AudioDevice::Get().Close();
}
Audio::Backend Audio::backend()
{
    return AudioDevice::Get().backend;
}

std::shared_ptr<AudioClip> Audio::LoadClip(std::string_view resourcePath)
{
    auto& d = AudioDevice::Get();
    std::string key(resourcePath);
    auto it = d.clips.find(key);
    if (it != d.clips.end())
        return it->second;
    auto file = Resources::Locate(resourcePath);
    if (!file)
    {
        if (d.warned.insert(key).second)
            Log::Warning("Audio: no sound file for \"" + key + "\"");
        return nullptr;
    }
    double length = WavLength(*file);
    if (length < 0)
    {
        if (d.warned.insert(key).second)
            Log::Warning("Audio: cannot read the sound file " + file->string());
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>(key, *file, length);
    if (!d.LoadChunk(*clip))
    {
        if (d.warned.insert(key).second)
            Log::Warning("Audio: cannot decode " + file->string() + ": " + Mix_GetError());
        return nullptr;
    }
    d.clips[key] = clip;
    return clip;
}

std::vector<AudioEvent> Audio::played()
{
    auto& e = AudioDevice::Get().events;
    return {e.begin(), e.end()};
}

void Audio::ClearPlayed()
{
    AudioDevice::Get().events.clear();
}

void Audio::StopAll()
{
    if (backend() == Backend::Device)
        Mix_HaltChannel(-1);
    if (Engine::HasCurrent())
        for (auto* s : Engine::Current().FindObjectsOfType<AudioSource>(true))
            s->Stop();
}

void Audio::Record(AudioEvent e)
{
    auto& d = AudioDevice::Get();
    e.frame = FrameNow();
    d.events.push_back(std::move(e));
    while (d.events.size() > kMaxEvents)
        d.events.pop_front();
}

// ---- AudioSource ----

void AudioSource::SetVolume(float v)
{
    m_Volume = Clamp01(std::isfinite(v) ? v : 0);
    if (Audio::backend() == Audio::Backend::Device && m_Channel >= 0 && m_Playing &&
        Mix_GetChunk(m_Channel) == AudioDevice::Chunk(*m_Playing))
        Mix_Volume(m_Channel, MixVolume(m_Volume));
}

void AudioSource::Play()
{
    if (isPlaying())
        Stop();
    m_Playing.reset();
    m_Channel = -1;
    if (!m_Clip)
        return;
    m_Playing = m_Clip;
    m_PlayingLoop = m_Loop;
    m_SilentPlaying = true;
    m_StartedAt = TimeNow();
    if (Audio::backend() == Audio::Backend::Device)
        if (Mix_Chunk* chunk = AudioDevice::Chunk(*m_Clip))
            m_Channel = AudioDevice::Get().PlayChunk(chunk, m_Loop, m_Volume);
    Audio::Record({AudioEvent::Kind::Play, gameObject() ? gameObject()->name() : std::string(),
                   m_Clip->name(), m_Volume, m_Loop, 0});
}

void AudioSource::Stop()
{
    if (!m_Playing)
        return;
    // A clip that already ended is forgotten without a stop.
    bool playing = isPlaying();
    if (playing && Audio::backend() == Audio::Backend::Device && m_Channel >= 0)
        Mix_HaltChannel(m_Channel);
    if (playing)
        Audio::Record({AudioEvent::Kind::Stop, gameObject() ? gameObject()->name() : std::string(),
                       m_Playing->name(), m_Volume, m_PlayingLoop, 0});
    m_Channel = -1;
    m_Playing.reset();
    m_SilentPlaying = false;
}

bool AudioSource::isPlaying() const
{
    if (!m_Playing)
        return false;
    if (Audio::backend() == Audio::Backend::Device && AudioDevice::Chunk(*m_Playing))
        return m_Channel >= 0 && Mix_Playing(m_Channel) &&
               Mix_GetChunk(m_Channel) == AudioDevice::Chunk(*m_Playing);
    // Silent: a looping clip plays until stopped, another for its length.
    if (!m_SilentPlaying)
        return false;
    return m_PlayingLoop || TimeNow() - m_StartedAt < m_Playing->length();
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale)
{
    if (!clip)
        return;
    float v = Clamp01(m_Volume * (std::isfinite(volumeScale) ? volumeScale : 0));
    if (Audio::backend() == Audio::Backend::Device)
        if (Mix_Chunk* chunk = AudioDevice::Chunk(*clip))
            AudioDevice::Get().PlayChunk(chunk, false, v);
    Audio::Record({AudioEvent::Kind::OneShot, gameObject() ? gameObject()->name() : std::string(),
                   clip->name(), v, false, 0});
}

} // namespace Platform
