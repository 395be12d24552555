// Decoding ahead: a picture file read on the calling thread and decoded on a thread of its own,
// so that the getTexture of its name, frames later, only makes the texture. The texture is the
// one the ordinary path would make; only the moment of the decode moves. Counted objects stay
// on the owner thread: the worker sees the loader and the file through plain pointers that the
// record holds, says nothing to the logger, and its image is touched again only after the join.
//
// The driver zero-fills a new texture's storage, and the first touch of fresh pages is what
// made large uploads slow. So the owner thread also sets aside a block the size of the storage,
// a second worker touches its pages until the hand-off, which frees it just before the upload:
// the storage lands on pages the process already holds. Large blocks stay in the heap once freed for this.

#include "engine/video/CTextureManager.h"

#include "engine/core/LittleEndian.h"
#include "engine/io/CMemoryReadFile.h"
#include "engine/memory/HeapSettings.h"
#include "engine/io/IFileSystem.h"
#include "engine/io/IReadFile.h"
#include "engine/os/Printer.h"
#include "engine/video/ITexture.h"
#include "engine/video/image/IImageLoader.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <system_error>

namespace pravik::video {

namespace {

constexpr size_t kLargestWarmBlock = memory::kLargestDecodeAheadBlock;

// The bytes of the storage a PNG's texture takes (four a pixel, with room for the driver's
// alignment), from its header; 0 for anything else or a size past the largest block.
size_t storageOfPng(const unsigned char* bytes, size_t size)
{
    static const unsigned char kHead[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    if (size < 24 || !std::equal(std::begin(kHead), std::end(kHead), bytes)) return 0;
    auto be32 = [](const unsigned char* p) {
        return uint64_t(p[0]) << 24 | uint64_t(p[1]) << 16 | uint64_t(p[2]) << 8 | p[3];
    };
    // Each side is bounded first, so the product cannot wrap round to a small block.
    const uint64_t w = be32(bytes + 16), h = be32(bytes + 20);
    if (w == 0 || h == 0 || w > kLargestWarmBlock || h > kLargestWarmBlock) return 0;
    const uint64_t storage = w * h * 4 + 65536;
    return storage <= kLargestWarmBlock ? size_t(storage) : 0;
}

void touchPages(void* block, size_t size, const std::atomic<bool>& stop)
{
    static const size_t page = size_t(std::max(sysconf(_SC_PAGESIZE), 4096L));
    auto* p = static_cast<volatile unsigned char*>(block);
    for (size_t i = 0; i < size && !stop.load(std::memory_order_relaxed); i += page) p[i] = 0;
}

}  // namespace

struct CTextureManager::SDecodeAhead {
    core::stringc key;               // the registry key getTexture will ask for
    core::stringc sourceName;        // the opened file's name, as the ordinary path records it
    IImageLoader* loader = nullptr;  // grabbed
    io::IReadFile* file = nullptr;   // the bytes in memory; ours
    CImagePtr image;                 // the worker's result; null when the decode failed
    void* warm = nullptr;            // set aside for the texture's storage; ours
    size_t warmSize = 0;
    std::atomic<bool> stopTouching{false};
    std::atomic<bool> decoded{false};  // the worker is done: a join no longer waits
    std::thread worker, toucher;

    // Waits for the decode; the touching stops where it has got to by then.
    void join()
    {
        if (worker.joinable()) worker.join();
        stopTouching = true;
        if (toucher.joinable()) toucher.join();
    }

