// quendrax-tool bdae FILE: loads a scene file through the engine's scene-file manager and
// prints its header, its content version, then its records one a line: the library, the
// index, the id and the key fields; the visual scenes' node trees follow in pre-order with
// their depth. A refused file exits non-zero with the check it failed.
// quendrax-tool bdae FILE --renderers: builds every effect with the null driver and prints
// each built renderer on a line: its name, its technique count, then per technique its name,
// its pass count and each pass's render-state words 0 and 1.

#include "Tool.h"
#include "EngineOutput.h"

#include "engine/IDevice.h"
#include "engine/collada/CColladaDatabase.h"
#include "engine/collada/CModularSkinnedMesh.h"
#include "engine/collada/CResFile.h"
#include "engine/collada/CResFileManager.h"
#include "engine/collada/ParticleRecordReader.h"
#include "engine/collada/SSkinRecords.h"
#include "engine/video/ITexture.h"
#include "engine/video/IVideoDriver.h"
#include "engine/video/material/CMaterialRenderer.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

using namespace pravik;
using namespace pravik::collada;
namespace fs = std::filesystem;

// Collects the output lines for one loaded scene file and walks its node trees; it keeps a
// reference to the CResFile, which must outlive the Printer, and resolves every string reference
// through it.
class Printer {
public:
    explicit Printer(const CResFile& file) : m_file(file) {}

    template <class... Args>
    void line(const char* format, Args... args)
    {
        char text[1024];
        std::snprintf(text, sizeof text, format, args...);
        m_out += text;
        m_out += '\n';
    }
    // Turns a string reference into C text through the file; every id and name printed goes
    // through here.
    const char* s(res::String v) const { return m_file.cstr(v); }
    const std::string& text() const { return m_out; }

    // Pre-order walk: a node's line, then its modular skins, then its children at depth + 1. The
    // cap is the engine's own kMaxNodeDepth, so nodes below it are not printed. seen is shared
    // across a whole visual scene, so a node reached twice, through a repeated or cyclic child
    // list, prints once and its subtree is not walked again.
    void nodes(std::span<SNode> list, int depth, std::unordered_set<const SNode*>& seen)
    {
        if (depth >= CColladaDatabase::kMaxNodeDepth)
            return;  // as deep as the engine walks
        for (SNode& n : list) {
            if (!seen.insert(&n).second)
                continue;
            std::string instances;
            std::vector<const SInstanceModularSkin*> modular;
            for (const SInstanceEntry& e : m_file.get(n.instances)) {
                // Null when the record does not resolve as an SInstanceUrl; such an instance shows
                // "?".
                const auto* instance = m_file.as<SInstanceUrl>(e.record);
                if (e.kind == EIK_MODULAR_SKIN)
                    modular.push_back(m_file.as<SInstanceModularSkin>(e.record));
                // Each instance appears as "kind:url", a modular skin as "kind:modular", joined by
                // commas; a node with none prints "-".
                instances += (instances.empty() ? "" : ",") + std::to_string(e.kind) + ":" +
                             (e.kind == EIK_MODULAR_SKIN ? "modular"
                              : instance                 ? m_file.cstr(instance->url)
                                                         : "?");
            }
            line("node\t%d\t%s\t%s\tpos %g,%g,%g\tscale %g,%g,%g\tvisible %u\tinstances %s%s", depth, s(n.id),
                 s(n.name), n.position[0], n.position[1], n.position[2], n.scale[0], n.scale[1], n.scale[2], n.visible,
                 instances.empty() ? "-" : instances.c_str(), n.billboard ? "\tbillboard" : "");
            for (const SInstanceModularSkin* m : modular)
                modularSkin(n, m);
            nodes(m_file.get(n.children), depth + 1, seen);
        }
    }

