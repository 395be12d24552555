// quendrax-tool anim FILE: loads a scene file through the engine's scene-file manager and
// prints its animation part one record a line: clips; key-data segments (first, end, file
// offset, size, streamed or resident), each checked and resolved as the streaming does;
// events (time, names); animation records (target, channel type, key count, track kind or
// "none"). A refused file or segment exits non-zero with one line naming the failure.

#include "Tool.h"
#include "EngineOutput.h"

#include "engine/IDevice.h"
#include "engine/collada/AnimationTrackLookup.h"
#include "engine/collada/CAnimationFileData.h"
#include "engine/collada/CResFile.h"
#include "engine/collada/CResFileManager.h"
#include "engine/collada/SAnimationAccessor.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace pravik;
using namespace pravik::collada;
namespace fs = std::filesystem;

// Formats one record into a fixed 1024-byte buffer and appends it with a newline; snprintf cuts
// any longer record short instead of writing past the buffer, so a very long name shortens its
// line.
template <class... Args>
void line(std::string& out, const char* format, Args... args)
{
    char text[1024];
    std::snprintf(text, sizeof text, format, args...);
    out += text;
    out += '\n';
}

// Empty when fine, else the reason.
std::string listAnimations(CAnimationFileData& data, std::string& out)
{
    int i = 0;
    // Clip names may be null and print as empty; i counts clips from 0 and is reset before the
    // animation records reuse it.
    for (const SAnimationClipView& c : data.getClips())
        line(out, "clip\t%d\t%s\t%d..%d", i++, c.name ? c.name : "", c.start, c.end);
    line(out, "range\t%d..%d\tshared key times %d", data.getStart(), data.getEnd(), data.sharesKeyTimes() ? 1 : 0);
    std::vector<std::shared_ptr<SSegmentKeyData>> resolved;
    // Opened lazily on the first streamed segment and kept for the rest, so a file with no
    // streamed segments never opens one; resident segments get the null pointer from reader.get()
    // while none is open.
    std::unique_ptr<IStreamedReader> reader;  // one open for every streamed segment
    for (int s = 0; s < data.getSegmentCount(); ++s) {
        const SAnimationSegmentInfo info = data.getSegment(s);
        line(out, "segment\t%d\t%d..%d\toffset %u\tsize %u\t%s", s, info.first, info.end, info.offset, info.size,
             info.streamed ? "streamed" : "resident");
        const char* why = "";
        // The open is tried only when this segment is streamed and no reader exists yet; a failed
        // open stops the listing with the segment's index, e.g. "segment 2: cannot be opened".
        if (info.streamed && !reader && !(reader = data.openStreamed()))
            return "segment " + std::to_string(s) + ": cannot be opened";
        // loadSegmentKeyData reports its reason through why, which starts as "" so the message is
        // always a valid string.
        std::shared_ptr<SSegmentKeyData> d = loadSegmentKeyData(data, info, &why, reader.get());
        if (!d)
            return "segment " + std::to_string(s) + ": " + why;
        // Every segment is loaded so each one is checked, but only the first resolved segment's
        // data is handed to the accessors below.
        resolved.push_back(d);
    }
    if (const SAnimationEventsView* ev = data.getEvents())
        for (std::uint32_t k = 0; k < ev->count; ++k) {
            std::string names;
            for (std::uint32_t n = 0; n < ev->nameCount(k); ++n) {
                const char* name = ev->name(k, n);
                // Names are joined by commas, a null name shows as "?", and an event with no names
                // prints "-".
                names += (names.empty() ? "" : ",") + std::string(name ? name : "?");
            }
            line(out, "event\t%u\t%d\t%s", k, ev->keyTimeMs(k), names.empty() ? "-" : names.c_str());
        }
    i = 0;
    for (const SAnimationView& a : data.getAnimations()) {
        if (!a.record) {
            line(out, "animation\t%d\tunreadable\tnone", i++);
            continue;
        }
        SKeySearchCache cache;
        // The accessor reads the first segment's key data, or null when the file has no segments;
        // each record gets its own fresh search cache.
        const SAnimationAccessor acc(&a, resolved.empty() ? nullptr : &resolved.front()->data, &cache);
        // Only channel 0 is printed, and the key count shown is that of key-time track 0.
        const SChannelView c = a.channel(0);
        line(out, "animation\t%d\ttarget %s\ttype %u\tkeys %u\t%s", i++, c.target ? c.target : "-", c.type,
             acc.getKeyTime(0).count, getAnimationTrackName(a.track));
    }
    return {};
}

int anim(std::span<char* const> args)
{
    if (args.size() != 1)
        return tool::fail("anim", "usage: anim FILE");
    std::error_code ec;
    std::string file = args[0];
    if (!fs::is_regular_file(file, ec))
        return tool::fail("anim", file + ": no such file");
    // The absolute path is what the engine is asked to load and what every later failure message
    // shows.
    file = fs::absolute(file, ec).string();

    // out and failure are filled inside the block and read only after it, once the engine objects
    // and the stdout guard are destroyed; the listing is written then.
    std::string out, failure;
    {
        tool::FirstEngineError errors;
        tool::QuietStdout quiet;
        const boost::intrusive_ptr<IDevice> device = tool::createNullDevice();
        CResFileManager* manager = device ? device->getResFileManager() : nullptr;
        if (!manager)
            return tool::fail("anim", "the engine cannot be created");
        CResFile* loaded = manager->get(file.c_str(), true);
        if (!loaded)
            return tool::fail("anim", file + ": " + manager->getLastError());
        boost::intrusive_ptr<CAnimationFileData> data = CAnimationFileData::get(loaded);
        if (!data)
            return tool::fail("anim", file + ": no root record");
        failure = listAnimations(*data, out);
    }
    if (!failure.empty())
        return tool::fail("anim", file + ": " + failure);
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}

const tool::ToolCommand animCommand("anim", "FILE", anim);

}  // namespace
