// Decoding 60 s of audio in each format the engine reads, with the real-time factor ("rtf":
// seconds of audio per second of CPU) beside the reference decoder of the same file: sox for
// WAVE PCM and ADPCM, oggdec and libvorbisfile called directly for Vorbis, mpcdec for Musepack,
// libmodplug called directly for tracker modules. The command-line references run as child
// processes: their figure is per second of wall time and includes starting the program.

#include <benchmark/benchmark.h>
#include <libmodplug/modplug.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "audio/KezMemory.h"
#include "audio/StreamMemoryBuffer.h"
#include "audio/decoders/DecoderMPC8.h"
#include "audio/decoders/DecoderMSWav.h"
#include "audio/decoders/DecoderMod.h"
#include "audio/decoders/DecoderStbVorbis.h"
#include <vorbis/vorbisfile.h>
#include "tools/formats/TrackerModule.h"

namespace {

constexpr double kSeconds = 60.0;

// Output is discarded; returns true only when the command exits with status zero, so a tool that
// is not installed makes it return false.
bool sh(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

// Reads the whole file into memory before timing starts; a file that cannot be opened gives an
// empty string.
std::string slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Made once a process, in a folder of its own (another benchmark process may be writing its
// files at the same time): 60 s of a stereo sweep with a little noise at 44100 Hz, in every format.
struct Files {
    // The folder name carries the process id, so two benchmark processes running at once never
    // write the same files.
    Files()
    {
        dir = (std::filesystem::temp_directory_path() / ("quendrax-bench-audio-" + std::to_string(getpid()))).string();
        std::filesystem::create_directories(dir);
        const std::string src = dir + "/src.wav";
        pcm = dir + "/pcm.wav";
        ima = dir + "/ima.wav";
        ms = dir + "/ms.wav";
        ogg = dir + "/a.ogg";
        mpc = dir + "/a.mpc";
        // The six commands are joined with &&, so the first tool that fails or is missing stops
        // the rest and leaves ok false; pcm, ima and ms are all converted from the one generated
        // src.wav, so every WAVE benchmark decodes the same sound.
        ok = sh("sox -n -r 44100 -c 2 -b 16 " + src + " synth 60 sine 100-4000 sine 300 gain -6") &&
             sh("sox " + src + " " + pcm) && sh("sox " + src + " -e ima-adpcm " + ima) &&
             sh("sox " + src + " -e ms-adpcm " + ms) && sh("oggenc -Q -o " + ogg + " " + src) &&
             sh("mpcenc --silent --overwrite " + src + " " + mpc);
        // The module is built in-process and kept as bytes rather than a path, and it is built
        // even when ok is false, so the module benchmarks need none of the external tools.
        module = formats::tracker::tinyProTrackerModule();
    }
    // The error_code overload keeps a failed removal from throwing while statics are destroyed at
    // exit.
    ~Files()
    {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    // A copy would remove the same folder a second time in its destructor.
    Files(const Files&) = delete;
    Files& operator=(const Files&) = delete;

    bool ok = false;
    std::string dir, pcm, ima, ms, ogg, mpc, module;
};

// Function-local static: the files are made on the first call, by whichever benchmark runs first,
// and removed at process exit.
const Files& files()
{
    static const Files f;
    return f;
}

// One memory stream over a file's bytes and a decoder on it; each iteration decodes 60 s.
void decodeWith(benchmark::State& state, kez::DecoderFactory factory, const std::string& bytes, bool loop)
{
    kez::StreamMemoryBufferParams params;
    // The stream points into bytes without copying, so bytes must outlive the stream; the
    // temporary from slurp lives until decodeWith returns.
    params.data = const_cast<char*>(bytes.data());
    params.size = int(bytes.size());
    kez::StreamInterface* stream = kez::StreamMemoryBufferFactory(&params);
    kez::DecoderInterface* decoder = factory(nullptr);
    std::vector<char> block(65536);
    for (auto _ : state) {
        // Fresh cursors every iteration, so each pass starts from the beginning of the file.
        kez::StreamCursorInterface* streamCursor = stream->CreateNewCursor();
        kez::DecoderCursorInterface* cursor = decoder->CreateNewCursor(streamCursor);
        const kez::TrackParams p = cursor->GetTrackParams();
        // Only the module passes true, so a song shorter than 60 s keeps playing until the target
        // is reached.
        cursor->SetLoop(loop);
        // The target in bytes from the file's own format: at 44100 Hz, 2 channels and 16 bits it
        // is 2,646,000 frames times 4 bytes, or 10,584,000 bytes.
        const int64_t want = int64_t(kSeconds * p.sampleRate) * p.channels * (p.bitsPerSample / 8);
        int64_t got = 0;
        while (got < want) {
            const int n = cursor->Decode(block.data(), int(block.size()));
            // Zero or negative means end of data or a failure; either ends this pass.
            if (n <= 0)
                break;
            got += n;
        }
        // Allows 1% short: with the example above, anything from 10,478,160 bytes up passes.
        if (got < want * 99 / 100)
            state.SkipWithError("the decoder delivered less than 60 s");
        benchmark::DoNotOptimize(block.data());
        // The decoder cursor is destroyed first, because it reads through the stream cursor.
        decoder->DestroyCursor(cursor);
        stream->DestroyCursor(streamCursor);
    }
    // A rate counter is divided by the measured time, CPU time here and wall time for benchmarks
    // registered with UseRealTime.
    state.counters["rtf"] = benchmark::Counter(kSeconds * double(state.iterations()), benchmark::Counter::kIsRate);
    kez::KezDelete(decoder);
    kez::KezDelete(stream);
}

// The child process's CPU time is not counted in this process's CPU time, so these benchmarks are
// registered with UseRealTime.
void runTool(benchmark::State& state, const std::string& command)
{
    for (auto _ : state)
        if (!sh(command))
            state.SkipWithError(("failed: " + command).c_str());
    state.counters["rtf"] = benchmark::Counter(kSeconds * double(state.iterations()), benchmark::Counter::kIsRate);
}

// Returns from the benchmark before its timing loop; the first use also triggers building the
// files.
#define NEED_FILES(state)                                                   \
    if (!files().ok) {                                                      \
        state.SkipWithError("sox, vorbis-tools or musepack-tools missing"); \
        return;                                                             \
    }

void BM_DecodeWavPcm(benchmark::State& state)
{
    NEED_FILES(state);
    decodeWith(state, kez::DecoderMSWavFactory, slurp(files().pcm), false);
}
void BM_DecodeWavIma(benchmark::State& state)
{
    NEED_FILES(state);
    decodeWith(state, kez::DecoderMSWavFactory, slurp(files().ima), false);
}
void BM_DecodeWavMs(benchmark::State& state)
{
    NEED_FILES(state);
    decodeWith(state, kez::DecoderMSWavFactory, slurp(files().ms), false);
}
void BM_DecodeVorbis(benchmark::State& state)
{
    NEED_FILES(state);
    decodeWith(state, kez::DecoderStbVorbisFactory, slurp(files().ogg), false);
}
void BM_DecodeMusepack(benchmark::State& state)
{
    NEED_FILES(state);
    decodeWith(state, kez::DecoderMPC8Factory, slurp(files().mpc), false);
}
void BM_DecodeModule(benchmark::State& state) { decodeWith(state, kez::DecoderModFactory, files().module, true); }

void BM_ReferenceSoxWavPcm(benchmark::State& state)
{
    NEED_FILES(state);
    // Writing raw samples to /dev/null leaves only decoding and program start-up in the time.
    runTool(state, "sox " + files().pcm + " -t raw /dev/null");
}
void BM_ReferenceSoxWavIma(benchmark::State& state)
{
    NEED_FILES(state);
    // Forces 16-bit signed output, so the ADPCM is decoded to the same sample format the engine
    // produces.
    runTool(state, "sox " + files().ima + " -t raw -e signed -b 16 /dev/null");
}
void BM_ReferenceSoxWavMs(benchmark::State& state)
{
    NEED_FILES(state);
    runTool(state, "sox " + files().ms + " -t raw -e signed -b 16 /dev/null");
}
void BM_ReferenceOggdec(benchmark::State& state)
{
    NEED_FILES(state);
    runTool(state, "oggdec -Q -R -o /dev/null " + files().ogg);
}
void BM_ReferenceMpcdec(benchmark::State& state)
{
    NEED_FILES(state);
    runTool(state, "mpcdec -r " + files().mpc + " /dev/null");
}

// libvorbisfile over the same file through stdio, without the engine's stream cursor.
void BM_ReferenceVorbisfileDirect(benchmark::State& state)
{
    NEED_FILES(state);
    std::vector<char> block(65536);
    for (auto _ : state) {
        OggVorbis_File file;
        // The file is opened and its headers parsed inside the loop, as the engine path creates
        // its cursors inside the loop.
        if (ov_fopen(files().ogg.c_str(), &file) != 0) {
            state.SkipWithError("libvorbisfile did not open the file");
            break;
        }
        int link = 0;
        // Little-endian, 2-byte, signed samples; reading stops at end of file (0) or on an error
        // (negative).
        while (ov_read(&file, block.data(), int(block.size()), 0, 2, 1, &link) > 0) {}
        benchmark::DoNotOptimize(block.data());
        ov_clear(&file);
    }
    state.counters["rtf"] = benchmark::Counter(kSeconds * double(state.iterations()), benchmark::Counter::kIsRate);
}

// libmodplug's own loop at the engine's settings: load, then read 60 s, rewinding at the end.
void BM_ReferenceModPlugDirect(benchmark::State& state)
{
    const std::string& module = files().module;
    // Reads the current settings first so the fields left unchanged keep libmodplug's own values.
    ModPlug_Settings settings;
    ModPlug_GetSettings(&settings);
    settings.mChannels = 2;
    settings.mBits = 16;
    settings.mFrequency = 32000;
    settings.mResamplingMode = MODPLUG_RESAMPLE_LINEAR;
    ModPlug_SetSettings(&settings);
    std::vector<char> block(65536);
    for (auto _ : state) {
        ModPlugFile* file = ModPlug_Load(module.data(), int(module.size()));
        ModPlug_SetMasterVolume(file, 256);
        // 32000 Hz times 60 s times 4 bytes a frame (2 channels of 16 bits) is 7,680,000 bytes.
        const int64_t want = int64_t(kSeconds * 32000) * 4;
        for (int64_t got = 0; got < want;) {
            int n = ModPlug_Read(file, block.data(), int(block.size()));
            // End of song: rewinding is this loop's counterpart to SetLoop(true) on the engine's
            // cursor.
            if (n <= 0) {
                ModPlug_Seek(file, 0);
                continue;
            }
            got += n;
        }
        benchmark::DoNotOptimize(block.data());
        ModPlug_Unload(file);
    }
    state.counters["rtf"] = benchmark::Counter(kSeconds * double(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace

// Each engine benchmark is registered next to its reference, so the two rtf figures print side by
// side.
BENCHMARK(BM_DecodeWavPcm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReferenceSoxWavPcm)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DecodeWavIma)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReferenceSoxWavIma)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DecodeWavMs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReferenceSoxWavMs)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DecodeVorbis)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReferenceVorbisfileDirect)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReferenceOggdec)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DecodeMusepack)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReferenceMpcdec)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DecodeModule)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReferenceModPlugDirect)->Unit(benchmark::kMillisecond);
