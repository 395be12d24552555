// Texture files and images into driver textures: choosing the loader, unwrapping a texture file
// that is itself a ZIP holding it, filling textures directly from DDS and PVR files, and making
// textures from decoded images, handing the pixels over without a copy where format and pitch
// already match. The background path (a small proxy first, the full texture from a CPU task)
// needs worker threads; without them everything here runs on the calling thread.

#include "engine/video/CTextureManager.h"
#include "engine/core/LittleEndian.h"

#include "engine/io/CZipReader.h"
#include "engine/io/IReadFile.h"
#include "engine/os/Printer.h"
#include "engine/task/CTask.h"
#include "engine/task/CTaskHandler.h"
#include "engine/video/image/IImageLoader.h"
#include "engine/video/ITexture.h"
#include "engine/video/IVideoDriver.h"
#include "engine/video/image/pixel_format.h"

#include <algorithm>
#include <cstdio>
#include <new>

namespace pravik::video {

namespace pf = pixel_format;

namespace {

// Compared with the first four bytes of a file read as little-endian to tell a ZIP wrapper from a
// plain texture file.
constexpr uint32_t ZIP_LOCAL_HEADER = 0x04034b50;
// Passed to queryFeature as E_VIDEO_DRIVER_FEATURE values by the early-upload step of
// loadTextureFromFile.
constexpr unsigned FEATURE_EARLY_UPLOAD = 13, FEATURE_EARLY_UPLOAD_UNIFORM_PITCH = 14;
// Headers claiming more than this are refused before a texture is created for them.
constexpr uint32_t MAX_SIDE = 32768;
// Two to the 28th bytes, 256 MB, compared with the bit total over 8 in acceptableSize.
constexpr uint64_t MAX_TEXTURE_BYTES = uint64_t(1) << 28;

// Gives an empty string for a null file or a file without a name, so the formatted logs never pass
// null to %s.
const char* nameOf(io::IReadFile* file)
{
    const char* name = file ? file->getFileName() : nullptr;
    return name ? name : "";
}

// snprintf truncates to 1399 characters plus the terminator; callers cap names with %.1000s so the
// rest of the message still fits.
void logFormatted(ELOG_LEVEL level, const char* format, const char* a, const char* b = "", const char* c = "")
{
    char text[1400];
    std::snprintf(text, sizeof text, format, a, b, c);
    os::Printer::log(text, level);
}

// Zero is not a power of two; 8 & 7 is 0, so 8 passes, while 12 & 11 is 8, so 12 fails.
bool isPowerOfTwo(uint64_t v) { return v && !(v & (v - 1)); }

// Rounds down: 1000 gives 9, while 0 and 1 both give 0.
unsigned floorLog2(uint64_t v)
{
    unsigned n = 0;
    while (v > 1) v >>= 1, ++n;
    return n;
}

// ORs the loaded flag in, keeping every other state flag.
void setLoaded(ITexture& texture) { texture.setStateFlags(texture.getStateFlags() | ETSF_LOADED); }

// What a header may ask for: every side from 1 to 32768 and at most 256 MB in all faces.
bool acceptableSize(const STextureDesc& desc)
{
    // Negative or zero sides fail the first tests; the width is cast to unsigned only for the
    // upper bound.
    if (desc.width < 1 || desc.height < 1 || desc.depth < 1 || uint32_t(desc.width) > MAX_SIDE ||
        desc.height > MAX_SIDE || desc.depth > MAX_SIDE)
        return false;
    // A cube map counts six faces: 8192x8192 at 32 bits is exactly 256 MB per face and passes as
    // 2D, but its cube is six times that and is refused.
    const uint64_t faces = desc.type == ETT_CUBE_MAP ? 6 : 1;
    const uint64_t bits = uint64_t(desc.width) * desc.height * desc.depth * faces * pf::desc(desc.format).BitsPerPixel;
    return bits / 8 <= MAX_TEXTURE_BYTES;
}

// Switches driver options for a scope and puts back the bits it changed.
class SScopedOption {
public:
    // Remembers only the masked bits as they were before switching them.
    SScopedOption(IVideoDriver& driver, unsigned bits, bool on)
        : m_driver(driver), m_bits(bits), m_previous(driver.getOptions() & bits)
    {
        driver.setOption(bits, on);
    }
    ~SScopedOption()
    {
        // Restores only when the bits differ from before, switching them back on as a whole when
        // any of them was on.
        if ((m_driver.getOptions() & m_bits) != m_previous) m_driver.setOption(m_bits, m_previous != 0);
    }

private:
    IVideoDriver& m_driver;
    unsigned m_bits, m_previous;
};

}  // namespace

// ---- the background path ----

struct CTextureManager::SBindTextureTask {
    boost::intrusive_ptr<ITexture> texture;
    bool release;
    void operator()() const
    {
        // The release flag goes straight to bind; the texture is marked loaded only after the bind
        // returns.
        texture->bind(release);
        setLoaded(*texture);
    }
};

// Everything the full-size load needs on a CPU task; the task gets its own copy of the description
// and a cloned file.
struct CTextureManager::SImageLoaderTask {
    CTextureManager* manager;
    boost::intrusive_ptr<IImageLoader> loader;
    boost::intrusive_ptr<io::IReadFile> file;  // a clone with its own position
    boost::intrusive_ptr<ITexture> texture;
    STextureDesc desc;
    bool releaseData;
    bool bindOnCreate;