    // A modular skin: one line a category with its modules (the default marked by "*").
    void modularSkin(const SNode& n, const SInstanceModularSkin* m)
    {
        // The sum is taken in 64 bits so two large int32 counts cannot overflow: 0x7fffffff + 1
        // gives 0x80000000, above the limit, so no span is built and the skin prints as damaged. A
        // null m gives -1.
        const int64_t total = m ? int64_t(m->categoryCount) + m->extraCategoryCount : -1;
        // A negative count in either field also gives the empty span.
        const auto records = m && m->categoryCount >= 0 && m->extraCategoryCount >= 0 && total <= 0x7fffffff
                                 ? m_file.get(res::vector<SModularCategory>{int32_t(total), m->categories})
                                 : std::span<SModularCategory>{};
        // Any span whose size differs from total, including the empty span chosen above, marks the
        // skin damaged; a skin with total 0 and an empty span passes and prints no categories.
        if (!m || int64_t(records.size()) != total) {
            line("modular-skin\t%s\tdamaged", s(n.id));
            return;
        }
        line("modular-skin\t%s\tcategories %d\tfurther %d\tlayer %d", s(n.id), m->categoryCount, m->extraCategoryCount,
             m->renderingLayer);
        for (const SModularCategory& c : records) {
            // The default module's name, compared by content with each module url to mark the
            // default with "*".
            const char* fallback = m_file.str(c.defaultModule);
            std::string modules;
            // A negative module count gives no entries, so that category prints "-" for its
            // modules.
            const auto entries = c.moduleCount >= 0
                                     ? m_file.get(res::vector<SModularModuleEntry>{c.moduleCount, c.modules})
                                     : std::span<SModularModuleEntry>{};
            for (const SModularModuleEntry& e : entries) {
                const SInstance* instance = m_file.get(e.instance);
                const char* url = instance ? m_file.str(instance->url) : nullptr;
                // A module whose instance or url is missing shows "?" and is never marked as the
                // default.
                modules += (modules.empty() ? "" : ",") + std::string(url ? url : "?") +
                           (url && fallback && std::strcmp(url, fallback) == 0 ? "*" : "");
            }
            line("category\t%s\t%s\tmodules %d\t%s", s(n.id), s(c.name), c.moduleCount,
                 modules.empty() ? "-" : modules.c_str());
        }
    }

private:
    const CResFile& m_file;
    std::string m_out;
};

// A force's parameter block: 3, 6 or 7 words by its kind; null when it leaves the file.
template <unsigned N>
const uint32_t* forceWords(const CResFile& file, uint32_t ref)
{
    struct Words {
        uint32_t w[N];
    };
    const Words* words = file.as<Words>(ref);
    return words ? words->w : nullptr;
}

