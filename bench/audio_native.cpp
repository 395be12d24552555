// Native interactive music: 60 s of a one-state container through the cursor's Decode, beside
// the plain readers of the same audio: the raw decoder's cursor on the same PCM from memory, and
// the WAVE IMA ADPCM sub-decoder on the same blocks. The dry run (EmulateDecode, what a rewind
// uses) is timed over the same 60 s. Each reports "rtf", seconds of audio per second of CPU;
// the ratios are read side by side from one run.

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "audio/KezMemory.h"
#include "audio/StreamMemoryBuffer.h"
#include "audio/decoders/DecoderMSWav.h"
#include "audio/decoders/DecoderNative.h"
#include "audio/decoders/DecoderRaw.h"
#include "tools/formats/NativeMusic.h"
#include "tools/formats/Wave.h"

namespace {

constexpr int kRate = 32000;
constexpr int kSeconds = 60;
constexpr int kBlock = 16384;  // bytes a Decode call

const std::vector<int16_t>& samples()
{
    static const std::vector<int16_t> s = [] {
        std::vector<int16_t> v;
        v.reserve(size_t(kRate) * kSeconds * 2);
        for (int f = 0; f < kRate * kSeconds; ++f) {
            const double t = double(f) / kRate;
            v.push_back(int16_t(9000 * std::sin(2 * M_PI * (200 + 30 * t) * t)));
            v.push_back(int16_t(7000 * std::sin(2 * M_PI * 330 * t)));
        }
        return v;
    }();
    return s;
}

std::string container(int tag)
{
    formats::native::Music m;
    m.formatTag = tag;
    m.channels = 2;
    m.rate = kRate;
    m.blockAlign = tag == 1 ? 0 : 2048;
    m.segments = {{samples(), {}}};
    m.playlists = {{0, 1}};
    m.groups = {{0, 0, 0, 1, -1}};
    m.elements = {{0, 0, 0, 0, 0, 0, 1, 1}};
    m.states = {{"only", 0}};
    return formats::native::write(m);
}

const std::string& nativePcm()
{
    static const std::string s = container(1);
    return s;
}
const std::string& nativeIma()
{
    static const std::string s = container(0x11);
    return s;
}
const std::string& waveIma()
{
    static const std::string s = formats::wave::imaAdpcm(samples(), 2, kRate, 2048);
    return s;
}
const std::string& rawPcm()
{
    static const std::string s(reinterpret_cast<const char*>(samples().data()), samples().size() * 2);
    return s;
}

kez::StreamInterface* memoryStream(const std::string& bytes)
{
    kez::StreamMemoryBufferParams p;
    p.data = const_cast<char*>(bytes.data());
    p.size = int(bytes.size());
    return kez::StreamMemoryBufferFactory(&p);
}

void report(benchmark::State& state)
{
    state.counters["rtf"] =
        benchmark::Counter(double(kSeconds) * double(state.iterations()), benchmark::Counter::kIsRate);
}

// Decodes the whole sound from a fresh cursor each iteration.
void decodeAll(benchmark::State& state, kez::DecoderFactory factory, const std::string& bytes, void* params)
{
    kez::StreamInterface* stream = memoryStream(bytes);
    kez::DecoderInterface* decoder = factory(params);
    std::vector<char> block(kBlock);
    for (auto _ : state) {
        kez::StreamCursorInterface* streamCursor = stream->CreateNewCursor();
        kez::DecoderCursorInterface* cursor = decoder->CreateNewCursor(streamCursor);
        int64_t got = 0;
        for (int n; (n = cursor->Decode(block.data(), kBlock)) > 0;)
            got += n;
        benchmark::DoNotOptimize(got);
        if (got < int64_t(kRate) * kSeconds * 4 - 4 * 2048)
            state.SkipWithError("short decode");
        decoder->DestroyCursor(cursor);
        stream->DestroyCursor(streamCursor);
    }
    report(state);
    kez::KezDelete(decoder);
    kez::KezDelete(stream);
}

void BM_NativePcmDecode(benchmark::State& state) { decodeAll(state, kez::DecoderNativeFactory, nativePcm(), nullptr); }

void BM_RawPcmDecode(benchmark::State& state)
{
    kez::TrackParams p;
    p.channels = 2;
    p.sampleRate = kRate;
    p.bitsPerSample = 16;
    p.numSamples = kRate * kSeconds;
    decodeAll(state, kez::DecoderRawFactory, rawPcm(), &p);
}

void BM_NativeImaDecode(benchmark::State& state) { decodeAll(state, kez::DecoderNativeFactory, nativeIma(), nullptr); }
void BM_WaveImaDecode(benchmark::State& state) { decodeAll(state, kez::DecoderMSWavFactory, waveIma(), nullptr); }

// The dry run over the same 60 s: positions, loops and playlists advance, nothing is decoded.
void emulateAll(benchmark::State& state, const std::string& bytes)
{
    kez::StreamInterface* stream = memoryStream(bytes);
    auto* decoder = static_cast<kez::DecoderNative*>(kez::DecoderNativeFactory(nullptr));
    kez::StreamCursorInterface* streamCursor = stream->CreateNewCursor();
    auto* cursor = static_cast<kez::DecoderNativeCursor*>(decoder->CreateNewCursor(streamCursor));
    std::vector<char> block(kBlock);
    for (auto _ : state) {
        cursor->Reset();
        cursor->Decode(block.data(), 4);  // enters the state
        int64_t got = 0;
        for (int n; (n = cursor->SubDecoder()->EmulateDecode(kBlock)) > 0;)
            got += n;
        benchmark::DoNotOptimize(got);
    }
    report(state);
    decoder->DestroyCursor(cursor);
    stream->DestroyCursor(streamCursor);
    kez::KezDelete(decoder);
    kez::KezDelete(stream);
}

void BM_NativePcmEmulate(benchmark::State& state) { emulateAll(state, nativePcm()); }
void BM_NativeImaEmulate(benchmark::State& state) { emulateAll(state, nativeIma()); }

}  // namespace

BENCHMARK(BM_NativePcmDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawPcmDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NativeImaDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WaveImaDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NativePcmEmulate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NativeImaEmulate)->Unit(benchmark::kMillisecond);
