#pragma once
// The output driver: plays the mixer's 32000 Hz stereo through one PCM playback channel of the
// platform, resampled linearly when the device runs at 48000 or 44100 Hz, from a writer thread
// that feeds one fragment a pass and recovers the channel after underruns.
// The driver lock is never taken twice by one thread: the resampling fill has an unlocked inner
// form for the writer and set-up, which already hold it; and Shutdown joins the writer outside
// the lock. The writer holds the driver lock only to mix a fragment, never while the device
// write blocks; a second lock, the write lock, spans its whole pass, so Suspend and Resume
// still fall between passes. Lock order: write lock, then driver lock.

#include <atomic>
#include <pthread.h>

#include "audio/DriverCallbackInterface.h"
#include "audio/LinearResampler.h"
#include "platform/Pcm.h"

namespace kez {

class DriverQSASource : public DriverCallbackSourceInterface {
public:
    using DriverCallbackSourceInterface::DriverCallbackSourceInterface;
    void PrintDebug() override {}
};

class DriverQSA : public DriverCallbackInterface {
public:
    static std::atomic<bool> s_isThreadRunning;

    DriverQSA();            // opens and starts the channel (Init)
    ~DriverQSA() override;  // Shutdown

    void Init(void* parameter) override;
    void Shutdown() override;
    void Suspend() override;
    void Resume() override;
    void PrintDebug() override {}
    DriverSourceInterface* CreateDriverSource(void* trackParameters, void* driverData, int priority) override;
    void DestroyDriverSource(DriverSourceInterface* source) override;
    void FillBuffer(short* out, int frames) override;  // resampling fill with fade-in, under the lock

    static void* UpdateThreaded(void* driver);
    // How the writer rests between passes (1 ms); tests put one here that keeps it in step with
    // their clock. Null restores usleep.
    using Pause = void (*)(int ms);
    static void SetPause(Pause pause);
    void DoCallback();  // one writer pass
    static int GetChannelRate(const platform::snd_pcm_channel_info_t* info);

    int DeviceRate() const { return m_deviceRate; }
    bool IsResampling() const { return m_resampling; }
    int FragmentSize() const { return m_fragSize; }
    int FragmentCount() const { return m_fragCount; }
    int Recoveries() const { return m_recoveries.load(); }

private:
    bool Recover();                           // driver lock held; false when the channel cannot be readied
    void FillLocked(short* out, int frames);  // the resampling fill without the lock
    static void PullMix(void* driver, short* out, int frames);
    void MixFragment();    // driver lock held; a new fragment into the mix buffer
    bool WriteFragment();  // writer only, no lock held; false on a short write
    bool WritePending();   // writer only; the rest of a fragment cut short by an underrun

    platform::snd_pcm_t* m_handle = nullptr;
    short* m_mix = nullptr;
    int m_fragCount = 0;
    int m_fragSize = 0;
    int m_card = -1;
    int m_device = -1;
    bool m_suspended = false;
    Mutex m_writeLock;  // held by the writer for a whole pass
    pthread_t m_thread{};
    bool m_threadStarted = false;
    int m_deviceRate = 32000;
    bool m_resampling = false;
    LinearResampler m_resampler;  // 32000 Hz mix to the device rate
    bool m_fadeInPending = false;
    int m_pendingOffset = -1;  // bytes of m_mix already written when a write came back short
    std::atomic<int> m_recoveries{0};
};

}  // namespace kez
