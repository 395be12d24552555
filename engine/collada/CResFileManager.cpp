/*
 * Keeps loaded scene files in a cache keyed by absolute path and prepares each image once after it
 * loads. The get overloads turn a path or open stream into that key and return the cached file,
 * re-registering its slot, or pass the stream to create(). create() refuses a path already being
 * constructed, builds the CResFile, drops it if invalid, installs the texture-release hook and
 * caches it. When the image's base is 0, create() runs postLoadProcess on the stream getReadFile
 * picks, turning indices in the image into references and fetching textures. Loads and post-loads
 * run with automatic unloading suspended.
 */
#include "engine/collada/CResFileManager.h"

#include "engine/collada/CColladaDatabase.h"
#include "engine/collada/CResFile.h"
#include "engine/io/CMemoryReadFile.h"
#include "engine/io/CZipReader.h"
#include "engine/io/IFileSystem.h"
#include "engine/io/IReadFile.h"
#include "engine/os/Printer.h"
#include "engine/video/CTextureManager.h"
#include "engine/video/ITexture.h"
#include "engine/video/IVideoDriver.h"

#include <cstring>
#include <unordered_set>

namespace pravik::collada {

// Set by the constructor; the destructor clears it only while it still points at that manager.
CResFileManager* CResFileManager::Inst = nullptr;
CResFactory CResFileManager::DefaultResFactory;

namespace {

constexpr const char* kContentVersion = "0,0,0,779";

// Skips the first character of a non-empty URL, e.g. "#node" gives "node"; null or empty gives "",
// so callers always get a usable string.
const char* afterHash(const char* url) { return url && url[0] ? url + 1 : ""; }

// Texture lookups of a load report errors only.
class SErrorsOnly {
public:
    // Saves the current log level and lowers output to errors; the destructor puts the saved level
    // back on every way out of the scope.
    SErrorsOnly() : m_previous(os::Printer::getLogLevel()) { os::Printer::setLogLevel(ELL_ERROR); }
    ~SErrorsOnly() { os::Printer::setLogLevel(m_previous); }

private:
    ELOG_LEVEL m_previous;
};

}  // namespace

// Three tries in order: the texture under the scene's folder, then under the bare name, then a
// buffer the stream stores beside the scene under that name. A null file, image, name or texture
// manager, or a missing or non-positive-sized buffer, gives none.
boost::intrusive_ptr<video::ITexture> CResFactory::getTexture(CResFile* file, const core::stringc& dir,
                                                              io::IReadFile* stream, video::CTextureManager* textures,
                                                              SImage* image)
{
    const char* name = file && image ? file->str(image->fileName) : nullptr;
    if (!name || !textures) return nullptr;
    // E.g. dir "scenes" and name "rock.tga" give "scenes/rock.tga".
    const core::stringc full = dir + "/" + name;
    if (auto texture = textures->getTexture(full.c_str())) return texture;
    if (auto texture = textures->getTexture(name)) return texture;
    int32_t size = 0;
    const void* buffer = stream ? stream->getExternalBuffer(name, &size) : nullptr;
    if (!buffer || size <= 0) return nullptr;
    // The buffer is wrapped in a memory stream named with the full path; this function's reference
    // to the wrapper is released right after the lookup.
    auto* memory = new io::CMemoryReadFile(const_cast<void*>(buffer), size, full.c_str(), false);
    auto texture = textures->getTexture(memory);
    memory->drop();
    return texture;
}

// A null manager makes the guard do nothing. Nested guards restore in reverse order, so the
// outermost one brings back the original setting.
SSuspendAutomaticUnloading::SSuspendAutomaticUnloading(CResFileManager* manager) : m_manager(manager)
{
    if (!m_manager) return;
    m_previous = m_manager->getAutomaticUnloading();
    m_manager->setAutomaticUnloading(false);
}

SSuspendAutomaticUnloading::~SSuspendAutomaticUnloading()
{
    if (m_manager) m_manager->setAutomaticUnloading(m_previous);
}

CResFileManager::CResFileManager(const boost::intrusive_ptr<io::IFileSystem>& fileSystem, video::IVideoDriver* driver,
                                 scene::CSceneManager* sceneManager)
    : m_fileSystem(fileSystem), m_driver(driver), m_sceneManager(sceneManager)
{
    Inst = this;
}

// Unloading is switched off first, and the cache is moved out and emptied before any drop, so code
// run while files are destroyed sees no entries and cannot unload through this manager.
CResFileManager::~CResFileManager()
{
    m_automaticUnloading = false;
    auto cache = std::move(m_cache);
    m_cache.clear();
    for (auto& [path, file] : cache) file->drop();
    if (Inst == this) Inst = nullptr;
}

// Runs on each cache hit: the image's slot is registered again and the static header size shared
// by all files is reset to kHeaderSize.
void CResFileManager::reRegister(CResFile* file)
{
    file->getFile().registerSlot();
    res::File::SizeOfHeader = res::File::kHeaderSize;
}

// The returned pointer is not grabbed: the cache's reference is the only one a new file has. A
// miss with load false returns null without opening anything.
CResFile* CResFileManager::get(const char* path, bool load)
{
    if (!path) return nullptr;
    SSuspendAutomaticUnloading suspend(this);
    const core::stringc absolute = m_fileSystem ? m_fileSystem->getAbsolutePath(path) : core::stringc(path);
    auto it = m_cache.find(absolute.c_str());
    if (it != m_cache.end()) {
        reRegister(it->second);
        return it->second;
    }
    if (!load) return nullptr;
    // Logged when the file loads, not on every cached answer.
    os::Printer::logf(ELL_INFORMATION, "\n PATH ABSOLUTO = %s", absolute.c_str());
    io::IReadFile* file = m_fileSystem ? m_fileSystem->createAndOpenFile(path) : nullptr;
    if (!file) {
        os::Printer::print("- Error - File not found   -");
        os::Printer::print("%s", path);
        os::Printer::print("----------------------------");
        m_lastError = "file not found";
        return nullptr;
    }
    // Path loads never keep the stream as the image; this function's reference to the stream is
    // released once create() returns.
    CResFile* result = create(absolute, path, file, false);
    file->drop();
    return result;
}

// Keyed by the stream's own file name made absolute; the caller keeps its reference to the stream.
CResFile* CResFileManager::get(io::IReadFile* file, bool load, bool keepInMemory)
{
    if (!file) return nullptr;
    SSuspendAutomaticUnloading suspend(this);
    const char* name = file->getFileName();
    const core::stringc absolute = m_fileSystem ? m_fileSystem->getAbsolutePath(name) : core::stringc(name);
    auto it = m_cache.find(absolute.c_str());
    if (it != m_cache.end()) {
        reRegister(it->second);
        return it->second;
    }
    return load ? create(absolute, name, file, keepInMemory) : nullptr;
}

// Temporarily adds the other file's folder as a folder archive so that path also resolves there.
// The separator is appended only when missing, and the archive is removed only if this call added
// it. A null file or no file system falls back to a plain lookup.
CResFile* CResFileManager::get(CResFile* relativeTo, const char* path, bool load)
{
    if (!relativeTo || !m_fileSystem) return get(path, load);
    core::stringc dir = m_fileSystem->getFileDir(relativeTo->getPath());
    bool added = false;
    if (!dir.empty()) {
        const char last = dir.c_str()[dir.size() - 1];
        if (last != '/' && last != '\\') dir += "/";
        added = m_fileSystem->addFolderFileArchive(dir.c_str(), true, true);
    }
    CResFile* result = get(path, load);
    if (added) m_fileSystem->removeFileArchive(dir.c_str());
    return result;
}

// The callback is ignored, and dontLoad returns null without even consulting the cache.
CResFile* CResFileManager::load(const char* path, bool dontLoad, LoadCallback)
{
    return dontLoad ? nullptr : get(path, true);
}

CResFile* CResFileManager::load(io::IReadFile* file, bool dontLoad, LoadCallback, bool keepInMemory)
{
    return dontLoad ? nullptr : get(file, true, keepInMemory);
}

// m_loading holds the keys under construction: if building this file leads back to loading the
// same key, the inner load is refused. The key is erased whether construction succeeded or not.
CResFile* CResFileManager::create(const core::stringc& key, const char* name, io::IReadFile* file, bool keepInMemory)
{
    const std::string path = key.c_str();
    if (!m_loading.insert(path).second) {
        m_lastError = "file depends on itself";
        os::Printer::logf(ELL_ERROR, "Scene file refused: %s: %s", name, m_lastError.c_str());
        return nullptr;
    }
    auto* result = new CResFile(key.c_str(), file, keepInMemory, this);
    m_loading.erase(path);
    if (!result->isValid()) {
        m_lastError = result->getError();
        os::Printer::logf(ELL_ERROR, "Scene file refused: %s: %s", name, m_lastError.c_str());
        // The new file's count is 1, so this drop destroys it.
        result->drop();
        return nullptr;
    }
    result->onTextureReleased = [this](boost::intrusive_ptr<video::ITexture>& texture) {
        video::ITexture* raw = texture.get();
        // Sharing is decided before the reset, because the reset may destroy the texture and leave
        // raw dangling. E.g. a count of 2 becomes 1 after the reset and the texture is removed
        // from the manager; a count of 1 is destroyed by the reset and raw is not used.
        const bool shared = raw && raw->getReferenceCount() > 1;
        texture.reset();
        video::CTextureManager* textures = m_driver ? m_driver->getTextureManager() : nullptr;
        if (shared && m_automaticUnloading && textures) textures->removeTexture(raw);
    };
    // Cached before post-load, so files opened during post-load that refer back to this key find
    // it instead of loading it again.
    m_cache[path] = result;
    if (result->getFile().base() == 0) {
        io::IReadFile* stream = getReadFile(file);
        // When getReadFile finds no usable member (null), post-load reads from the original
        // stream.
        postLoadProcess(result, stream ? stream : file);
        if (stream) stream->drop();
    }
    return result;
}

// A non-ZIP stream comes back with an extra reference, so the caller always drops what it gets.
io::IReadFile* CResFileManager::getReadFile(io::IReadFile* file)
{
    if (!file) return nullptr;
    if (!io::CZipReader::isValid(file)) {
        file->grab();
        return file;
    }
    // Reading of the archive starts at offset 0 whatever position the check left.
    file->seek(0, false);
    auto* zip = new io::CZipReader(file, true, true, 1);
    io::IReadFile* member = nullptr;
    // The quantized member is tried only when any of the driver type's low three bits are set;
    // otherwise, or when it is absent, the non-quantized member is used, and null if neither
    // exists.
    if (m_driver && (unsigned(m_driver->getDriverType()) & 7u)) member = zip->openFile("little_endian_quantized.bdae");
    if (!member) member = zip->openFile("little_endian_not_quantized.bdae");
    zip->drop();
    return member;
}

// A count of 1 or less means the cache holds the only reference. The entry is erased before the
// drop so that code run by the destruction never meets it; a forced unload drops only the cache's
// reference and other holders keep the file alive.
int CResFileManager::unloadAt(std::map<std::string, CResFile*>::iterator it, bool force)
{
    CResFile* file = it->second;
    if (file->getReferenceCount() <= 1) {
        m_cache.erase(it);
        file->drop();
        return 0;
    }
    if (!force) return 2;
    m_cache.erase(it);
    file->drop();
    return 1;
}

int CResFileManager::unload(const char* path, bool force)
{
    // A null path and an uncached path both give 3.
    if (!path) return 3;
    const core::stringc absolute = m_fileSystem ? m_fileSystem->getAbsolutePath(path) : core::stringc(path);
    auto it = m_cache.find(absolute.c_str());
    return it == m_cache.end() ? 3 : unloadAt(it, force);
}

int CResFileManager::unload(const SCollada* root, bool force)
{
    // Linear scan comparing root records by address; a null root never matches.
    for (auto it = m_cache.begin(); it != m_cache.end(); ++it)
        if (root && it->second->getRoot() == root) return unloadAt(it, force);
    return 3;
}

int CResFileManager::unloadAll()
{
    int count = 0;
    // The following key is saved before unloading because a drop may release other cached files
    // and invalidate saved iterators; lower_bound then lands on that key or the next one left. The
    // last-entry flag stops the loop, since an empty key would restart from the beginning. Only
    // results of 0 are counted.
    for (auto it = m_cache.begin(); it != m_cache.end();) {
        auto next = std::next(it);
        const std::string key = next == m_cache.end() ? std::string() : next->first;
        const bool last = next == m_cache.end();
        if (unloadAt(it, false) == 0) ++count;
        // Unloading may release other files; carry on from the key that followed.
        if (last) break;
        it = m_cache.lower_bound(key);
    }
    return count;
}

int CResFileManager::checkVersion(const char* path)
{
    // Only opens and releases the file; the result is 0 whether or not it exists.
    io::IReadFile* file = m_fileSystem && path ? m_fileSystem->createAndOpenFile(path) : nullptr;
    if (file) file->drop();
    return 0;
}

namespace {

// Image indices of a sampler value become image references: -1 and bad indices none. The
// words are shared by nothing, but each is translated once whatever points at it twice.
void resolveSamplers(CResFile* file, uint32_t type, const uint32_t* dimensions, uint32_t value,
                     std::span<SImage> images, std::unordered_set<uint32_t>& done)
{
    // Non-sampler types, a null dimension and a zero value leave everything as it is.
    if (!isSamplerType(type) || !dimensions || !value) return;
    const uint32_t count = *dimensions;
    auto* elements =
        static_cast<uint32_t*>(count && count < 0x40000000u ? file->getFile().resolve(value, 4 * count, 4) : nullptr);
    for (uint32_t e = 0; elements && e < count; ++e) {
        auto* word = file->as<uint32_t>(elements[e]);
        // The shared done set stops a second translation, which would read a reference as an
        // index.
        if (!word || !done.insert(elements[e]).second) continue;
        const int32_t index = int32_t(*word);
        *word = (index >= 0 && size_t(index) < images.size()) ? file->refOf(&images[size_t(index)]) : 0;
    }
}

}  // namespace

// Returns 0 on every path. An image already marked post-loaded only has its textures refreshed, so
// its references are not translated again.
int CResFileManager::postLoadProcess(CResFile* file, io::IReadFile* stream)
{
    SCollada* root = file ? file->getRoot() : nullptr;
    if (!root) return 0;
    if (root->postLoaded) {
        updateExternalResources(file, stream);
        return 0;
    }
    SSuspendAutomaticUnloading suspend(this);
    const char* version = file->str(root->version);
    // A missing or different version only logs warnings; loading continues.
    if (!version || std::strcmp(version, kContentVersion) != 0) {
        os::Printer::log("- Error - Collada binary version check failed -----", ELL_WARNING);
        os::Printer::log("- Expected versions : 0,0,0,779", ELL_WARNING);
        os::Printer::log(file->getPath().c_str(), ELL_WARNING);
        os::Printer::log(version ? version : "", ELL_WARNING);
        os::Printer::log("- The file will be loaded\t\t\t\t\t\t\t -", ELL_WARNING);
        os::Printer::log("- see CColladaDatabase::setVersionCheckBehavior(...) -", ELL_WARNING);
        os::Printer::log("------------------------------------------------------", ELL_WARNING);
    }
    // The source path is the stream's full path only when the image has trailing data and a stream
    // exists; otherwise it is empty.
    file->setSourcePath(file->getFile().trailingSize() > 0 && stream ? core::stringc(stream->getFullPath())
                                                                     : core::stringc());

    CColladaDatabase db(file, &CColladaDatabase::DefaultFactory);
    auto images = file->get(root->images);
    video::CTextureManager* textures = m_driver ? m_driver->getTextureManager() : nullptr;
    if (textures) {
        const core::stringc dir = m_fileSystem ? m_fileSystem->getFileDir(file->getPath()) : core::stringc(".");
        for (SImage& image : images) {
            // Only images of kind 0 get a texture, and only a texture that was found is stored.
            if (image.kind != 0) continue;
            boost::intrusive_ptr<video::ITexture> texture;
            {
                SErrorsOnly quiet;
                texture = m_factory->getTexture(file, dir, stream, textures, &image);
            }
            if (texture) file->setTexture(&image, texture);
        }
    }

    std::unordered_set<uint32_t> done;
    auto effects = file->get(root->effects);
    for (SMaterial& material : file->get(root->materials)) {
        // The effect field still holds an index. E.g. with 3 effects, 2 becomes the reference of
        // effects[2], 3 or -2 become 0 with no parameter translation, and -1 means the effect lies
        // in another file.
        const int32_t index = int32_t(material.effect);
        if (index >= int32_t(effects.size()) || index < -1) {
            material.effect = 0;
            continue;
        }
        for (SMaterialParam& p : file->get(material.params))
            resolveSamplers(file, p.type, file->get(p.dimensions), p.value, images, done);
        if (index >= 0) {
            material.effect = file->refOf(&effects[size_t(index)]);
            continue;
        }
        material.effect = 0;
        const char* external = file->str(material.externalFile);
        if (!external) continue;
        // The named file is opened through a database built from db; a failure is logged and the
        // material keeps no effect.
        CColladaDatabase other(&db, external, &CColladaDatabase::DefaultFactory);
        if (!other.isValid()) {
            os::Printer::logf(ELL_ERROR, "File : [%s] not found", external);
            continue;
        }
        if (SEffect* effect = other.getEffect(afterHash(file->str(material.effectUrl))))
            file->setExternalEffect(&material, other, effect);
    }

    // Parameters of effects share the done set with those of materials, so a word reached from
    // both is translated once.
    for (SEffect& effect : effects) {
        for (SNewParam& p : file->get(effect.profile0.params))
            resolveSamplers(file, p.type, file->get(p.dimensions), p.value, images, done);
        for (SProfile& profile : effect.profiles)
            for (SNewParam& p : file->get(profile.params))
                resolveSamplers(file, p.type, file->get(p.dimensions), p.value, images, done);
    }

    auto geometries = file->get(root->geometries);
    // Controllers may share one morph record: its indices become references only once.
    std::unordered_set<uint32_t> morphsDone;
    for (SController& controller : file->get(root->controllers)) {
        auto* morph = controller.type == 1 ? file->as<SMorph>(controller.data) : nullptr;
        if (!morph || !morphsDone.insert(controller.data).second) continue;
        for (uint32_t& target : file->get(morph->targets))
            target = target < geometries.size() ? file->refOf(&geometries[target]) : 0;
    }

    // Gives the record of the first instance of the node the URL names, skipping its first
    // character; 0 when the node or instance is missing.
    auto firstInstance = [&](const res::String& url) -> uint32_t {
        SNode* node = db.getNode(afterHash(file->str(url)));
        SInstanceEntry* entry = node ? file->at(node->instances, 0) : nullptr;
        return entry ? entry->record : 0;
    };
    for (SEmitter& emitter : file->get(root->emitters))
        if (emitter.meshKind == 2)
            if (auto* target = file->as<SEmitterMeshTarget>(emitter.meshBlock))
                target->runtimeInstance = firstInstance(target->url);
    for (SPNPSEmitter& emitter : file->get(root->pnpsEmitters))
        if (emitter.meshKind == 1)
            if (auto* target = file->as<SPNPSEmitterMeshTarget>(emitter.meshBlock))
                target->runtimeInstance = firstInstance(target->url);

    // Set last, so a later call takes the early branch instead of translating references as
    // indices.
    root->postLoaded = 1;
    return 0;
}

// Unlike post-load, every image is looked up whatever its kind, and a failed lookup stores a null
// texture in place of the old one.
void CResFileManager::updateExternalResources(CResFile* file, io::IReadFile* stream)
{
    SCollada* root = file ? file->getRoot() : nullptr;
    video::CTextureManager* textures = m_driver ? m_driver->getTextureManager() : nullptr;
    if (!root || !textures) return;
    const core::stringc dir = m_fileSystem ? m_fileSystem->getFileDir(file->getPath()) : core::stringc(".");
    for (SImage& image : file->get(root->images)) {
        boost::intrusive_ptr<video::ITexture> texture;
        {
            SErrorsOnly quiet;
            texture = m_factory->getTexture(file, dir, stream, textures, &image);
        }
        file->setTexture(&image, texture);
    }
}

}  // namespace pravik::collada