    void operator()() const
    {
        // Fills the full texture with the same arguments the foreground path uses when no proxy is
        // made.
        loader->loadTextureData(file.get(), texture, desc, nullptr, 0xFFFFFFFFu);
        // The loader may have created the driver object itself; then only the client copy is
        // released, without waiting, and only if it still exists and releasing was asked for.
        const bool bound = (texture->getStateFlags() & ETSF_DRIVER_OBJECT) != 0;
        if (bound && texture->getData() && releaseData) bindOnGraphicsThread({texture, true}, false);
        else if (!bound && bindOnCreate) bindOnGraphicsThread({texture, releaseData}, true);
    }

    // On the thread that owns the driver the bind runs at once: a task pushed from there and
    // waited for would wait for itself. Without a graphics handler nobody would take the task,
    // so the texture is only marked loaded and the driver uploads it at its next bind.
    void bindOnGraphicsThread(const SBindTextureTask& bind, bool wait) const
    {
        if (manager->isOwnerThread()) {
            bind();
            return;
        }
        const uint32_t graphics = task::CCpuGraphicsTaskHandler::HandlersMask;
        if (graphics == 0) {
            setLoaded(*bind.texture);
            return;
        }
        auto* function = new task::SFunction<SBindTextureTask>(bind);
        if (!wait) {
            (new task::CCpuGraphicsTask(function, true, graphics))->push();
            return;
        }
        // The task lives on this stack, so it is waited for before the function returns.
        task::CCpuGraphicsTask graphicsTask(function, false, graphics);
        graphicsTask.push();
        graphicsTask.wait();
    }
};

// ---- choosing a loader ----

boost::intrusive_ptr<IImageLoader> CTextureManager::getImageLoader(io::IReadFile* file) const
{
    if (!file) return nullptr;
    // Each format probe may move the read position, so it is restored after every loader, the
    // claiming one included, before the next probe or the return.
    const int32_t position = file->getPos();
    for (const auto& loader : m_loaders) {
        const bool claims = loader->isALoadableFileFormat(file);
        file->seek(position);
        if (claims) return loader;
    }
    // Only when no loader claims the content is the file name's extension asked, in the same
    // loader order.
    for (const auto& loader : m_loaders)
        if (loader->isALoadableFileExtension(file->getFileName())) return loader;
    return nullptr;
}

// ---- loading through an open file ----

CTextureManager::TexturePtr CTextureManager::getTextureInternal(io::IReadFile* file, const core::stringc& key,
                                                                bool flag)
{
    if (!file) return nullptr;
    io::IReadFile* member = nullptr;
    io::IReadFile* source = file;
    unsigned char head[4] = {};
    // The read moved the position, so the file is rewound to 0 whichever way the test went.
    const bool zipped = file->read(head, 4) == 4 && core::le32(head) == ZIP_LOCAL_HEADER;
    file->seek(0);
    if (zipped) {
        // The member is looked up under the outer file's own name, so a wrapper must hold its
        // texture under that name; a missing member leaves source null and the load is reported as
        // failed.
        auto* reader = new io::CZipReader(file, true, true, 0);
        member = reader->openFile(file->getFileName());
        reader->drop();
        source = member;
    }

    TexturePtr texture;
    E_PIXEL_FORMAT sourceFormat = EPF_COUNT;
    if (source) texture = loadTextureFromFile(source, key.c_str(), sourceFormat, flag);
    if (texture) {
        os::Printer::log("Loaded texture", file->getFileName(), ELL_INFORMATION);
        // Registered with the member's name as the source file name, while both log lines name the
        // outer file.
        addTexture(texture, sourceFormat, source->getFileName());
    } else {
        os::Printer::log("Could not load texture", file->getFileName(), ELL_ERROR);
    }
    // The member is dropped once, whether or not a texture came from it.
    if (member) member->drop();
    return texture;
}

void CTextureManager::upload(ITexture& texture) const
{
    // Once the loader made the driver object, the only thing left is to release the client copy,
    // unless KEEP_TEXTURE_DATA is set; otherwise the texture is bound only with BIND_ON_CREATE,
    // releasing its copy unless KEEP is set.
    const bool keep = (m_flags & ETMF_KEEP_TEXTURE_DATA) != 0;
    if (texture.getStateFlags() & ETSF_DRIVER_OBJECT) {
        if (texture.getData() && !keep) texture.bind(true);
    } else if (m_flags & ETMF_BIND_ON_CREATE) {
        texture.bind(!keep);
    }
}

CTextureManager::TexturePtr CTextureManager::loadTextureFromFile(io::IReadFile* file, const char* name,
                                                                 E_PIXEL_FORMAT& sourceFormat, bool)
{
    const boost::intrusive_ptr<IImageLoader> loader = getImageLoader(file);
    if (!loader) return nullptr;
    // Loaders without a texture interface decode to an image, which createTextureFromImage turns
    // into a texture; the source format is the image's.
    if (!loader->hasTextureLoadInterface()) {
        const CImagePtr image = loader->loadImage(file);
        if (!image) return nullptr;
        sourceFormat = image->getColorFormat();
        TexturePtr texture = createTextureFromImage(name, image, ETL_LINEAR);
        if (texture) setLoaded(*texture);
        return texture;
    }

    STextureDesc desc;
    // A header the loader rejects or acceptableSize refuses is logged, and no texture is created.
    if (!loader->loadTextureHeader(file, desc) || !acceptableSize(desc)) {
        logFormatted(ELL_ERROR, "loading %.1000s: corrupt header", nameOf(file));
        return nullptr;
    }
    sourceFormat = desc.format;
    // The texture gets levels when the file's levels are used or the driver generates them; the
    // description is set back to what the file holds before any data is read.
    const bool stored = desc.hasMipmaps;
    const bool use = stored && (m_flags & ETMF_USE_IMAGE_MIPMAPS);
    const unsigned options = m_driver->getOptions();
    desc.hasMipmaps = use || (options & EVDO_MIPMAPS);
    desc.usage = usageFromFlags(desc.usage);
    TexturePtr texture = m_driver->createTexture(name, desc);
    if (!texture) return nullptr;
    desc.hasMipmaps = stored;

    // A small proxy is drawn while a worker fills the full texture; only with workers.
    TexturePtr proxy;
    STextureDesc proxyDesc = desc;
    if (stored && (options & EVDO_MIPMAPS) && isPowerOfTwo(uint32_t(desc.width)) && isPowerOfTwo(desc.height) &&
        task::CCpuTaskHandler::ThreadsCount >= 1) {
        // The longest side of the proxy becomes 8: 1024x512 gives shift 7 and an 8x4 proxy; for
        // 4x4 the shift is -1 and the proxy is 1x1.
        const int shift = int(floorLog2(std::max<uint32_t>(uint32_t(desc.width), desc.height))) - 3;
        proxyDesc.width = shift < 0 ? 1 : std::max(desc.width >> shift, 1);
        proxyDesc.height = shift < 0 ? 1u : std::max(desc.height >> shift, 1u);
        proxy = m_driver->createTexture(name, proxyDesc);
        texture->setProxy(proxy);
    }
    // The last argument matches level0Only in createTextureFromImage: it is set when the file's
    // levels are not used.
    texture->setData(nullptr, true, !use);

    const bool keep = (m_flags & ETMF_KEEP_TEXTURE_DATA) != 0;
    if (m_driver->queryFeature(E_VIDEO_DRIVER_FEATURE(FEATURE_EARLY_UPLOAD)) && (m_flags & ETMF_BIND_ON_CREATE) &&
        !keep) {
        // The early bind is skipped for compressed formats, for textures not flagged level-0-only,
        // and for non-power-of-two sizes unless the driver has the uniform-pitch feature and the
        // layout asks for it.
        const bool skip =
            pf::desc(desc.format).has(EPFF_COMPRESSED) || !(texture->getStateFlags() & ETSF_ONLY_LEVEL0) ||
            ((!isPowerOfTwo(uint32_t(desc.width)) || !isPowerOfTwo(desc.height) || !isPowerOfTwo(desc.depth)) &&
             (!m_driver->queryFeature(E_VIDEO_DRIVER_FEATURE(FEATURE_EARLY_UPLOAD_UNIFORM_PITCH)) ||
              desc.layout != ETL_LINEAR_UNIFORM_PITCH));
        if (!skip) {
            // Commit is off only around this bind; the scoped option puts it back as it was.
            SScopedOption noCommit(*m_driver, EVDO_TEXTURE_COMMIT, false);
            texture->bind(false);
        }
    }

    if (proxy) {
        // When the proxy's data fails to load, null is returned and nothing is registered.
        if (!loader->loadTextureData(file, proxy, proxyDesc, &desc, 3)) {
            logFormatted(ELL_ERROR, "loading %.1000s: failed to load data", nameOf(file));
            return nullptr;
        }
        upload(*proxy);
        // The clone gives the worker its own read position; without a clone the proxy is detached
        // and the full load runs here instead.
        io::IReadFile* clone = file->clone(true);
        if (!clone) {
            texture->setProxy(nullptr);
        } else {
            SImageLoaderTask work{this,
                                  loader,
                                  boost::intrusive_ptr<io::IReadFile>(clone, false),
                                  texture,
                                  desc,
                                  !keep,
                                  (m_flags & ETMF_BIND_ON_CREATE) != 0};
            (new task::CCpuTask(new task::SFunction<SImageLoaderTask>(work), true, task::CCpuTaskHandler::HandlersMask))
                ->push();
            // Returned at once; the task marks the texture loaded when it binds it, or straight
            // away when no graphics handler exists.
            return texture;
        }
    }

    // The foreground path detaches any proxy set above before filling the full texture.
    texture->setProxy(nullptr);
    if (!loader->loadTextureData(file, texture, desc, nullptr, 0xFFFFFFFFu)) {
        logFormatted(ELL_ERROR, "loading %.1000s: failed to load data", nameOf(file));
        return nullptr;
    }
    // Upload before the loaded flag, as the background task also does.
    upload(*texture);
    setLoaded(*texture);
    return texture;
}

// ---- textures from images ----

CTextureManager::TexturePtr CTextureManager::createTextureFromImage(const char* name, const CImagePtr& image,
                                                                    E_TEXTURE_LAYOUT layout)
{
    if (!image || !name) return nullptr;
    const E_PIXEL_FORMAT imageFormat = image->getColorFormat();
    const core::dimension2d<int> size = image->getDimension();
    const unsigned imageLevels = image->getMipMapCount();
    const bool keep = (m_flags & ETMF_KEEP_TEXTURE_DATA) != 0;
    const bool bindOnCreate = (m_flags & ETMF_BIND_ON_CREATE) != 0;

    STextureDesc desc;
    desc.type = ETT_2D;
    desc.format = imageFormat;
    desc.width = size.Width;
    desc.height = unsigned(size.Height);
    desc.depth = 1;
    // Image levels are used only with USE_IMAGE_MIPMAPS; otherwise the driver option alone decides
    // whether the texture has levels.
    const bool use = imageLevels > 0 && (m_flags & ETMF_USE_IMAGE_MIPMAPS);
    desc.hasMipmaps = use || (m_driver->getOptions() & EVDO_MIPMAPS);
    desc.usage = usageFromFlags(EBU_STATIC);
    if (layout == ETL_LINEAR_UNIFORM_PITCH) {
        // Uniform pitch is honoured only for images without levels; every other override is
        // dropped with a warning and the description's default layout stays.
        if (imageLevels == 0) desc.layout = ETL_LINEAR_UNIFORM_PITCH;
        else
            logFormatted(ELL_WARNING,
                         "adding texture %.1000s: ignoring layout override %s (not supported when creating "
                         "textures from images with mipmaps)",
                         name, "Linear Uniform Pitch");
    } else if (layout != ETL_LINEAR) {
        const char* layoutName =
            unsigned(layout) < ETL_COUNT ? core::getStrings<E_TEXTURE_LAYOUT>()[layout] : "unknown";
        logFormatted(ELL_WARNING,
                     "adding texture %.1000s: ignoring layout override %s (not supported when creating textures "
                     "from images)",
                     name, layoutName);
    }

    TexturePtr texture = m_driver->createTexture(name, desc);
    if (!texture) return nullptr;
    const E_PIXEL_FORMAT textureFormat = texture->getPixelFormat();
    // Sides are clamped to at least 1, so pitches and level sizes are never built from zero.
    const unsigned width = unsigned(std::max(texture->getWidth(), 1));
    const unsigned height = unsigned(std::max(texture->getHeight(), 1));
    const unsigned textureLevels = texture->getMipmapCount();
    // The image's chain is used only when its level count equals floorLog2 of the larger side: a
    // 256x64 image needs 8 levels, else only level 0 is filled.
    const bool useChain =
        use && imageLevels == std::max(floorLog2(unsigned(size.Width)), floorLog2(unsigned(size.Height)));
    const bool level0Only = !useChain;

    bool borrowed = false;
    if (!image->getData()) {
        // An image without pixels leaves the texture without client data.
        texture->setData(nullptr, false, level0Only);
    } else if (textureFormat == imageFormat && !keep && bindOnCreate &&
               pf::computePitch(textureFormat, width) == image->getPitch() &&
               (textureLevels == 1 || level0Only || texture->getSizeInBytes() == image->getImageDataSizeInBytes())) {
        // The upload below reads the pixels before the image can go.
        texture->setData(image->getData(), false, level0Only);
        borrowed = true;
    } else {
        // For level 0 alone the size is the first level-table span times the face count; the
        // buffer is at least one byte, owned by the texture, and a failed allocation returns null.
        const unsigned* table = texture->getLevelTable();
        const uint64_t bytes =
            level0Only ? uint64_t(table[1] - table[0]) * texture->getFaceCount() : texture->getSizeInBytes();
        auto* buffer = new (std::nothrow) unsigned char[std::max<uint64_t>(bytes, 1)];
        if (!buffer) return nullptr;
        texture->setData(buffer, true, level0Only);
        // Conversion and repacking each get their own warning; a format change is the one reported
        // when both apply.
        if (textureFormat != imageFormat)
            logFormatted(ELL_WARNING, "adding texture %.1000s: slow path pixel format conversion from %s to %s", name,
                         pf::getName(imageFormat), pf::getName(textureFormat));
        else if (!keep && (pf::computePitch(textureFormat, width) != image->getPitch() ||
                           (textureLevels > 1 && texture->getSizeInBytes() != image->getImageDataSizeInBytes())))
            logFormatted(ELL_WARNING, "adding texture %.1000s: repacking", name);

        const unsigned levels = level0Only ? 1 : textureLevels;
        unsigned w = width, h = height;
        // w and h halve with a floor of 1: 6x3 becomes 3x1, then 1x1; a uniform-pitch layout keeps
        // the level-0 pitch at every level.
        for (unsigned level = 0; level < levels; ++level) {
            void* destination = texture->map(EBMA_CLIENT_WRITE, ETCMF_POSITIVE_X, (unsigned char)level);
            const void* source = level == 0 ? image->getData() : image->getMipMapData(level);
            const unsigned pitch = pf::computePitch(
                textureFormat, texture->getLayout() == ETL_LINEAR_UNIFORM_PITCH ? width : std::max(1u, width >> level));
            const bool converted = destination && source &&
                                   pf::convert(imageFormat, source, 0, textureFormat, destination, pitch, w, h, false);
            if (destination) texture->unmap();
            // A failed map or conversion returns null, with the level already unmapped.
            if (!converted) return nullptr;
            w = std::max(1u, w / 2);
            h = std::max(1u, h / 2);
        }
    }

    // With BIND_ON_CREATE the upload releases the client copy unless KEEP_TEXTURE_DATA is set.
    if (bindOnCreate) texture->bind(!keep);
    // An upload that failed or kept the client copy must not leave the texture pointing into
    // the image, which its owner may free at any time.
    if (borrowed && texture->getData() == image->getData() && !texture->copy())
        texture->setData(nullptr, true, level0Only);
    return texture;
}

}  // namespace pravik::video
