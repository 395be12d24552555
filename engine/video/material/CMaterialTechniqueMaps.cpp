// Technique maps: an 8-bit XML file that tells, for named maps and groups, which technique of
// a renderer stands in for which.
//
//   <PRAVIKTECHNIQUEMAPS>
//     <default_group id="..."/>              renames group 0, before any map or group only
//     <map id="low">                         declares a map (a group inside refers: ref="...")
//       <group ref="default">                selects the pair (low, default)
//         <renderer ref="R">                 or url="file.bdae#Effect", or ref="*" for all
//           <rule from="hi" to="lo"/>        from="*" for every technique
//
// "*" is a wildcard in id, ref and from; "\*" is a literal star. Every technique of every
// renderer registered when the load starts has one byte in each pair's table, at its
// renderer's base; a new table maps every technique to itself. An error inside an element is
// logged and everything starting before that element ends is ignored.

#include "engine/video/material/CMaterialRendererManager.h"

#include "engine/IDevice.h"
#include "engine/io/IFileSystem.h"
#include "engine/io/IReadFile.h"
#include "engine/io/IXMLReader.h"
#include "engine/os/Printer.h"
#include "engine/video/IVideoDriver.h"

#include <algorithm>
#include <cstring>

namespace pravik::video {

namespace {

// Element names are matched by text once and then compared by pointer: the loader's `known` hands
// back these same pointers, and `endElement` and the error scope rely on that identity.
const char* const RootElement = "PRAVIKTECHNIQUEMAPS";
const char* const DefaultGroupElement = "default_group";
const char* const MapGroupElements[2] = {"map", "group"};
const char* const RendererElement = "renderer";
const char* const RuleElement = "rule";

// A process-wide hook set through `setEffectFileBuilder`; while it is null, a `url` naming an
// effect that is not yet registered is refused as not found.
CMaterialRendererManager::EffectFileBuilder s_effectFileBuilder = nullptr;

}  // namespace

// Reads one document into its manager. It keeps the open map, group and renderer as scope state,
// fills one table per (map, group) pair in `m_pairs` and, at the end, packs those tables into the
// manager's flat rows.
class CMaterialTechniqueMapLoad {
public:
    using Key = std::pair<int, int>;  // map id, group id

    CMaterialTechniqueMapLoad(CMaterialRendererManager& manager, collada::CColladaFactory* factory)
        : m_manager(manager), m_factory(factory)
    {
    }

    bool load(io::IReadFile* file);

private:
    enum E_ID_REF { EIR_ID, EIR_REF };

    void setError(const char* message, const char* detail = nullptr);
    bool getIdOrRef(io::IXMLReaderUTF8& reader, E_ID_REF which, bool& wildcard, std::string& out);
    unsigned getID(int g, const std::string& name);
    void insert(Key key);
    void processDefaultGroup(io::IXMLReaderUTF8& reader);
    void processMapGroup(int g, io::IXMLReaderUTF8& reader);
    void processRenderer(io::IXMLReaderUTF8& reader);
    void processRule(io::IXMLReaderUTF8& reader);
    void endElement(const char* element);
    void applyRule(std::vector<unsigned char>& table, unsigned short renderer, const char* from, const char* to,
                   bool quiet);
    void postLoad();