void records(const CResFile& file, Printer& p)
{
    // The header and segment table come from the file image and print even when the file has no
    // root record.
    const res::File& image = file.getFile();
    p.line("header\tflags 0x%04x\tsize %u\trelocations %u\tbase 0x%08x\tstreamed %u\tsegments %u\ttrailing %u",
           image.flags(), image.fileSize(), image.relocationCount(), image.base(), image.streamedSize(),
           image.segmentCount(), image.trailingSize());
    for (uint32_t i = 0; i < image.segmentCount(); ++i)
        p.line("segment\t%u\toffset %u\tsize %u\tclass 0x%08x", i, image.segmentFileOffset(i), image.segmentSize(i),
               image.segmentClassMask(i));
    SCollada* root = file.getRoot();
    // Without a root only the header and segment lines are printed.
    if (!root)
        return;
    p.line("version\t%s", p.s(root->version));
    p.line("root\tup axis %u\tanimations %g..%g", root->upAxis, root->animationStart, root->animationEnd);
    int i = 0;
    // Each list numbers its records from 0; i is reset before each one.
    for (SAnimation& a : file.get(root->animations)) {
        const SChannel* c = file.get(a.channel);
        // A missing channel prints target "-" and type 0.
        p.line("animation\t%d\t%s\ttarget %s\ttype %u", i++, p.s(a.id), c ? p.s(c->target) : "-", c ? c->type : 0u);
    }
    i = 0;
    for (SAnimationClip& c : file.get(root->clips))
        p.line("clip\t%d\t%s\t%d..%d", i++, p.s(c.id), c.start, c.end);
    i = 0;
    for (SCamera& c : file.get(root->cameras))
        p.line("camera\t%d\t%s\ttarget %s", i++, p.s(c.id), p.s(c.target));
    i = 0;
    for (SLight& l : file.get(root->lights))
        p.line("light\t%d\t%s\tcolor 0x%08x", i++, p.s(l.id), l.color);
    i = 0;
    for (SImage& m : file.get(root->images))
        p.line("image\t%d\t%s\tfile %s\tkind %u\t%s", i++, p.s(m.id), p.s(m.fileName), m.kind,
               file.getTexture(&m) ? "texture" : "no texture");
    i = 0;
    for (SEffect& e : file.get(root->effects)) {
        std::string techniques;
        for (STechnique& t : file.get(e.profile0.techniques))
            techniques +=
                (techniques.empty() ? "" : ",") + std::string(p.s(t.name)) + "/" + std::to_string(t.passes.count);
        p.line("effect\t%d\t%s\ttechniques %s\tparameters %d", i++, p.s(e.id),
               techniques.empty() ? "-" : techniques.c_str(), e.profile0.params.count);
    }
    i = 0;
    for (SMaterial& m : file.get(root->materials)) {
        // The effect is looked up in this file first, then through getExternalEffect; if neither
        // finds one the material prints effect "-".
        const SEffect* effect = file.as<SEffect>(m.effect);
        if (!effect)
            effect = file.getExternalEffect(&m);
        p.line("material\t%d\t%s\teffect %s\tparameters %d", i++, p.s(m.id), effect ? p.s(effect->id) : "-",
               m.params.count);
    }
    i = 0;
    for (SGeometry& g : file.get(root->geometries))
        p.line("geometry\t%d\t%s\t%s", i++, p.s(g.id), g.noMesh ? "no mesh" : "mesh");
    i = 0;
    for (SController& c : file.get(root->controllers)) {
        std::string detail;
        // Controller type 0 is read as a skin and type 1 as a morph; any other type, or data that
        // does not resolve, adds no detail. The morph's method is fields00[1].
        if (const auto* skin = c.type == 0 ? file.as<pravik::collada::SSkin>(c.data) : nullptr)
            detail = std::string("\tsource ") + p.s(skin->source) + "\tjoints " + std::to_string(skin->jointCount) +
                     "\tN " + std::to_string(skin->influences);
        else if (const auto* morph = c.type == 1 ? file.as<SMorph>(c.data) : nullptr)
            detail =
                "\tmethod " + std::to_string(morph->fields00[1]) + "\ttargets " + std::to_string(morph->targets.count);
        p.line("controller\t%d\t%s\ttype %u%s", i++, p.s(c.id), c.type, detail.c_str());
    }
    i = 0;
    for (SEmitter& e : file.get(root->emitters)) {
        // Fields are read by byte offset from the record's start; the PNPS emitter reads its rate
        // and life at offsets 16 and 32, where the emitter uses 32 and 40.
        const SParticleRecordReader r{reinterpret_cast<const unsigned char*>(&e), nullptr};
        p.line("emitter\t%d\t%s\tmesh kind %u\ttype %d\tmax %d\trate %g\tlife %g", i++, p.s(e.id), e.meshKind, r.i32(8),
               r.i32(24), r.f32(32), r.f32(40));
    }
    i = 0;
    for (SPNPSEmitter& e : file.get(root->pnpsEmitters)) {
        const SParticleRecordReader r{reinterpret_cast<const unsigned char*>(&e), nullptr};
        p.line("pnps-emitter\t%d\t%s\tmesh kind %u\ttype %d\tmax %d\trate %g\tlife %g", i++, p.s(e.id),
               unsigned(e.meshKind), r.i32(8), r.i32(24), r.f32(16), r.f32(32));
    }
    i = 0;
    for (SForce& f : file.get(root->forces)) {
        static const char* const kKinds[3] = {"gravity", "wind", "deflector"};
        // Block size by kind: 3 words for kind 0, 6 for kind 1, 7 for kind 2; any other kind reads
        // no block and prints "-" for both its kind name and its values.
        const unsigned words = f.kind == 0 ? 3 : f.kind == 1 ? 6 : 7;
        std::string values;
        const uint32_t* block = f.kind == 0   ? forceWords<3>(file, f.parameters.ref)
                                : f.kind == 1 ? forceWords<6>(file, f.parameters.ref)
                                : f.kind == 2 ? forceWords<7>(file, f.parameters.ref)
                                              : nullptr;
        if (block)
            for (unsigned k = 0; k < words; ++k) {
                char v[32];
                float value;
                // Each word's bits are copied into a float and print as one, except word 2 of
                // kinds 0 and 1, which prints as an integer; a kind-1 force thus shows two floats,
                // an integer, then three floats.
                std::memcpy(&value, &block[k], 4);
                if (f.kind != 2 && k == 2)
                    std::snprintf(v, sizeof v, "%d", int(block[k]));
                else
                    std::snprintf(v, sizeof v, "%g", value);
                values += (values.empty() ? "" : ",") + std::string(v);
            }
        p.line("force\t%d\t%s\tkind %u\t%s\t%s", i++, p.s(f.id), f.kind, f.kind < 3 ? kKinds[f.kind] : "-",
               values.empty() ? "-" : values.c_str());
    }
    i = 0;
    for (SCoronas& c : file.get(root->coronas))
        p.line("coronas\t%d\t%s", i++, p.s(c.id));
    i = 0;
    for (SVisualScene& v : file.get(root->visualScenes)) {
        p.line("visual-scene\t%d\t%s\tname %s\tnodes %d", i++, p.s(v.id), p.s(v.name), v.nodes.count);
        // A fresh seen set for each visual scene, so a node reachable from two scenes prints under
        // both.
        std::unordered_set<const SNode*> seen;
        p.nodes(file.get(v.nodes), 0, seen);
    }
    i = 0;
    for (SInstanceEntry& e : file.get(root->scene)) {
        // Scene instances that do not resolve as an SInstanceUrl print "-".
        const auto* instance = file.as<SInstanceUrl>(e.record);
        p.line("scene\t%d\tkind %u\t%s", i++, e.kind, instance ? p.s(instance->url) : "-");
    }
}