    ~SDecodeAhead()
    {
        join();
        std::free(warm);
        image = nullptr;
        if (file) file->drop();
        if (loader) loader->drop();
    }
};

bool CTextureManager::decodeAhead(const char* fileName)
{
    if (!fileName || !m_fileSystem) return false;
    const core::stringc key = getHashName(fileName);
    if (m_registry.getId(key.c_str()) != Registry::InvalidId ||
        std::any_of(m_ahead.begin(), m_ahead.end(), [&](const SDecodeAhead* a) { return a->key == key; }))
        return false;
    io::IReadFile* file = m_fileSystem->createAndOpenFile(fileName);
    if (!file) return false;
    // Only files one loader call turns into an image: a texture inside a ZIP, or one its
    // loader fills itself, loads the ordinary way.
    const boost::intrusive_ptr<IImageLoader> loader = getImageLoader(file);
    unsigned char head[4] = {};
    const bool zipped = file->read(head, 4) == 4 && core::le32(head) == 0x04034b50;
    const int32_t size = file->seek(0) ? file->getSize() : -1;
    char* bytes = !loader || loader->hasTextureLoadInterface() || zipped || size <= 0
                      ? nullptr
                      : static_cast<char*>(std::malloc(size_t(size)));
    if (!bytes || file->read(bytes, uint32_t(size)) != size) {
        std::free(bytes);
        file->drop();
        return false;
    }
    auto* ahead = new SDecodeAhead;
    ahead->key = key;
    ahead->sourceName = file->getFileName() ? file->getFileName() : fileName;
    file->drop();
    ahead->file = new io::CMemoryReadFile(bytes, size, ahead->sourceName.c_str(), true);
    ahead->loader = loader.get();
    ahead->loader->grab();
    ahead->warmSize = storageOfPng(reinterpret_cast<const unsigned char*>(bytes), size_t(size));
    if (ahead->warmSize) ahead->warm = std::malloc(ahead->warmSize);
    try {
        ahead->worker = std::thread([ahead] {
            // The logger is the owner's; a failed decode is decoded again there, and reported.
            os::Printer::silenceThisThread();
            ahead->image = ahead->loader->loadImage(ahead->file);
            ahead->decoded.store(true, std::memory_order_release);
        });
    } catch (const std::system_error&) {
        delete ahead;  // no thread to be had: the file decodes the ordinary way
        return false;
    }
    if (ahead->warm) {
        try {
            ahead->toucher = std::thread([ahead] { touchPages(ahead->warm, ahead->warmSize, ahead->stopTouching); });
        } catch (const std::system_error&) {  // the upload then touches its own pages
        }
    }
    m_ahead.push_back(ahead);
    return true;
}

bool CTextureManager::isDecodingAhead(const char* fileName) const
{
    if (!fileName || m_ahead.empty()) return false;
    const core::stringc key = getHashName(fileName);
    return std::any_of(m_ahead.begin(), m_ahead.end(), [&](const SDecodeAhead* a) {
        return a->key == key && !a->decoded.load(std::memory_order_acquire);
    });
}

CTextureManager::TexturePtr CTextureManager::takeDecodedAhead(const core::stringc& key)
{
    const auto found =
        std::find_if(m_ahead.begin(), m_ahead.end(), [&](const SDecodeAhead* a) { return a->key == key; });
    if (found == m_ahead.end()) return nullptr;
    SDecodeAhead* ahead = *found;
    m_ahead.erase(found);
    ahead->join();
    std::free(ahead->warm);  // the storage made below takes its pages
    ahead->warm = nullptr;
    const CImagePtr image = ahead->image;
    const core::stringc sourceName = ahead->sourceName;
    delete ahead;
    // A failed decode leaves the file to the ordinary path, which reports it.
    TexturePtr texture = image ? createTextureFromImage(key.c_str(), image, ETL_LINEAR) : nullptr;
    if (!texture) return nullptr;
    texture->setStateFlags(texture->getStateFlags() | ETSF_LOADED);
    os::Printer::log("Loaded texture", sourceName.c_str(), ELL_INFORMATION);
    addTexture(texture, image->getColorFormat(), sourceName.c_str());
    return texture;
}

void CTextureManager::dropDecodedAhead()
{
    for (SDecodeAhead* ahead : m_ahead) delete ahead;
    m_ahead.clear();
}

}  // namespace pravik::video