    CMaterialRendererManager& m_manager;
    collada::CColladaFactory* m_factory;
    // Per index (`EMG_MAP`, `EMG_GROUP`): the id of the enclosing map or group, or -1 outside one
    // or under a wildcard.
    int m_current[2] = {-1, -1};
    bool m_wildcard[2] = {false, false};
    unsigned short m_renderer = 0xffff;
    bool m_rendererWildcard = false;
    // While set, start tags are skipped. It is cleared only when the element that raised the error
    // closes, so that element's children are ignored but its later siblings are not.
    bool m_error = false;
    const char* m_errorElement = nullptr;
    const char* m_element = RootElement;
    bool m_defaultGiven = false;
    // std::map nodes do not move, so `m_currentPair` can point into a table while other pairs are
    // added.
    std::map<Key, std::vector<unsigned char>> m_pairs;
    std::vector<unsigned char>* m_currentPair = nullptr;
};

void CMaterialTechniqueMapLoad::setError(const char* message, const char* detail)
{
    m_error = true;
    m_errorElement = m_element;
    std::string text = message;
    if (detail && *detail) text = text + ":" + detail;
    os::Printer::log(m_element, text.c_str(), ELL_ERROR);
}

// Returns true only when `out` holds a concrete name. A plain "*" sets `wildcard` and returns
// false without logging, while "\*" gives the literal name "*". A missing or empty attribute logs
// an error and returns false.
bool CMaterialTechniqueMapLoad::getIdOrRef(io::IXMLReaderUTF8& reader, E_ID_REF which, bool& wildcard, std::string& out)
{
    const char* value = reader.getAttributeValue(which == EIR_ID ? "id" : "ref");
    if (!value) {
        setError(which == EIR_ID ? "missing id attribute" : "missing ref attribute");
        return false;
    }
    if (!*value) {
        setError(which == EIR_ID ? "empty id attribute" : "empty ref attribute");
        return false;
    }
    if (!std::strcmp(value, "*")) {
        wildcard = true;
        return false;
    }
    out = std::strcmp(value, "\\*") ? value : "*";
    return true;
}

unsigned CMaterialTechniqueMapLoad::getID(int g, const std::string& name)
{
    // A new name gets the next dense id. For example, with names {"default"}, "high" gets 1, and
    // asking for "high" again returns 1 without adding anything.
    auto [at, added] = m_manager.m_mapGroupIds[g].emplace(name, unsigned(m_manager.m_mapGroupNames[g].size()));
    if (added) m_manager.m_mapGroupNames[g].push_back(name);
    return at->second;
}

// A new table starts as the identity per renderer: with base 3 and two techniques, bytes 3 and 4
// become 0 and 1. Bytes of renderers that have no base stay 0.
void CMaterialTechniqueMapLoad::insert(Key key)
{
    auto at = m_pairs.find(key);
    if (at == m_pairs.end()) {
        std::vector<unsigned char> table(m_manager.m_techniqueTotal);
        for (auto it = m_manager.idBegin(); it != m_manager.idEnd(); ++it) {
            const int base = it->second.properties.techniqueMapBase;
            const auto& renderer = m_manager.get(it->second.id);
            if (base < 0 || !renderer) continue;
            for (unsigned char t = 0; t < renderer->getTechniqueCount(); ++t) table[size_t(base) + t] = t;
        }
        at = m_pairs.emplace(key, std::move(table)).first;
    }
    // Makes this table the target of later rules only when the key is the pair currently in scope.
    if (key == Key(m_current[0], m_current[1])) m_currentPair = &at->second;
}

void CMaterialTechniqueMapLoad::processDefaultGroup(io::IXMLReaderUTF8& reader)
{
    const auto& groups = m_manager.m_mapGroupNames[CMaterialRendererManager::EMG_GROUP];
    // This is accepted only while the group list holds just the "default" entry that `load` adds
    // and no map exists. The given name then takes over group id 0.
    if (m_defaultGiven || groups.size() > 1 || !m_manager.m_mapGroupNames[CMaterialRendererManager::EMG_MAP].empty()) {
        setError("misplaced default_group");
        return;
    }
    bool wildcard = false;
    std::string name;
    const bool named = getIdOrRef(reader, EIR_ID, wildcard, name);
    if (wildcard) {
        setError("wildcard not allowed");
        return;
    }
    if (!named) return;
    m_manager.m_mapGroupIds[1].clear();
    m_manager.m_mapGroupNames[1].clear();
    getID(1, name);
    m_defaultGiven = true;
}

void CMaterialTechniqueMapLoad::processMapGroup(int g, io::IXMLReaderUTF8& reader)
{
    const int other = 1 - g;
    if (m_current[g] != -1) {
        setError("presence in wrong scope");
        return;
    }
    std::string name;
    // Outside any other map/group and renderer, the element declares a name through `id`. Inside
    // one, it refers to a name through `ref`.
    if (m_current[other] == -1 && m_renderer == 0xffff && !m_rendererWildcard) {
        if (!getIdOrRef(reader, EIR_ID, m_wildcard[g], name)) return;
        m_current[g] = int(getID(g, name));
        // Declaring a map also gives it a table for group 0, so every map has at least the (map,
        // default) pair.
        if (g == CMaterialRendererManager::EMG_MAP) insert({m_current[0], 0});
        return;
    }
    if (!getIdOrRef(reader, EIR_REF, m_wildcard[g], name)) return;
    // A reference adds a name it has not met, as a declaration would.
    m_current[g] = int(getID(g, name));
    // When both scopes are concrete, the pair gets its table and becomes `m_currentPair`; a
    // wildcard on either side leaves no current pair.
    if (m_current[other] != -1) insert({m_current[0], m_current[1]});
}

void CMaterialTechniqueMapLoad::processRenderer(io::IXMLReaderUTF8& reader)
{
    if (m_renderer != 0xffff || m_rendererWildcard) {
        setError("presence in wrong scope");
        return;
    }
    std::string name;
    if (const char* url = reader.getAttributeValue("url")) {
        // Without "#" the whole text names the effect.
        const char* hash = std::strchr(url, '#');
        // For "fx.bdae#Glow", the file is "fx.bdae" and the effect is "Glow". With no "#", `file`
        // stays empty, so nothing is built.
        const std::string file = hash ? std::string(url, hash) : std::string();
        name = hash ? hash + 1 : url;
        m_renderer = m_manager.getId(name.c_str());
        if (m_renderer == 0xffff && !file.empty()) {
            auto built = s_effectFileBuilder
                             ? s_effectFileBuilder(m_manager.getVideoDriver(), file.c_str(), name.c_str(), m_factory)
                             : nullptr;
            if (!built) {
                setError("effect file not found", file.c_str());
                return;
            }
            m_renderer = built->getId();
            // Registered after the tables were laid out: its bytes go at their end.
            auto& properties = m_manager.getProperties(m_renderer);
            // The appended renderer gets base = old total. With a total of 10 and 3 techniques, it
            // takes bytes 10 to 12, and every existing table grows by 0, 1, 2 to stay the same
            // length.
            if (properties.techniqueMapBase < 0) {
                properties.techniqueMapBase = int(m_manager.m_techniqueTotal);
                m_manager.m_techniqueTotal += built->getTechniqueCount();
                for (auto& [key, table] : m_pairs)
                    for (unsigned char t = 0; t < built->getTechniqueCount(); ++t) table.push_back(t);
            }
        }
    } else {
        if (!reader.getAttributeValue("ref")) {
            setError("missing url or ref attribute");
            return;
        }
        // For `ref="*"`, this returns with `m_rendererWildcard` set and `m_renderer` still 0xffff,
        // which skips the check below.
        if (!getIdOrRef(reader, EIR_REF, m_rendererWildcard, name)) return;
        m_renderer = m_manager.getId(name.c_str());
    }
    // A renderer registered without a base has no bytes in the tables, so it is treated like an
    // unknown one.
    if (m_renderer == 0xffff || m_manager.getProperties(m_renderer).techniqueMapBase < 0) {
        m_renderer = 0xffff;
        setError("renderer not found", name.c_str());
    }
}

void CMaterialTechniqueMapLoad::applyRule(std::vector<unsigned char>& table, unsigned short id, const char* from,
                                          const char* to, bool quiet)
{
    const auto& renderer = m_manager.get(id);
    const int base = m_manager.getProperties(id).techniqueMapBase;
    if (!renderer || base < 0) return;
    const bool all = !std::strcmp(from, "*");
    const char* literalFrom = std::strcmp(from, "\\*") ? from : "*";
    // `getTechniqueID` answers 255 for a name the renderer lacks, and that value is read as
    // missing here and in `processRule`.
    const unsigned char fromT = all ? 0 : renderer->getTechniqueID(literalFrom);
    const unsigned char toT = renderer->getTechniqueID(to);
    const char* missing = toT == 255 ? to : (!all && fromT == 255 ? literalFrom : nullptr);
    if (missing) {
        if (!quiet)
            setError("unknown technique name", (std::string(missing) + " in renderer " + renderer->getName()).c_str());
        return;
    }
    const unsigned count = renderer->getTechniqueCount();
    // Skips a table too short to hold this renderer's bytes instead of writing past its end.
    if (size_t(base) + count > table.size()) return;
    // The source is the technique's own index, not the byte it maps to now, so rules do not chain.
    // For base 3, from="hi" (id 1) and to="lo" (id 0), byte 4 becomes 0, and a later rule from
    // "hi" overwrites it.
    for (unsigned t = 0; t < count; ++t)
        if (all || t == fromT) table[size_t(base) + t] = toT;
}

void CMaterialTechniqueMapLoad::processRule(io::IXMLReaderUTF8& reader)
{
    const bool haveRenderer = m_renderer != 0xffff || m_rendererWildcard;
    // The pair may be concrete, or either side may be a wildcard; a rule directly under a lone map
    // or group has no pair.
    const bool havePair = m_wildcard[0] || m_wildcard[1] || (m_current[0] != -1 && m_current[1] != -1);
    if (!haveRenderer || !havePair) {
        setError("presence in wrong scope");
        return;
    }
    const char* from = reader.getAttributeValue("from");
    const char* to = reader.getAttributeValue("to");
    if (!from || !to) {
        setError("missing rule attribute", from ? "to" : "from");
        return;
    }
    std::vector<std::vector<unsigned char>*> tables;
    if (m_currentPair) {
        tables.push_back(m_currentPair);
    } else if (m_wildcard[0] && m_wildcard[1]) {
        for (auto& [key, table] : m_pairs) tables.push_back(&table);
    } else {
        // With one side wildcarded, each name on that side is paired with the fixed other side,
        // and undeclared pairs are skipped. If the fixed side is also -1, no table matches.
        const int g = m_wildcard[0] ? 0 : 1;
        for (unsigned n = 0; n < m_manager.m_mapGroupNames[g].size(); ++n) {
            const Key key = g == 0 ? Key(int(n), m_current[1]) : Key(m_current[0], int(n));
            auto at = m_pairs.find(key);
            if (at != m_pairs.end()) tables.push_back(&at->second);
        }
    }
    if (!m_rendererWildcard) {
        // A name the renderer lacks drops the rule once, whatever the pairs.
        const auto& renderer = m_manager.get(m_renderer);
        const bool all = !std::strcmp(from, "*");
        const char* literalFrom = std::strcmp(from, "\\*") ? from : "*";
        const char* missing = renderer->getTechniqueID(to) == 255                    ? to
                              : !all && renderer->getTechniqueID(literalFrom) == 255 ? literalFrom
                                                                                     : nullptr;
        if (missing) {
            setError("unknown technique name", (std::string(missing) + " in renderer " + renderer->getName()).c_str());
            return;
        }
    }
    // Under a renderer wildcard, each registered renderer is tried quietly, so renderers lacking
    // either name are passed over without logging.
    for (auto* table : tables) {
        if (m_rendererWildcard) {
            for (auto it = m_manager.idBegin(); it != m_manager.idEnd(); ++it)
                applyRule(*table, it->second.id, from, to, true);
        } else {
            applyRule(*table, m_renderer, from, to, false);
        }
    }
}

// Only end tags of known elements arrive here, and they arrive even while `m_error` is set, so
// scope still unwinds past a refused element.
void CMaterialTechniqueMapLoad::endElement(const char* element)
{
    for (int g = 0; g < 2; ++g) {
        if (element != MapGroupElements[g]) continue;
        m_current[g] = -1;
        m_wildcard[g] = false;
        m_currentPair = nullptr;
    }
    if (element == RendererElement) {
        m_renderer = 0xffff;
        m_rendererWildcard = false;
    }
    if (m_error && m_errorElement == element) m_error = false;
}

void CMaterialTechniqueMapLoad::postLoad()
{
    // Rows are laid out map-major: with 2 maps and 3 groups, the pair (1, 2) lands in row 1·3+2 =
    // 5. Rows of undeclared pairs stay null.
    const size_t maps = m_manager.m_mapGroupNames[0].size(), groups = m_manager.m_mapGroupNames[1].size();
    const size_t total = m_manager.m_techniqueTotal;
    m_manager.m_techniqueRows.assign(maps * groups, nullptr);
    m_manager.m_techniqueTables.assign(m_pairs.size() * total, 0);
    size_t at = 0;
    for (const auto& [key, table] : m_pairs) {
        if (size_t(key.first) >= maps || size_t(key.second) >= groups) continue;
        // Tables are packed in key order into consecutive slices of `total` bytes. A skipped pair
        // does not advance `at`, so its slice stays unused at the end.
        unsigned char* out = m_manager.m_techniqueTables.data() + at * total;
        std::memcpy(out, table.data(), std::min(total, table.size()));  // a short table keeps zeros
        m_manager.m_techniqueRows[size_t(key.first) * groups + size_t(key.second)] = out;
        ++at;
    }
}

bool CMaterialTechniqueMapLoad::load(io::IReadFile* file)
{
    if (!file) return false;
    io::IXMLReaderUTF8* reader = io::createIXMLReaderUTF8(file);
    if (!reader) return false;
    // Drops the reader on every return path below.
    struct SDrop {
        io::IXMLReaderUTF8* r;
        ~SDrop() { r->drop(); }
    } drop{reader};

    bool any = false, root = false;
    // Skips anything before the first element; if that element is not the root, the document is
    // refused and the existing maps are kept.
    while (!root && reader->read()) {
        any = true;
        root = reader->getNodeType() == io::EXNK_ELEMENT && !std::strcmp(reader->getNodeName(), RootElement);
    }
    if (!root) {
        setError(any ? "not a Pravik Technique Maps file" : "empty document");
        return false;
    }
    // Clearing here also lays out fresh bases for every renderer registered now, which sizes each
    // table that `insert` creates.
    m_manager.clearTechniqueMaps();
    // Group id 0 always exists, named "default" unless a leading `default_group` renames it.
    getID(CMaterialRendererManager::EMG_GROUP, "default");

    const char* const elements[] = {DefaultGroupElement, MapGroupElements[0], MapGroupElements[1], RendererElement,
                                    RuleElement};
    auto known = [&](const char* name) -> const char* {
        for (const char* e : elements)
            if (!std::strcmp(name, e)) return e;
        return nullptr;
    };
    while (reader->read()) {
        const io::E_XML_NODE_KIND kind = reader->getNodeType();
        if (kind != io::EXNK_ELEMENT && kind != io::EXNK_ELEMENT_END) continue;
        const char* name = reader->getNodeName();
        if (kind == io::EXNK_ELEMENT_END && !std::strcmp(name, RootElement)) break;
        const char* element = known(name);
        // Unknown elements are passed over, but their children are still read as if they stood in
        // the parent's place.
        if (!element) continue;
        if (kind == io::EXNK_ELEMENT_END) {
            endElement(element);
            continue;
        }
        if (m_error) continue;
        m_element = element;
        if (element == DefaultGroupElement) processDefaultGroup(*reader);
        else if (element == RendererElement) processRenderer(*reader);
        else if (element == RuleElement) processRule(*reader);
        else processMapGroup(element == MapGroupElements[0] ? 0 : 1, *reader);
    }
    // A document with no map leaves no names and no tables behind; the tables were already emptied
    // by `clearTechniqueMaps`.
    if (!m_manager.m_mapGroupNames[0].empty()) {
        postLoad();
    } else {
        for (int g = 0; g < 2; ++g) {
            m_manager.m_mapGroupIds[g].clear();
            m_manager.m_mapGroupNames[g].clear();
        }
    }
    // True whenever the root was found, even if every element below it logged an error.
    return true;
}

// --- the manager's side ----------------------------------------------------------------------

void CMaterialRendererManager::setEffectFileBuilder(EffectFileBuilder builder) { s_effectFileBuilder = builder; }

bool CMaterialRendererManager::loadMaterialTechniqueMaps(const char* fileName, collada::CColladaFactory* factory)
{
    // The file system is reached through the driver's device. Without a driver, device, file
    // system or name, or if the file cannot be opened, the load reports false and the current maps
    // stay.
    IDevice* device = m_driver ? m_driver->getDevice() : nullptr;
    io::IFileSystem* fs = device ? device->getFileSystem().get() : nullptr;
    io::IReadFile* file = fs && fileName ? fs->createAndOpenFile(fileName) : nullptr;
    if (!file) return false;
    const bool loaded = loadMaterialTechniqueMaps(file, factory);
    file->drop();
    return loaded;
}

bool CMaterialRendererManager::loadMaterialTechniqueMaps(io::IReadFile* file, collada::CColladaFactory* factory)
{
    CMaterialTechniqueMapLoad load(*this, factory);
    return load.load(file);
}

void CMaterialRendererManager::clearTechniqueMaps()
{
    // The driver is told to drop its selection before the rows and tables it may have received are
    // cleared.
    if (m_driver) m_driver->setTechniqueMap(this, nullptr);
    m_techniqueRows.clear();
    m_techniqueTables.clear();
    for (int g = 0; g < 2; ++g) {
        m_mapGroupIds[g].clear();
        m_mapGroupNames[g].clear();
    }
    m_techniqueTotal = 0;
    // Bases follow registry order. For renderers with 2 and 3 techniques, the bases are 0 and 2
    // and the total is 5. A null entry gets a base but adds no bytes.
    for (auto it = idBegin(); it != idEnd(); ++it) {
        auto& properties = getProperties(it->second.id);
        const auto& renderer = get(it->second.id);
        properties.techniqueMapBase = int(m_techniqueTotal);
        if (renderer) m_techniqueTotal += renderer->getTechniqueCount();
    }
}

int CMaterialRendererManager::getNameID(const char* name, int mapGroup) const
{
    // Only 0 (`EMG_MAP`) and 1 (`EMG_GROUP`) are valid, and any other value gives -1.
    if (!name || mapGroup < 0 || mapGroup > 1) return -1;
    auto at = m_mapGroupIds[mapGroup].find(name);
    return at == m_mapGroupIds[mapGroup].end() ? -1 : int(at->second);
}

unsigned CMaterialRendererManager::getNameCount(int mapGroup) const
{
    return mapGroup == 0 || mapGroup == 1 ? unsigned(m_mapGroupNames[mapGroup].size()) : 0;
}

const char* CMaterialRendererManager::getMapGroupName(int mapGroup, unsigned id) const
{
    if (mapGroup < 0 || mapGroup > 1 || id >= m_mapGroupNames[mapGroup].size()) return nullptr;
    return m_mapGroupNames[mapGroup][id].c_str();
}

const unsigned char* const* CMaterialRendererManager::getTechniqueMapRow(unsigned mapId) const
{
    const size_t groups = m_mapGroupNames[EMG_GROUP].size();
    if (m_techniqueRows.empty() || mapId >= m_mapGroupNames[EMG_MAP].size()) return nullptr;
    // The result points at this map's run of pointers, one per group id, with null for groups that
    // have no pair with the map.
    return m_techniqueRows.data() + size_t(mapId) * groups;
}

unsigned char CMaterialRendererManager::mapTechnique(const CMaterialRenderer& renderer, unsigned char row,
                                                     unsigned char t, const unsigned char* const* selection) const
{
    // An undeclared pair, a row beyond the groups or a renderer without bytes keeps its technique.
    if (!selection || row >= m_mapGroupNames[EMG_GROUP].size() || !selection[row]) return t;
    const unsigned short id = renderer.getId();
    // The renderer must be the very object registered under its id; otherwise its base would index
    // another renderer's bytes.
    if (get(id).get() != &renderer) return t;
    const int base = getProperties(id).techniqueMapBase;
    if (base < 0 || size_t(base) + t >= m_techniqueTotal) return t;
    // With base 3 and t 1, the answer is byte 4 of the selected group's table.
    return selection[row][size_t(base) + t];
}

}  // namespace pravik::video