// Builds a CColladaDatabase over the loaded file, which it takes as a non-const pointer, and
// constructs effects by index until getEffect returns null. Effects whose renderer cannot be
// constructed are skipped without a line, so an empty result means no renderer was built.
std::string renderers(const CResFile& file, video::IVideoDriver* driver)
{
    std::string out;
    CColladaDatabase db(const_cast<CResFile*>(&file), nullptr);
    for (int e = 0; db.getEffect(e); ++e) {
        const auto renderer = db.constructEffect(driver, e, nullptr);
        if (!renderer)
            continue;
        char text[64];
        std::snprintf(text, sizeof text, "\ttechniques %u", unsigned(renderer->getTechniqueCount()));
        out += std::string("renderer\t") + renderer->getName() + text;
        // Each technique appends its name and pass count, then one "word0/word1" pair in hex per
        // pass, all on the renderer's single line.
        for (unsigned char t = 0; t < renderer->getTechniqueCount(); ++t) {
            const auto& technique = renderer->getTechnique(t);
            std::snprintf(text, sizeof text, "\tpasses %u", unsigned(technique.passCount));
            out += std::string("\t") + technique.name.c_str() + text;
            for (unsigned p = 0; p < technique.passCount; ++p) {
                std::snprintf(text, sizeof text, " 0x%08x/0x%08x", technique.passes[p].renderState.word0,
                              technique.passes[p].renderState.word1);
                out += text;
            }
        }
        out += '\n';
    }
    return out;
}

int bdae(std::span<char* const> args)
{
    // The flag counts only as the second of exactly two arguments; any other arrangement gives the
    // usage line.
    const bool listRenderers = args.size() == 2 && std::string(args[1]) == "--renderers";
    if (args.size() != 1 && !listRenderers)
        return tool::fail("bdae", "usage: bdae FILE [--renderers]");
    std::error_code ec;
    std::string file = args[0];
    if (!fs::is_regular_file(file, ec))
        return tool::fail("bdae", file + ": no such file");
    file = fs::absolute(file, ec).string();

    std::string out;
    {
        // Keeps the engine's first error; it is used only when --renderers produces no line.
        tool::FirstEngineError errors;
        tool::QuietStdout quiet;
        const boost::intrusive_ptr<IDevice> device = tool::createNullDevice();
        CResFileManager* manager = device ? device->getResFileManager() : nullptr;
        if (!manager)
            return tool::fail("bdae", "the engine cannot be created");
        CResFile* loaded = manager->get(file.c_str(), true);
        if (!loaded)
            return tool::fail("bdae", file + ": " + manager->getLastError());
        if (listRenderers) {
            out = renderers(*loaded, device->getVideoDriver());
            // An empty listing with no engine error is not a failure: the command exits 0 and
            // prints nothing.
            if (out.empty() && !errors.text().empty())
                return tool::fail("bdae", errors.text());
        } else {
            Printer p(*loaded);
            records(*loaded, p);
            out = p.text();
        }
    }
    // Written only after the block, once the stdout guard and the engine objects are gone.
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}

const tool::ToolCommand bdaeCommand("bdae", "FILE [--renderers]", bdae);

}  // namespace
