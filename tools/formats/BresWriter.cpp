/*
 * Builds "BRES" scene images in memory. A Writer collects zeroed, 4-aligned records in one data
 * buffer, a deduplicated string list, pointer slots and optional streamed segments. finish() lays
 * these out as header, relocation table, string table, data, streamed area and trailing bytes.
 * Pointer slots hold only their targets until finish(); once every offset is known, it resolves
 * each slot into an absolute address (plus the base) and lists the slot's location in the
 * relocation table. The free functions fill the root SCollada record's libraries and a node's
 * instances: they allocate records, write fields at offsetof positions and link them with ptr, str
 * and newVec, so records appear in allocation order.
 */
#include "tools/formats/BresWriter.h"

#include "engine/collada/CModularSkinnedMesh.h"
#include "engine/collada/SColladaRecords.h"
#include "engine/collada/SSkinRecords.h"
#include "tools/formats/Bytes.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <stdexcept>
#include <type_traits>

namespace formats::bres {

using namespace pravik::collada;

namespace {

// Rounds up to a multiple of 4: 5 becomes 8, 8 stays 8 and 0 stays 0. alloc uses it so every
// record starts 4-aligned.
uint32_t align4(uint32_t v) { return (v + 3) & ~3u; }

}  // namespace

Writer::Writer()
{
    // The root must be the first allocation so that it sits at data offset 0, which the free
    // functions address directly with offsetof(SCollada, ...).
    alloc(kRootSize);
    // The version is a string slot at root offset 0 and the only slot a bare Writer holds, which
    // gives minimalScene a relocation count of 3.
    setVersion("0,0,0,779");
    u32(offsetof(SCollada, upAxis), 1);
}

uint32_t Writer::alloc(uint32_t size)
{
    // A record's offset is the data size before growth. alloc(0) returns that offset without
    // growing, so it equals the next record's offset.
    const uint32_t at = uint32_t(m_data.size());
    m_data.append(align4(size), '\0');
    return at;
}

// at() throws std::out_of_range past the allocated data, so every write must follow the alloc that
// covers it.
void Writer::u8(uint32_t at, uint8_t v) { m_data.at(at) = char(v); }
void Writer::u16(uint32_t at, uint16_t v)
{
    u8(at, uint8_t(v));
    u8(at + 1, uint8_t(v >> 8));
}
// Little-endian by composition whatever the host order: u32(at, 0x11223344) stores the bytes 44 33
// 22 11.
void Writer::u32(uint32_t at, uint32_t v)
{
    u16(at, uint16_t(v));
    u16(at + 2, uint16_t(v >> 16));
}
void Writer::f32(uint32_t at, float v)
{
    uint32_t bits;
    // Copies the float's bit pattern rather than converting its value, then stores those bits
    // through u32.
    std::memcpy(&bits, &v, 4);
    u32(at, bits);
}
void Writer::bytes(uint32_t at, std::string_view b)
{
    // Unlike u8, this checks the whole range first, so a too-long write throws before changing
    // anything.
    if (at + b.size() > m_data.size())
        throw std::out_of_range("bres: bytes past the record");
    std::memcpy(&m_data[at], b.data(), b.size());
}

uint32_t Writer::stringIndex(std::string_view text)
{
    // The transparent comparator lets a string_view be looked up without building a std::string.
    // Equal texts share the index of their first use, and finish() writes the strings in index
    // order.
    auto it = m_stringIndex.find(text);
    if (it != m_stringIndex.end())
        return it->second;
    m_strings.emplace_back(text);
    m_stringIndex.emplace(std::string(text), uint32_t(m_strings.size() - 1));
    return uint32_t(m_strings.size() - 1);
}

void Writer::setSlot(const Slot& slot)
{
    // Keyed by (segment, at). The first set of a location appends a slot; a later set overwrites
    // that entry in place, so the slot keeps its original relocation-table position but takes the
    // new kind and target.
    auto [it, added] = m_slotIndex.emplace(std::make_pair(slot.segment, slot.at), m_slots.size());
    if (added)
        m_slots.push_back(slot);
    else
        m_slots[it->second] = slot;
}

void Writer::ptr(uint32_t at, uint32_t target) { setSlot({Slot::Record, -1, at, target}); }

// The slot stores a string index; the address exists only in finish(), once the string table is
// laid out.
void Writer::str(uint32_t at, std::string_view text) { setSlot({Slot::String, -1, at, stringIndex(text)}); }

void Writer::vec(uint32_t at, uint32_t count, uint32_t target)
{
    // The count word is written even when it is 0. The pointer word then stays 0 and unlisted,
    // which is the null form.
    u32(at, count);
    if (count)
        ptr(at + 4, target);
}

uint32_t Writer::newVec(uint32_t at, uint32_t count, uint32_t recordSize)
{
    // An empty vector allocates nothing. The 0 returned coincides with the root's offset, so
    // callers may use it only as a base for count-many records.
    if (!count)
        return 0;
    const uint32_t target = allocArray(count, recordSize);
    vec(at, count, target);
    return target;
}

// Resolves to the segment's class-mask word in the streamed area, not to its payload.
void Writer::ptrToSegment(uint32_t at, uint32_t segment) { setSlot({Slot::Segment, -1, at, segment}); }

// Raw slots are listed for relocation, but their value is written as given, without this image's
// base.
void Writer::address(uint32_t at, uint32_t value) { setSlot({Slot::Raw, -1, at, value}); }

uint32_t Writer::addSegment(uint32_t classMask, std::string payload, std::optional<uint32_t> fileOffset)
{
    // The placement is settled in finish(); until then fileOffset is 0, so segmentFileOffset means
    // something only after finish().
    m_segments.push_back({classMask, std::move(payload), fileOffset, 0});
    return uint32_t(m_segments.size() - 1);
}

void Writer::segmentPtr(uint32_t segment, uint32_t at, uint32_t target)
{
    // Slot offsets here are relative to the payload start, just past the segment's 4-byte class
    // mask (see finish).
    setSlot({Slot::Record, int(segment), at, target});
}

// Setting the version again replaces the constructor's slot at root offset 0 rather than adding
// one.
void Writer::setVersion(std::string_view version) { str(0, version); }

std::string Writer::finish()
{
    // Two fixed entries for header words come first, then one entry per slot.
    m_relocationCount = 2 + uint32_t(m_slots.size());
    // For minimalScene, one slot gives 3 entries, so the 60-byte header plus 12 table bytes puts
    // the strings at 72.
    const uint32_t stringStart = 60 + 4 * m_relocationCount;
    std::vector<uint32_t> stringOffsets;
    Bytes strings;
    for (const std::string& s : m_strings) {
        // Each string is stored as a length word, its bytes and a NUL, padded to 4. The recorded
        // offset skips the length word, so a string pointer addresses the first character.
        // "0,0,0,779" at 72 gets offset 76 and takes 4+9+1=14 bytes, padded to 16.
        stringOffsets.push_back(stringStart + uint32_t(strings.size()) + 4);
        strings.u32(uint32_t(s.size())).raw(s).u8(0);
        while (strings.size() % 4)
            strings.u8(0);
    }
    const uint32_t dependencyAt = stringStart + uint32_t(strings.size());
    // Without a dependency a single zero length word is written; with one, the stored length
    // counts the NUL.
    if (m_dependency.empty()) {
        strings.u32(0);
    } else {
        strings.u32(uint32_t(m_dependency.size() + 1)).raw(m_dependency).u8(0);
        while (strings.size() % 4)
            strings.u8(0);
    }
    // Continuing minimalScene, the dependency word ends the strings at 92, and the 188-byte root
    // puts the streamed area at 280, which is also the total.
    m_dataStart = stringStart + uint32_t(strings.size());
    m_streamStart = m_dataStart + uint32_t(m_data.size());

    // The streamed area: records, then each segment {mask, payload} at its place.
    Bytes streamed;
    if (!m_segments.empty()) {
        // A directory of {size, file offset} word pairs, one per segment, precedes the segments
        // and is patched as each segment is placed.
        streamed.zeros(8 * m_segments.size());
        for (size_t i = 0; i < m_segments.size(); ++i) {
            Segment& s = m_segments[i];
            uint32_t here = m_streamStart + uint32_t(streamed.size());
            if (s.wanted) {
                // A requested offset, counted from the file start, must not fall before the
                // current end; the gap up to it is zero-filled.
                if (*s.wanted < here)
                    throw std::invalid_argument("bres: segment offset overlaps");
                streamed.zeros(*s.wanted - here);
                here = *s.wanted;
            }
            s.fileOffset = here;
            streamed.u32(s.classMask).raw(s.payload);
            while (streamed.size() % 4)
                streamed.u8(0);
            // The size covers class mask, payload and padding. One unplaced 5-byte payload with
            // the stream at 280 starts at 288, after the 8-byte directory. It takes 4+5 bytes
            // padded to 12 and gets directory words {12, 288}.
            const uint32_t size = m_streamStart + uint32_t(streamed.size()) - here;
            streamed.patch32(8 * i, size);
            streamed.patch32(8 * i + 4, here);
        }
    }
    const uint32_t total = m_streamStart + uint32_t(streamed.size()) + uint32_t(m_trailing.size());

    // Resolution runs after layout, so slots may target records, strings or segments regardless of
    // the order they were set in.
    auto address = [&](const Slot& slot) -> uint32_t {
        switch (slot.kind) {
        case Slot::Record: return m_base + m_dataStart + slot.target;
        case Slot::String: return m_base + stringOffsets.at(slot.target);
        case Slot::Segment: return m_base + m_segments.at(slot.target).fileOffset;
        case Slot::Raw: return slot.target;
        }
        return 0;
    };
    // Pointers are patched into a copy, so m_data keeps its unresolved zeros.
    std::string data = m_data;
    // The fixed entries name header words 0x18 and 0x20, which hold the table offset (60) and the
    // base plus the data start, as written below.
    std::vector<uint32_t> table{m_base + 0x18, m_base + 0x20};
    for (const Slot& slot : m_slots) {
        const uint32_t value = address(slot);
        if (slot.segment < 0) {
            // Data slots are written little-endian like u32 and listed by their address within the
            // image.
            for (int b = 0; b < 4; ++b)
                data.at(slot.at + uint32_t(b)) = char((value >> (8 * b)) & 0xff);
            table.push_back(m_base + m_dataStart + slot.at);
        } else {
            const Segment& s = m_segments.at(size_t(slot.segment));
            // A payload slot's file position skips the segment's class mask. streamed is indexed
            // from the stream start, hence the subtraction.
            const uint32_t fileAt = s.fileOffset + 4 + slot.at;
            streamed.patch32(fileAt - m_streamStart, value);
            table.push_back(m_base + fileAt);
        }
    }

    Bytes out;
    // The header is 60 bytes, matching the table offset it records: the four-character tag, two
    // 16-bit words, then thirteen 32-bit words.
    out.tag("BRES").u16(0).u16(m_flags).u32(60).u32(total).u32(m_relocationCount).u32(m_base);
    out.u32(60).u32(stringStart).u32(m_base + m_dataStart).u32(dependencyAt).u32(0);
    out.u32(uint32_t(streamed.size())).u32(uint32_t(m_segments.size())).u32(m_separateSegments ? 1 : 0);
    out.u32(uint32_t(m_trailing.size()));
    for (uint32_t entry : table)
        out.u32(entry);
    // The sections follow the table in the order their offsets were computed: strings, data,
    // streamed area, trailing bytes.
    out.raw(strings.data).raw(data).raw(streamed.data).raw(m_trailing);
    return out.data;
}

std::string minimalScene() { return Writer().finish(); }

namespace {

uint32_t writeNodes(Writer& w, uint32_t vecAt, const std::vector<SNodeSpec>& nodes, std::vector<uint32_t>& out)
{
    // All siblings are allocated as one contiguous array before any child, so sibling i sits at
    // first + i * sizeof(SNode).
    const uint32_t first = w.newVec(vecAt, uint32_t(nodes.size()), sizeof(SNode));
    std::vector<uint32_t> mine;
    for (size_t i = 0; i < nodes.size(); ++i) {
        const uint32_t n = first + uint32_t(i * sizeof(SNode));
        mine.push_back(n);
        w.str(n + offsetof(SNode, id), nodes[i].id);
        // The name repeats the id. scopeId points at the shared empty string, so it is a listed
        // slot rather than null.
        w.str(n + offsetof(SNode, name), nodes[i].id);
        w.str(n + offsetof(SNode, scopeId), "");
        // Only the fourth rotation float and the three scale floats become 1; all other transform
        // floats stay zero.
        w.f32(n + offsetof(SNode, rotation) + 12, 1.f);
        for (int k = 0; k < 3; ++k)
            w.f32(n + offsetof(SNode, scale) + 4 * uint32_t(k), 1.f);
        w.u32(n + offsetof(SNode, visible), 1);
    }
    for (size_t i = 0; i < nodes.size(); ++i) {
        // Each node is reported before its subtree, which makes out pre-order even though records
        // are allocated one sibling group at a time.
        out.push_back(mine[i]);
        writeNodes(w, mine[i] + offsetof(SNode, children), nodes[i].children, out);
    }
    return first;
}

}  // namespace

std::vector<uint32_t> addVisualScene(Writer& w, const std::string& sceneId, const std::vector<SNodeSpec>& nodes)
{
    // A single-scene vector at the root. Calling this again repoints the root's vectors at new
    // records and leaves the earlier ones in the data unreferenced.
    const uint32_t scene = w.newVec(offsetof(SCollada, visualScenes), 1, sizeof(SVisualScene));
    w.str(scene + offsetof(SVisualScene, id), sceneId);
    w.str(scene + offsetof(SVisualScene, name), sceneId);
    std::vector<uint32_t> out;
    writeNodes(w, scene + offsetof(SVisualScene, nodes), nodes, out);
    const uint32_t entry = w.newVec(offsetof(SCollada, scene), 1, sizeof(SInstanceEntry));
    // The entry's first word is the instance kind and its second a pointer to the URL record,
    // which names the scene as "#" + id.
    w.u32(entry, EIK_VISUAL_SCENE);
    const uint32_t instance = w.alloc(sizeof(SInstanceUrl));
    w.str(instance + offsetof(SInstanceUrl, url), "#" + sceneId);
    w.ptr(entry + 4, instance);
    return out;
}

std::string effectScene()
{
    Writer w;
    addVisualScene(w, "Scene01", {{"Dummy01", {}}});
    return w.finish();
}


namespace {

void writeValue(Writer& w, uint32_t at, const SParamSpec& p)
{
    // Sampler values are an array of pointers, one per element, each to its own 4-byte word
    // holding the image index, -1 included.
    if (isSamplerType(p.type)) {
        const uint32_t elements = w.allocArray(uint32_t(p.images.size()), 4);
        for (size_t e = 0; e < p.images.size(); ++e) {
            const uint32_t word = w.alloc(4);
            w.s32(word, p.images[e]);
            w.ptr(elements + 4 * uint32_t(e), word);
        }
        // With no images, allocArray(0) grows nothing and the value stays null.
        if (!p.images.empty())
            w.ptr(at, elements);
    } else if (p.type == EPT_LIGHT || p.type == EPT_URL) {
        const uint32_t elements = w.allocArray(uint32_t(p.texts.size()), 4);
        for (size_t e = 0; e < p.texts.size(); ++e)
            w.str(elements + 4 * uint32_t(e), p.texts[e]);
        if (!p.texts.empty())
            w.ptr(at, elements);
    } else if (p.type == EPT_TECHNIQUE) {
        // An 8-byte record whose first word stays zero and whose second points at the technique
        // name, or at the empty string when no text is given.
        const uint32_t words = w.alloc(8);
        w.str(words + 4, p.texts.empty() ? "" : p.texts[0]);
        w.ptr(at, words);
    } else if (!p.bytes.empty()) {
        const uint32_t data = w.alloc(uint32_t(p.bytes.size()));
        w.bytes(data, p.bytes);
        w.ptr(at, data);
    }
}

uint32_t writeDimensions(Writer& w, uint32_t elements)
{
    // Every parameter gets a one-word dimensions record holding its element count.
    const uint32_t dims = w.alloc(4);
    w.u32(dims, elements);
    return dims;
}

// A vector of Record at the slot at, one per spec; write fills each record from its offset.
template <class Record, class Spec, class Write>
void writeRecords(Writer& w, uint32_t at, const std::vector<Spec>& specs, Write&& write)
{
    // One vector's records are contiguous and allocated before the callback runs, so any records a
    // callback allocates come after the whole array.
    const uint32_t first = w.newVec(at, uint32_t(specs.size()), sizeof(Record));
    for (size_t i = 0; i < specs.size(); ++i)
        write(first + uint32_t(i * sizeof(Record)), specs[i]);
}

// Effect and material parameters share their layout but for the effect's two extra words.
template <class Record>
void writeParams(Writer& w, uint32_t at, const std::vector<SParamSpec>& params)
{
    writeRecords<Record>(w, at, params, [&w](uint32_t pat, const SParamSpec& p) {
        w.str(pat + offsetof(Record, name), p.name);
        w.u32(pat + offsetof(Record, type), p.type);
        // Only effect parameters carry the renderer parameter type and a dimension count, fixed at
        // 1 to match the one-word dimensions record.
        if constexpr (std::is_same_v<Record, SNewParam>) {
            w.u32(pat + offsetof(Record, parameterType), p.parameterType);
            w.u32(pat + offsetof(Record, dimensionCount), 1);
        }
        w.ptr(pat + offsetof(Record, dimensions), writeDimensions(w, p.elements));
        writeValue(w, pat + offsetof(Record, value), p);
    });
}

}  // namespace

void addEffects(Writer& w, const std::vector<SEffectSpec>& effects)
{
    writeRecords<SEffect>(w, offsetof(SCollada, effects), effects, [&w](uint32_t at, const SEffectSpec& e) {
        w.str(at + offsetof(SEffect, id), e.id);
        // profile0 is embedded in the effect record, so its vectors are slots inside the effect
        // array rather than a separate allocation.
        const uint32_t profile = at + offsetof(SEffect, profile0);
        writeRecords<STechnique>(
            w, profile + offsetof(SProfile0, techniques), e.techniques, [&w](uint32_t tat, const STechniqueSpec& ts) {
                w.str(tat + offsetof(STechnique, name), ts.name);
                writeRecords<SPass>(
                    w, tat + offsetof(STechnique, passes), ts.passes, [&w](uint32_t pat, const SPassSpec& ps) {
                        w.u32(pat + offsetof(SPass, vertexState), ps.vertexState);
                        // The state is cut to 68 bytes; a shorter string leaves the rest of the
                        // field zero, as allocated.
                        w.bytes(pat + offsetof(SPass, fragmentState), ps.fragmentState.substr(0, 68));
                        w.u8(pat + offsetof(SPass, blendFactors), ps.blendFactors);
                        w.u8(pat + offsetof(SPass, stencilRef), ps.stencilRef);
                        w.u8(pat + offsetof(SPass, stencilMask), ps.stencilMask);
                        w.u32(pat + offsetof(SPass, wordA), ps.wordA);
                        w.u32(pat + offsetof(SPass, wordB), ps.wordB);
                        w.u32(pat + offsetof(SPass, stencilEnable), ps.stencilEnable);
                        w.u32(pat + offsetof(SPass, blendColor), ps.blendColor);
                        w.f32(pat + offsetof(SPass, lineWidth), ps.lineWidth);
                        w.f32(pat + offsetof(SPass, pointSize), ps.pointSize);
                        w.f32(pat + offsetof(SPass, polygonOffsetFactor), ps.polygonOffsetFactor);
                        w.f32(pat + offsetof(SPass, polygonOffsetUnits), ps.polygonOffsetUnits);
                        w.f32(pat + offsetof(SPass, coverage), ps.coverage);
                        writeRecords<SBind>(w, pat + offsetof(SPass, binds), ps.binds,
                                            [&w](uint32_t bat, const SBindSpec& bs) {
                                                w.u16(bat + offsetof(SBind, parameterType), bs.parameterType);
                                                w.u8(bat + offsetof(SBind, global), bs.global ? 1 : 0);
                                                w.u8(bat + offsetof(SBind, stage), bs.stage);
                                                w.u16(bat + offsetof(SBind, occurrence), bs.occurrence);
                                                // The target word is a string pointer for a global
                                                // bind and a plain signed index otherwise; only the
                                                // string pointer is listed for relocation.
                                                if (bs.global)
                                                    w.str(bat + offsetof(SBind, target), bs.globalName);
                                                else
                                                    w.s32(bat + offsetof(SBind, target), bs.param);
                                            });
                    });
            });
        // Parameters are written after all techniques, so their records follow the whole technique
        // tree in the data.
        writeParams<SNewParam>(w, profile + offsetof(SProfile0, params), e.params);
    });
}

void addMaterials(Writer& w, const std::vector<SMaterialSpec>& materials)
{
    writeRecords<SMaterial>(w, offsetof(SCollada, materials), materials, [&w](uint32_t at, const SMaterialSpec& m) {
        w.str(at + offsetof(SMaterial, id), m.id);
        // Without an external file this field stays null, while effectUrl is set as a listed
        // string slot even when empty.
        if (!m.externalFile.empty())
            w.str(at + offsetof(SMaterial, externalFile), m.externalFile);
        w.str(at + offsetof(SMaterial, effectUrl), m.effectUrl);
        // The effect index is stored as given, including -1.
        w.s32(at + offsetof(SMaterial, effect), m.effect);
        writeParams<SMaterialParam>(w, at + offsetof(SMaterial, params), m.params);
    });
}

void addImages(Writer& w, const std::vector<SImageSpec>& images)
{
    writeRecords<SImage>(w, offsetof(SCollada, images), images, [&w](uint32_t at, const SImageSpec& image) {
        w.str(at + offsetof(SImage, id), image.id);
        w.str(at + offsetof(SImage, fileName), image.fileName);
        w.u32(at + offsetof(SImage, kind), image.kind);
    });
}

void addGeometries(Writer& w, const std::vector<SGeometrySpec>& geometries)
{
    writeRecords<SGeometry>(w, offsetof(SCollada, geometries), geometries, [&w](uint32_t at, const SGeometrySpec& g) {
        w.str(at + offsetof(SGeometry, id), g.id);
        w.u32(at + offsetof(SGeometry, noMesh), g.noMesh ? 1 : 0);
        // The mesh is a separate record behind a pointer, with its layout word set to 1 and the
        // six box floats copied from the spec.
        const uint32_t mesh = w.alloc(sizeof(SMesh));
        w.ptr(at + offsetof(SGeometry, mesh), mesh);
        w.u32(mesh + offsetof(SMesh, layout), 1);
        w.u32(mesh + offsetof(SMesh, vertexCount), g.vertexCount);
        for (int k = 0; k < 6; ++k)
            w.f32(mesh + offsetof(SMesh, box) + 4 * uint32_t(k), g.box[k]);
        const uint32_t block = w.alloc(sizeof(SInterleavedBlock));
        w.ptr(mesh + offsetof(SMesh, sources), block);
        w.u32(block + offsetof(SInterleavedBlock, stride), g.stride);
        const uint32_t n = uint32_t(g.attributes.size());
        // Four parallel word arrays with one entry per attribute. With no attributes they take no
        // space and their pointers stay null below.
        const uint32_t offsets = w.allocArray(n, 4), types = w.allocArray(n, 4), counts = w.allocArray(n, 4);
        const uint32_t dequantisation = w.allocArray(n, 4);
        for (uint32_t a = 0; a < n; ++a) {
            w.u32(offsets + 4 * a, g.attributes[a].offset);
            w.u32(types + 4 * a, g.attributes[a].valueType);
            w.u32(counts + 4 * a, g.attributes[a].components);
            // A dequantisation entry is written only for exactly six floats; any other size leaves
            // that attribute's pointer null.
            if (g.attributes[a].scaleOffset.size() == 6) {
                const uint32_t six = w.allocArray(6, 4);
                for (uint32_t k = 0; k < 6; ++k)
                    w.f32(six + 4 * k, g.attributes[a].scaleOffset[k]);
                w.ptr(dequantisation + 4 * a, six);
            }
        }
        if (n) {
            w.ptr(block + offsetof(SInterleavedBlock, offsets), offsets);
            w.ptr(block + offsetof(SInterleavedBlock, valueTypes), types);
            w.ptr(block + offsetof(SInterleavedBlock, componentCounts), counts);
            w.ptr(block + offsetof(SInterleavedBlock, dequantisation), dequantisation);
        }
        if (!g.vertices.empty()) {
            const uint32_t data = w.alloc(uint32_t(g.vertices.size()));
            w.bytes(data, g.vertices);
            w.ptr(block + offsetof(SInterleavedBlock, data), data);
        }
        writeRecords<SMeshBuffer>(w, mesh + offsetof(SMesh, buffers), g.buffers,
                                  [&w](uint32_t bat, const SMeshBufferSpec& bs) {
                                      w.u32(bat + offsetof(SMeshBuffer, kind), bs.kind);
                                      // An 18-byte attribute-slot map starting at position. Slots
                                      // past the eight set here, and any spec value of -1, are
                                      // stored as byte 0xFF.
                                      std::string attributes(18, char(-1));
                                      attributes[0] = char(bs.position);
                                      attributes[1] = char(bs.normal);
                                      attributes[2] = char(bs.color0);
                                      attributes[3] = char(bs.color1);
                                      for (int t = 0; t < 4; ++t)
                                          attributes[size_t(4 + t)] = char(bs.texCoords[t]);
                                      w.bytes(bat + offsetof(SMeshBuffer, position), attributes);
                                      w.u32(bat + offsetof(SMeshBuffer, firstVertex), bs.firstVertex);
                                      w.u32(bat + offsetof(SMeshBuffer, highestIndex), bs.highestIndex);
                                      w.u32(bat + offsetof(SMeshBuffer, indexCount), uint32_t(bs.indices.size()));
                                      // The width follows highestIndex, not the values: 65535
                                      // gives 2-byte indices and 65536 gives 4-byte ones. In the
                                      // narrow case each index is cast to 16 bits, so every index
                                      // must be below 65536. Three narrow indices need 6 bytes,
                                      // allocated as 8.
                                      const bool wide = bs.highestIndex >= 65536;
                                      const uint32_t indices = w.alloc(uint32_t(bs.indices.size()) * (wide ? 4 : 2));
                                      for (size_t k = 0; k < bs.indices.size(); ++k) {
                                          if (wide)
                                              w.u32(indices + 4 * uint32_t(k), bs.indices[k]);
                                          else
                                              w.u16(indices + 2 * uint32_t(k), uint16_t(bs.indices[k]));
                                      }
                                      // With no indices nothing is allocated, the pointer stays
                                      // null and indexCount is 0.
                                      if (!bs.indices.empty())
                                          w.ptr(bat + offsetof(SMeshBuffer, indices), indices);
                                  });
    });
}

namespace {
void addInstance(Writer& w, uint32_t kind, uint32_t node, const std::string& id, const std::vector<int32_t>& materials,
                 int32_t renderingLayer)
{
    // A one-entry instance vector on the node. A second call for the same node replaces this slot,
    // so the node keeps only the last instance.
    const uint32_t entry = w.newVec(node + offsetof(SNode, instances), 1, sizeof(SInstanceEntry));
    w.u32(entry, kind);
    const uint32_t instance = w.alloc(sizeof(SInstance));
    w.ptr(entry + 4, instance);
    w.str(instance + offsetof(SInstance, url), "#" + id);
    w.s32(instance + offsetof(SInstance, renderingLayer), renderingLayer);
    const uint32_t bindings =
        w.newVec(instance + offsetof(SInstance, materials), uint32_t(materials.size()), sizeof(SInstanceMaterial));
    for (size_t i = 0; i < materials.size(); ++i)
        w.s32(bindings + uint32_t(i * sizeof(SInstanceMaterial)) + offsetof(SInstanceMaterial, materialIndex),
              materials[i]);
}
}  // namespace

void addGeometryInstance(Writer& w, uint32_t node, const std::string& geometryId, const std::vector<int32_t>& materials,
                         int32_t renderingLayer)
{
    addInstance(w, EIK_GEOMETRY, node, geometryId, materials, renderingLayer);
}

void addControllerInstance(Writer& w, uint32_t node, const std::string& controllerId,
                           const std::vector<int32_t>& materials, int32_t renderingLayer)
{
    addInstance(w, EIK_CONTROLLER, node, controllerId, materials, renderingLayer);
}

uint32_t addModularSkinInstance(Writer& w, uint32_t node, const std::vector<SCategorySpec>& categories, uint32_t hidden,
                                int32_t renderingLayer)
{
    const uint32_t entry = w.newVec(node + offsetof(SNode, instances), 1, sizeof(SInstanceEntry));
    w.u32(entry, EIK_MODULAR_SKIN);
    // Sized as the other instance records, so readers of either kind find the whole record.
    const uint32_t instance = w.alloc(std::max(sizeof(SInstanceModularSkin), sizeof(SInstance)));
    w.ptr(entry + 4, instance);
    const uint32_t total = uint32_t(categories.size());
    // The last `hidden` categories are counted separately: 5 categories with hidden 2 give counts
    // 3 and 2, and hidden at or above the total gives 0 and the total.
    const uint32_t shown = hidden < total ? total - hidden : 0;
    w.s32(instance + offsetof(SInstanceModularSkin, categoryCount), int32_t(shown));
    w.s32(instance + offsetof(SInstanceModularSkin, extraCategoryCount), int32_t(total - shown));
    w.s32(instance + offsetof(SInstanceModularSkin, renderingLayer), renderingLayer);
    // With no categories the record keeps a null category pointer.
    if (!total)
        return instance;
    const uint32_t records = w.allocArray(total, sizeof(SModularCategory));
    w.ptr(instance + offsetof(SInstanceModularSkin, categories), records);
    for (uint32_t i = 0; i < total; ++i) {
        const SCategorySpec& c = categories[i];
        const uint32_t at = records + i * uint32_t(sizeof(SModularCategory));
        w.str(at + offsetof(SModularCategory, name), c.name);
        if (!c.defaultModule.empty())
            w.str(at + offsetof(SModularCategory, defaultModule), "#" + c.defaultModule);
        w.s32(at + offsetof(SModularCategory, moduleCount), int32_t(c.modules.size()));
        if (c.modules.empty())
            continue;
        const uint32_t entries = w.allocArray(uint32_t(c.modules.size()), sizeof(SModularModuleEntry));
        w.ptr(at + offsetof(SModularCategory, modules), entries);
        for (size_t j = 0; j < c.modules.size(); ++j) {
            // Each module gets its own SInstance record holding a URL and material bindings; its
            // rendering layer is left at 0.
            const uint32_t module = w.alloc(sizeof(SInstance));
            w.ptr(entries + uint32_t(j * sizeof(SModularModuleEntry)) + offsetof(SModularModuleEntry, instance),
                  module);
            w.str(module + offsetof(SInstance, url), "#" + c.modules[j].controllerId);
            const auto& materials = c.modules[j].materials;
            const uint32_t bindings = w.newVec(module + offsetof(SInstance, materials), uint32_t(materials.size()),
                                               sizeof(SInstanceMaterial));
            for (size_t k = 0; k < materials.size(); ++k)
                w.s32(bindings + uint32_t(k * sizeof(SInstanceMaterial)) + offsetof(SInstanceMaterial, materialIndex),
                      materials[k]);
        }
    }
    return instance;
}

namespace {
void writeSkin(Writer& w, uint32_t at, const SSkinSpec& s)
{
    // Type word 0 here and 1 in writeMorph tell the two controller kinds apart within the shared
    // array.
    w.u32(at + offsetof(SController, type), 0);
    w.str(at + offsetof(SController, id), s.id);
    const uint32_t skin = w.alloc(sizeof(pravik::collada::SSkin));
    w.ptr(at + offsetof(SController, data), skin);
    using pravik::collada::SSkin;
    const uint32_t joints = uint32_t(s.joints.size());
    if (!s.inverseBinds.empty()) {
        // Sixteen floats per matrix, counted from inverseBinds rather than joints. Short matrices
        // leave trailing zeros, and floats past the sixteenth are ignored.
        const uint32_t binds = w.allocArray(uint32_t(s.inverseBinds.size()) * 16, 4);
        for (size_t j = 0; j < s.inverseBinds.size(); ++j)
            for (size_t k = 0; k < 16 && k < s.inverseBinds[j].size(); ++k)
                w.f32(binds + uint32_t(4 * (16 * j + k)), s.inverseBinds[j][k]);
        w.ptr(skin + offsetof(SSkin, inverseBindMatrices), binds);
    }
    // bindShape is written in place inside the skin record, up to 16 floats.
    for (size_t k = 0; k < 16 && k < s.bindShape.size(); ++k)
        w.f32(skin + offsetof(SSkin, bindShape) + uint32_t(4 * k), s.bindShape[k]);
    if (!s.source.empty())
        w.str(skin + offsetof(SSkin, source), "#" + s.source);
    // The stored joint count defaults to joints.size() but can be set to disagree with the id
    // array.
    w.u32(skin + offsetof(SSkin, jointCount), s.jointCount.value_or(joints));
    if (joints) {
        const uint32_t ids = w.allocArray(joints, 4);
        for (uint32_t j = 0; j < joints; ++j)
            w.str(ids + 4 * j, s.joints[j]);
        w.ptr(skin + offsetof(SSkin, jointIds), ids);
    }
    if (!s.skinData.empty()) {
        const uint32_t data = w.alloc(uint32_t(s.skinData.size()));
        w.bytes(data, s.skinData);
        w.ptr(skin + offsetof(SSkin, skinData), data);
    }
    if (!s.boxes.empty()) {
        // The box count is written only when boxes exist; otherwise both count and pointer stay 0.
        // Each box takes six floats, with missing ones left zero.
        w.u32(skin + offsetof(SSkin, jointBoxCount), uint32_t(s.boxes.size()));
        const uint32_t boxes = w.allocArray(uint32_t(s.boxes.size()) * 6, 4);
        for (size_t j = 0; j < s.boxes.size(); ++j)
            for (size_t k = 0; k < 6 && k < s.boxes[j].size(); ++k)
                w.f32(boxes + uint32_t(4 * (6 * j + k)), s.boxes[j][k]);
        w.ptr(skin + offsetof(SSkin, jointBoxes), boxes);
    }
    w.u8(skin + offsetof(SSkin, influences), s.influences);
}

void writeMorph(Writer& w, uint32_t at, const SMorphSpec& m)
{
    w.u32(at + offsetof(SController, type), 1);
    w.str(at + offsetof(SController, id), m.id);
    const uint32_t morph = w.alloc(sizeof(SMorph));
    w.ptr(at + offsetof(SController, data), morph);
    // The base URL occupies the morph record's first word and the method its second; an empty base
    // leaves the first word null.
    if (!m.base.empty())
        w.str(morph, "#" + m.base);
    w.u32(morph + 4, m.method);
    // Targets form a counted vector of geometry indices. The weights below are an array with no
    // count of its own, present only when non-empty.
    const uint32_t targets = w.newVec(morph + offsetof(SMorph, targets), uint32_t(m.targets.size()), 4);
    for (size_t k = 0; k < m.targets.size(); ++k)
        w.u32(targets + uint32_t(4 * k), m.targets[k]);
    if (!m.weights.empty()) {
        const uint32_t weights = w.allocArray(uint32_t(m.weights.size()), 4);
        for (size_t k = 0; k < m.weights.size(); ++k)
            w.f32(weights + uint32_t(4 * k), m.weights[k]);
        w.ptr(morph + offsetof(SMorph, weights), weights);
    }
}
}  // namespace

void addControllers(Writer& w, const std::vector<SSkinSpec>& skins, const std::vector<SMorphSpec>& morphs)
{
    // Skins and morphs share one contiguous SController array, skins first: with 2 skins and 1
    // morph, the morph is record 2.
    const uint32_t first =
        w.newVec(offsetof(SCollada, controllers), uint32_t(skins.size() + morphs.size()), sizeof(SController));
    const auto at = [first](size_t i) { return first + uint32_t(i * sizeof(SController)); };
    for (size_t i = 0; i < skins.size(); ++i)
        writeSkin(w, at(i), skins[i]);
    for (size_t i = 0; i < morphs.size(); ++i)
        writeMorph(w, at(skins.size() + i), morphs[i]);
}

}  // namespace formats::bres
