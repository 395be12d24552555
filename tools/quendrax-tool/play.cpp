// `play FILE_OR_ARCHIVE[:MEMBER] [--seconds N] [--state NAME@SECONDS]...`: plays a sound through
// the audio engine into the output QUENDRAX_AUDIO chooses (wav:PATH writes what would be heard).
// Tracker modules (it, mod, xm, s3m) go to the module decoder the game registers; other sounds by
// their extension. A native music container ("kzn") plays until its music ends, on the audio
// clock: the output and the engine's update run in lockstep, and each --state request is posted
// once the output has taken SECONDS of sound, so a capture is the same on every run.

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>
#include <memory>

#include "Tool.h"
#include "framework/AudioLockstep.h"
#include "audio/FileSystemInterface.h"
#include "audio/KezEngine.h"
#include "audio/StreamCFile.h"
#include "audio/decoders/DecoderNative.h"
#include "audio/decoders/DecoderMod.h"
#include "audio/decoders/KezUtils.h"
#include "audio/decoders/SoundExtension.h"

namespace {

constexpr const char* kName = "play";

bool isModule(const std::string& path)
{
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos)
        return false;
    std::string ext = path.substr(dot + 1);
    for (char& c : ext)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return ext == "it" || ext == "mod" || ext == "xm" || ext == "s3m";
}

struct StateAt {
    double seconds;
    std::string name;
};

// A native container through the engine, time counted by the output: states are requested when
// the output has taken that much of the music (its play cursor); it ends with the music, or at
// `limit` seconds of it.
void playOnAudioClock(kez::KezEngine* engine, kez::EmitterHandle& emitter, AudioLockstep& step, double limit,
                      std::vector<StateAt> states)
{
    std::stable_sort(states.begin(), states.end(),
                     [](const StateAt& a, const StateAt& b) { return a.seconds < b.seconds; });
    step.settle();
    engine->Play(emitter, false, 0.0f);
    const uint64_t start = step.nowNs();
    size_t next = 0;
    for (;;) {
        const double played = engine->GetPlayCursor(emitter);
        // The output's own clock bounds the run should the music never be taken.
        const bool stalled = double(step.nowNs() - start) / 1e9 > limit + 5;
        if (played >= limit || stalled || engine->IsDone(emitter))
            break;
        while (next < states.size() && states[next].seconds <= played)
            engine->SetInteractiveMusicState(emitter, states[next++].name.c_str());
        step.run(0.005);
    }
    if (!engine->IsDone(emitter))
        engine->Stop(emitter, 0.0f);
    step.run(0.25);           // the last fragments reach the output
    engine->SuspendEngine();  // nothing more is written once the threads run free to end
}

int play(std::span<char* const> args)
{
    if (args.empty())
        return tool::fail(kName, "usage: play FILE_OR_ARCHIVE[:MEMBER] [--seconds N] [--state NAME@SECONDS]...");
    std::string target = args[0];
    double seconds = -1;
    std::vector<StateAt> states;
    for (size_t i = 1; i < args.size(); ++i) {
        if (!std::strcmp(args[i], "--seconds") && i + 1 < args.size()) {
            char* end = nullptr;
            seconds = std::strtod(args[++i], &end);
            if (!end || *end || !(seconds >= 0))
                return tool::fail(kName, "--seconds wants a number of seconds");
        } else if (!std::strcmp(args[i], "--state") && i + 1 < args.size()) {
            const std::string text = args[++i];
            const size_t at = text.rfind('@');
            char* end = nullptr;
            const double when = at == std::string::npos ? -1 : std::strtod(text.c_str() + at + 1, &end);
            if (at == std::string::npos || at == 0 || !end || *end || !(when >= 0))
                return tool::fail(kName, "--state wants NAME@SECONDS");
            states.push_back({when, text.substr(0, at)});
        } else {
            return tool::fail(kName, std::string("unknown argument ") + args[i]);
        }
    }

    // "archive:member" when the part before the last ':' is a file and the whole is not.
    std::string archive, path;
    if (!tool::splitArchiveMember(target, archive, path))
        path = target;

    const bool module = isModule(path);
    int type = kez::DecoderTypeFromExtension(path.c_str());
    if (type < 0 && !module)
        return tool::fail(kName, "no decoder for the extension of " + path);
    const bool native = type == 4;
    if (!states.empty() && !native)
        return tool::fail(kName, "--state needs a native music container (kzn)");

    // Native music plays on the audio clock; the lockstep must exist before the engine starts.
    std::unique_ptr<AudioLockstep> step;
    if (native)
        step = std::make_unique<AudioLockstep>();
    kez::KezEngine* engine = kez::KezEngine::GetKezEngine();
    engine->Initialize();
    auto finish = [&step](int code) {
        if (step)
            step->open();
        kez::KezEngine::DestroyKezEngine();
        kez::FileSystemInterface::DestroyInstance();
        return code;
    };
    if (!archive.empty() &&
        kez::FileSystemInterface::GetInstance()->SetArchive(archive.c_str(), true, false, true) != 0)
        return finish(tool::fail(kName, archive + " is not a sound archive"));

    if (module)
        type = engine->RegisterDecoderType(kez::DecoderModFactory);
    if (type < 0)
        return finish(tool::fail(kName, "the module decoder cannot be registered"));

    double duration = 0;
    {
        kez::DataHandle data =
            kez::KezUtils::LoadDataSourceFromFileEx(path.c_str(), type, kez::KezSourceLoadingFlags(0), 1);
        if (!engine->IsValid(data) && native) {
            // The parse's reason, read again without the engine.
            kez::StreamCFile stream(path.c_str());
            stream.Init();
            kez::StreamCursorInterface* cursor = stream.CreateNewCursor();
            if (cursor)
                cursor->Init();
            kez::DecoderNative decoder;
            const std::string reason = !cursor                 ? "cannot be read"
                                       : decoder.Parse(cursor) ? "not playable"
                                                               : decoder.ParseError();
            stream.DestroyCursor(cursor);
            return finish(tool::fail(kName, target + ": " + reason));
        }
        if (!engine->IsValid(data))
            return finish(tool::fail(kName, "cannot load " + target));
        duration = engine->GetDuration(data);
        kez::EmitterHandle emitter = engine->CreateEmitter(data, 0, nullptr);
        if (!engine->IsValid(emitter))
            return finish(tool::fail(kName, "cannot play " + target));
        // Music that never ends stops after ten minutes unless --seconds says otherwise.
        const double limit = seconds >= 0 ? seconds : native ? 600 : duration;
        std::printf("playing %s type=%d duration=%.3f seconds=%.3f\n", target.c_str(), type, duration, limit);
        std::fflush(stdout);
        if (native) {
            playOnAudioClock(engine, emitter, *step, limit, states);
        } else {
            engine->Play(emitter, false, 0.0f);
            const auto start = std::chrono::steady_clock::now();
            const auto end = start + std::chrono::duration<double>(limit);
            while (std::chrono::steady_clock::now() < end && !engine->IsDone(emitter))
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            if (!engine->IsDone(emitter))
                engine->Stop(emitter, 0.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(250));  // the last fragments reach the device
        }
    }
    return finish(0);
}

const tool::ToolCommand kPlay(kName, "FILE_OR_ARCHIVE[:MEMBER] [--seconds N] [--state NAME@SECONDS]...", play);

}  // namespace
