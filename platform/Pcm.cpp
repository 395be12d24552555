// The PCM channel front end: picks the output at open (QUENDRAX_AUDIO or the options), checks
// handles and channel numbers, and hands each call to the device.

#include "platform/Pcm.h"
#include "base/TerminalText.h"

#include "platform/PacedPcmDevice.h"
#include "platform/SdlPcmDevice.h"
#include "platform/WavWriter.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

namespace platform {

// The handle owns its device, so deleting the handle in snd_pcm_close also destroys the device.
struct snd_pcm_t {
    std::unique_ptr<PcmDevice> device;
};

namespace {

std::mutex g_optionsMutex;
// The options are copied at each open, so pcm_set_options affects only channels opened afterwards.
PcmOptions g_options;

std::unique_ptr<PcmDevice> openNull(const PcmOptions& options)
{
    return std::make_unique<PacedPcmDevice>(options, nullptr);
}

// "BACKEND@RATE": the device offers that one rate (Hz), so the engine mixes at it. The suffix
// counts only when it is all digits, so a WAV path may hold an '@' of its own.
bool splitRate(std::string& choice, int32_t& rate)
{
    const size_t at = choice.rfind('@');
    if (at == std::string::npos || at + 1 == choice.size() || at + 7 < choice.size())
        return false;
    int32_t value = 0;
    for (size_t i = at + 1; i < choice.size(); ++i) {
        if (choice[i] < '0' || choice[i] > '9')
            return false;
        value = value * 10 + (choice[i] - '0');
    }
    if (value < 8000 || value > 192000)
        return false;
    rate = value;
    choice.erase(at);
    return true;
}

// The choice is taken by value so stripping the rate leaves the caller's string alone. An empty
// choice counts as known because it means SDL, and "wav:" needs a path after it.
bool knownChoice(std::string choice)
{
    int32_t rate = 0;
    splitRate(choice, rate);
    return choice.empty() || choice == "sdl" || choice == "null" || (choice.rfind("wav:", 0) == 0 && choice.size() > 4);
}

void sayUnknown(const std::string& choice)
{
    std::fprintf(stderr, "quendrax: sound: %s\n",
                 base::tr("unknown QUENDRAX_AUDIO \"{1}\" (sdl, null or wav:PATH, each with @RATE or not)",
                          {base::terminalText(choice)})
                     .c_str());
}

std::unique_ptr<PcmDevice> openDevice(PcmOptions options)
{
    std::string choice = options.backend;
    // A backend set in the options wins over the environment. When both are unset the choice is
    // empty, which selects SDL.
    if (choice.empty()) {
        const char* env = std::getenv("QUENDRAX_AUDIO");
        choice = env ? env : "";
    }
    // A rate suffix replaces the whole rate list, so the device offers that one rate.
    if (int32_t rate = 0; splitRate(choice, rate)) {
        options.rates = 0;
        options.minRate = rate;
    }
    // An SDL device that fails to open falls back to the null output, so the open still succeeds.
    if (choice.empty() || choice == "sdl") {
        std::string why;
        if (auto sdl = openSdlPcmDevice(options, &why))
            return sdl;
        std::fprintf(stderr, "quendrax: sound: %s\n",
                     base::tr("no sound device opens ({1}), playing into the null output",
                              {why.empty() ? base::tr("no reason given") : why})
                         .c_str());
        return openNull(options);
    }
    if (choice == "null")
        return openNull(options);
    if (choice.rfind("wav:", 0) == 0) {
        const std::string path = choice.substr(4);
        auto wav = std::make_unique<WavWriter>();
        // An empty path, or a file that cannot be created, also falls back to the null output with
        // a warning.
        if (!path.empty() && wav->open(path))
            return std::make_unique<PacedPcmDevice>(options, std::move(wav));
        std::fprintf(
            stderr, "quendrax: sound: %s\n",
            base::tr("warning: cannot create WAV file \"{1}\", using the null output", {base::terminalText(path)})
                .c_str());
        return openNull(options);
    }
    sayUnknown(choice);
    // An unknown backend yields no device, which snd_pcm_open_preferred turns into -ENODEV.
    return nullptr;
}

bool playback(int32_t channel) { return channel == SND_PCM_CHANNEL_PLAYBACK; }

}  // namespace

// Checks only the environment variable. An unset variable counts as known, and each unknown value
// prints its message on every call.
bool pcm_environment_known()
{
    const char* env = std::getenv("QUENDRAX_AUDIO");
    if (!env || knownChoice(env))
        return true;
    sayUnknown(env);
    return false;
}

void pcm_set_options(const PcmOptions& options)
{
    std::lock_guard lock(g_optionsMutex);
    g_options = options;
}

PcmOptions pcm_options()
{
    std::lock_guard lock(g_optionsMutex);
    return g_options;
}

int snd_pcm_open_preferred(snd_pcm_t** handle, int* card, int* device, int mode)
{
    if (!handle)
        return -EINVAL;
    *handle = nullptr;
    // The handle is cleared before any check, so every failure leaves *handle null. Only playback
    // mode is accepted.
    if (mode != SND_PCM_OPEN_PLAYBACK)
        return -EINVAL;
    const PcmOptions options = pcm_options();
    // failOpen makes every open fail with -ENODEV before a device is built.
    if (options.failOpen)
        return -ENODEV;
    auto dev = openDevice(options);
    if (!dev)
        return -ENODEV;
    *handle = new snd_pcm_t{std::move(dev)};
    if (card)
        *card = 0;
    if (device)
        *device = 0;
    return 0;
}

int snd_pcm_close(snd_pcm_t* handle)
{
    if (!handle)
        return -EINVAL;
    delete handle;
    return 0;
}

int snd_pcm_plugin_info(snd_pcm_t* handle, snd_pcm_channel_info_t* info)
{
    if (!handle || !info || !playback(info->channel))
        return -EINVAL;
    handle->device->info(*info);
    return 0;
}

int snd_pcm_plugin_params(snd_pcm_t* handle, snd_pcm_channel_params_t* params)
{
    if (!handle || !params || !playback(params->channel))
        return -EINVAL;
    return handle->device->params(*params);
}

int snd_pcm_plugin_prepare(snd_pcm_t* handle, int channel)
{
    if (!handle || !playback(channel))
        return -EINVAL;
    return handle->device->prepare();
}

int snd_pcm_plugin_setup(snd_pcm_t* handle, snd_pcm_channel_setup_t* setup)
{
    if (!handle || !setup || !playback(setup->channel))
        return -EINVAL;
    return handle->device->setup(*setup);
}

int snd_pcm_plugin_status(snd_pcm_t* handle, snd_pcm_channel_status_t* status)
{
    if (!handle || !status || !playback(status->channel))
        return -EINVAL;
    return handle->device->status(*status);
}

ssize_t snd_pcm_plugin_write(snd_pcm_t* handle, const void* buffer, size_t size)
{
    // A null buffer is accepted only with size 0.
    if (!handle || (!buffer && size))
        return -EINVAL;
    // Zero-byte writes return before the device is reached, so they never start playback or
    // advance its clock.
    if (size == 0)
        return 0;
    return handle->device->write(buffer, size);
}

// Pause and resume take no channel number and check only the handle.
int snd_pcm_playback_pause(snd_pcm_t* handle) { return handle ? handle->device->pause() : -EINVAL; }

int snd_pcm_playback_resume(snd_pcm_t* handle) { return handle ? handle->device->resume() : -EINVAL; }

}  // namespace platform
