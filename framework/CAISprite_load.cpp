// Sprite loading: the ".bsprite" parser with its checks, the folder chosen by resolution mode,
// and the images that become textures.
//
// Module payloads by type byte (with flag 0x10 / without):
//   0x00 image  [u8 image if 0x4] [x, y: s16 if 0x20, else u8 if 0x2, else 0] [w, h: s16 / u8]
//   0xFF kind 1 skip 8 / 6      0xFE rect   u32 colour, u16 w, u16 h / skip 6
//   0xFD marker u16 w, u16 h / skip 2       0xFC kind 3, 0xFB kind 4 skip 12 / 10
//   0xFA, 0xF9 arcs u32 colour + four s16 (both)     0xF8 line u32 colour, u16 w, u16 h / skip 6
//   0xF7 gradient u32, u32, u8 direction, u16 w, u16 h / skip 11
//   any other byte: no payload, an image module of zeros

#include "framework/CAISprite.h"
#include "framework/DataFileReport.h"

#include "engine/io/IFileSystem.h"
#include "engine/io/IReadFile.h"
#include "engine/os/Printer.h"
#include "engine/video/CTextureManager.h"
#include "engine/video/ITexture.h"
#include "engine/video/IVideoDriver.h"
#include "framework/AppPlaybook.h"
#include "framework/CByteReader.h"
#include "framework/GameInterface.h"
#include "framework/ResourceContext.h"
#include "framework/ScreenGeometry.h"
#include "framework/ViDuz.h"

#include <cstdio>
#include <cstring>
#include <string>

using namespace pravik;

boost::intrusive_ptr<video::CImage> CAISprite::g_pImage;
// Shared by every sprite. It is set by the first load of an image whose name starts with
// "bricks_all" while it is still empty, and kept as an R4G4B4A4 copy. The software paint path
// reads its pixels.
int CAISprite::g_bImageScaled = 0;
// The last texture handed to painting. The destructor resets it when it names one of the sprite's
// own textures, so it never names a released one.
video::ITexture* CAISprite::m_pCurrentTexture = nullptr;

// One RGBA row per palette index. Painters clamp the index into range, copy only the first three
// bytes and keep their own alpha.
const uint8_t ColorsDefinedForFont[COLOR_COUNT][4] = {
    {255, 0, 0, 255}, {0, 255, 0, 255},   {0, 102, 155, 255},   {0, 0, 255, 255}, {255, 255, 255, 255},
    {0, 0, 0, 255},   {255, 255, 0, 255}, {245, 236, 137, 255}, {0, 82, 71, 255}, {230, 60, 180, 255}};

// findImage tries these in this order and stops at the first file found, so a ".png" hides a
// ".bmp" or ".tga" of the same name.
static const char* const PICTURE_TYPE[] = {".png", ".bmp", ".tga"};

CAISprite::CAISprite() : pravik::IReferenceCounted(1) {}

// Loads at once through the data-id lookup. A failure is not reported to the caller.
CAISprite::CAISprite(int dataId, const char* folder) : pravik::IReferenceCounted(1) { LoadSprite(dataId, folder); }

static video::CTextureManager* textureManager()
{
    // With no driver there is no manager, and callers then skip all texture work.
    video::IVideoDriver* driver = GetResourceContext().driver;
    return driver ? driver->getTextureManager() : nullptr;
}

CAISprite::~CAISprite()
{
    // A decode left running is taken, so its image does not outlive the sprite.
    makePendingTextures();
    // A null manager still lets each texture reference go; there is just no registry to remove it
    // from.
    video::CTextureManager* manager = textureManager();
    for (TexturePtr& t : m_textures) {
        video::ITexture* raw = t.get();
        if (!raw)
            continue;
        if (m_pCurrentTexture == raw)
            m_pCurrentTexture = nullptr;
        // Out of the registry, so a later load reads the file again; a texture another
        // sprite still holds stays.
        raw->grab();
        // The extra reference taken just above keeps raw alive while our pointer lets go and the
        // manager removes it. The drop afterwards gives that reference up.
        t.reset();
        if (manager)
            manager->removeTexture(raw);
        raw->drop();
    }
    // The character map is deleted only when this sprite owns it.
    if (m_ownsCharMap)
        delete[] m_charMap;
}

// Empties every parsed table and count. It leaves textures, pending images, m_fmoduleSize and
// m_aframeSize as they are.
void CAISprite::clear()
{
    m_moduleCount = m_frameCount = m_fmoduleCount = m_aframeCount = m_animCount = 0;
    m_moduleX.clear();
    m_moduleY.clear();
    m_moduleW.clear();
    m_moduleH.clear();
    m_moduleImage.clear();
    m_moduleKind.clear();
    m_moduleColor.clear();
    m_moduleColor2.clear();
    m_moduleDirection.clear();
    m_moduleArc.clear();
    m_frameFmCount.clear();
    m_frameFirst.clear();
    m_frameRects.clear();
    m_frameRects2.clear();
    m_markerStart.clear();
    m_fmodules.clear();
    m_markerRects.clear();
    m_aframes.clear();
    m_animFrameCount.clear();
    m_animFirst.clear();
    m_flags = m_extFlags = 0;
    m_recordAdvance.clear();
    m_fontSpacing = 0;
}

// --- parsing ---------------------------------------------------------------------------------

static void readRects(CByteReader& in, std::vector<int16_t>& out, int n, bool wide)
{
    // Sizes and zeroes the table first, four values per rectangle. Each value is read as s16 when
    // wide, else as an unsigned byte widened, so narrow rectangles hold 0 to 255.
    out.assign(size_t(n) * 4, 0);
    for (int16_t& v : out)
        v = wide ? in.s16() : int16_t(in.u8());
}

// Why the last sprite refused was refused, for the line that names its file.
static std::string s_refusal;

// Parses the buffer in one pass: version, flags, and the extension word for V4 only. Then come
// modules, frames and animations, each read only when its flag bit is set. Every cross-table index
// and the nesting of frames are checked next. Any failure logs with `what`, stores the reason in
// s_refusal, clears everything and returns false.
bool CAISprite::Load(const unsigned char* data, size_t size, const char* what)
{
    // Clearing first means a reload starts empty, and a refused version leaves no tables behind.
    clear();
    CByteReader in(data, size);
    const int16_t version = in.s16();
    // failed() also covers a buffer too short for the version itself.
    if (in.failed() || (version != BSPRITE_V3 && version != BSPRITE_V4 && version != BSPRITE_V5)) {
        os::Printer::logf(ELL_WARNING, "%s: not a sprite file (version 0x%04X)", what, uint16_t(version));
        char text[64];
        std::snprintf(text, sizeof text, "not a sprite file (version 0x%04X)", uint16_t(version));
        s_refusal = text;
        return false;
    }
    const uint32_t flags = in.u32();
    // Only V4 carries extension flags. V3 and V5 read 0 here, so their frame-module records never
    // get the six extension bytes.
    const uint32_t ext = version == BSPRITE_V4 ? in.u32() : 0;
    const bool big = flags & BS_MODULES_BIG;
    const char* why = nullptr;

    // The count is a u16. Every table is sized before reading, so modules after an early stop stay
    // zero. The colour2, direction and arc tables are made only when a module needs them.
    if (!in.failed() && (flags & BS_MODULES)) {
        const int n = in.u16();
        m_moduleCount = n;
        m_moduleX.assign(n, 0);
        m_moduleY.assign(n, 0);
        m_moduleW.assign(n, 0);
        m_moduleH.assign(n, 0);
        m_moduleImage.assign(n, 0);
        m_moduleKind.assign(n, 0);
        m_moduleColor.assign(n, 0);
        // The loop stops at the first failed read. That failure is reported once, after all
        // sections.
        for (int i = 0; i < n && !in.failed(); ++i) {
            const uint8_t type = in.u8();
            switch (type) {
            // Example: with BS_MODULE_XY8 and no other module flags, the payload is four bytes (u8
            // x, y, w, h). BS_MODULE_IMAGE adds a leading image byte.
            case 0x00:
                if (flags & BS_MODULE_IMAGE)
                    m_moduleImage[i] = in.u8();
                if (flags & BS_MODULE_XY16) {
                    m_moduleX[i] = in.s16();
                    m_moduleY[i] = in.s16();
                } else if (flags & BS_MODULE_XY8) {
                    m_moduleX[i] = in.u8();
                    m_moduleY[i] = in.u8();
                }
                if (big) {
                    m_moduleW[i] = in.s16();
                    m_moduleH[i] = in.s16();
                } else {
                    m_moduleW[i] = in.u8();
                    m_moduleH[i] = in.u8();
                }
                break;
            // Kinds 1, 3 and 4 keep no fields; their payload is only stepped over.
            case 0xFF:
                m_moduleKind[i] = 1;
                in.skip(big ? 8 : 6);
                break;
            case 0xFC:
                m_moduleKind[i] = 3;
                in.skip(big ? 12 : 10);
                break;
            case 0xFB:
                m_moduleKind[i] = 4;
                in.skip(big ? 12 : 10);
                break;
            // Without the big flag, rectangles and lines keep colour, width and height at zero.
            case 0xFE:
            case 0xF8:
                m_moduleKind[i] = type == 0xFE ? MODULE_RECT : MODULE_LINE;
                if (big) {
                    m_moduleColor[i] = in.u32();
                    // A u16 above 32767 becomes negative in the s16 table.
                    m_moduleW[i] = int16_t(in.u16());
                    m_moduleH[i] = int16_t(in.u16());
                } else {
                    in.skip(6);
                }
                break;
            case 0xFD:
                m_moduleKind[i] = MODULE_MARKER;
                if (big) {
                    m_moduleW[i] = int16_t(in.u16());
                    m_moduleH[i] = int16_t(in.u16());
                } else {
                    in.skip(2);
                }
                break;
            case 0xFA:
            case 0xF9:
                m_moduleKind[i] = type == 0xFA ? MODULE_ARC6 : MODULE_ARC7;
                // The arc table is created at the first arc, with four values for every module, so
                // index i * 4 holds for any i. Arcs read the same in both widths.
                if (m_moduleArc.empty())
                    m_moduleArc.assign(size_t(n) * 4, 0);
                m_moduleColor[i] = in.u32();
                for (int k = 0; k < 4; ++k)
                    m_moduleArc[size_t(i) * 4 + k] = in.s16();
                break;
            case 0xF7:
                m_moduleKind[i] = MODULE_GRADIENT;
                if (big) {
                    // Both tables are made once, sized for all n modules.
                    if (m_moduleColor2.empty()) {
                        m_moduleColor2.assign(n, 0);
                        m_moduleDirection.assign(n, 0);
                    }
                    m_moduleColor[i] = in.u32();
                    m_moduleColor2[i] = in.u32();
                    m_moduleDirection[i] = in.u8();
                    m_moduleW[i] = int16_t(in.u16());
                    m_moduleH[i] = int16_t(in.u16());
                } else {
                    in.skip(11);
                }
                break;
            default: break;  // an image module of zeros
            }
        }
    }

    if (!in.failed() && (flags & BS_FRAMES)) {
        // The record size is 4 or 6 bytes, plus 6 with the extension: 4, 6, 10 or 12. Painting
        // dispatches on exactly these sizes.
        m_fmoduleSize = (flags & BS_FM_OFF16) ? 6 : 4;
        if (ext & BS_EXT_FMODULE)
            m_fmoduleSize += 6;
        m_fmoduleCount = in.u16();
        // Records are kept as raw bytes and decoded on demand by FModule.
        if (const uint8_t* block = in.take(size_t(m_fmoduleCount) * m_fmoduleSize))
            m_fmodules.assign(block, block + size_t(m_fmoduleCount) * m_fmoduleSize);
        // The marker count is read first, then that many rectangles, as wide as the frame-module
        // offsets.
        if (flags & BS_MARKERS)
            readRects(in, m_markerRects, in.u16(), flags & BS_FM_OFF16);
        m_frameCount = in.u16();
        m_frameFmCount.assign(m_frameCount, 0);
        m_frameFirst.assign(m_frameCount, 0);
        // One entry more than frames, holding running totals, so frame f's markers are [start[f],
        // start[f + 1]). Example: marker counts 2, 0, 3 give 0, 2, 2, 5. Each total is kept as a
        // u16.
        m_markerStart.assign(size_t(m_frameCount) + 1, 0);
        for (int f = 0; f < m_frameCount && !in.failed(); ++f) {
            // Frame-module counts are bytes unless BS_FM_COUNT16 is set.
            m_frameFmCount[f] = (flags & BS_FM_COUNT16) ? in.u16() : in.u8();
            m_frameFirst[f] = in.u16();
            const int markers = (flags & BS_MARKERS) ? in.u8() : 0;
            m_markerStart[f + 1] = uint16_t(m_markerStart[f] + markers);
        }
        // Rectangle tables are read only when frames exist.
        if (m_frameCount > 0) {
            if (!(flags & BS_NO_FRAME_RECTS))
                readRects(in, m_frameRects, m_frameCount, flags & BS_FM_OFF16);
            if (flags & BS_FRAME_RECTS2)
                readRects(in, m_frameRects2, m_frameCount, flags & BS_FM_OFF16);
        }
    }

    if (!in.failed() && (flags & BS_ANIMS)) {
        // The record holds a frame byte, a time byte, dx and dy (s8 each, or s16 each with
        // BS_AF_OFF16), and a flags byte. AFrame decodes that layout.
        m_aframeSize = (flags & BS_AF_OFF16) ? 7 : 5;
        m_aframeCount = in.u16();
        if (const uint8_t* block = in.take(size_t(m_aframeCount) * m_aframeSize))
            m_aframes.assign(block, block + size_t(m_aframeCount) * m_aframeSize);
        m_animCount = in.u16();
        m_animFrameCount.assign(m_animCount, 0);
        m_animFirst.assign(m_animCount, 0);
        for (int a = 0; a < m_animCount && !in.failed(); ++a) {
            // The count is one byte, so an animation holds at most 255 frames.
            m_animFrameCount[a] = in.u8();
            m_animFirst[a] = in.u16();
        }
    }

    m_flags = flags;
    m_extFlags = ext;
    // One check covers every read above, including any section that ran short.
    if (in.failed())
        why = "a section runs past the end of the file";

    // Every index a painter follows must land in its table.
    for (int k = 0; !why && k < m_fmoduleCount; ++k) {
        // A nested frame-module indexes frames; any other indexes modules.
        const SFModule fm = FModule(k);
        if (fm.flags & FM_NESTED ? fm.index >= m_frameCount : fm.index >= m_moduleCount)
            why = "a frame-module names a module or frame past its table";
    }
    for (int f = 0; !why && f < m_frameCount; ++f)
        if (int(m_frameFirst[f]) + m_frameFmCount[f] > m_fmoduleCount)
            why = "a frame's frame-modules run past their table";
    for (int k = 0; !why && k < m_aframeCount; ++k)
        if (AFrame(k).frame >= m_frameCount)
            why = "an animation frame names a frame past its table";
    for (int a = 0; !why && a < m_animCount; ++a)
        if (int(m_animFirst[a]) + m_animFrameCount[a] > m_aframeCount)
            why = "an animation's frames run past their table";
    if (!why) {
        // Nested frames must not contain themselves: depth-first with colours.
        std::vector<uint8_t> mark(m_frameCount, 0);  // 0 new, 1 open, 2 done
        // Each entry pairs a frame with the position of its next frame-module to look at.
        std::vector<std::pair<int, int>> stack;
        for (int root = 0; !why && root < m_frameCount; ++root) {
            // A frame finished under an earlier root is not walked again.
            if (mark[root])
                continue;
            stack.push_back({root, 0});
            mark[root] = 1;
            while (!stack.empty() && !why) {
                // The reference is bound anew on each pass, since a push can move the vector's
                // storage.
                auto& [f, i] = stack.back();
                if (i >= m_frameFmCount[f]) {
                    mark[f] = 2;
                    stack.pop_back();
                    continue;
                }
                // The position is advanced before descending, so the parent resumes at its next
                // frame-module.
                const SFModule fm = FModule(m_frameFirst[f] + i++);
                if (!(fm.flags & FM_NESTED))
                    continue;
                // Reaching a frame still open on the current path is a cycle, e.g. frame 2 nests 5
                // which nests 2. Reaching one marked done is sharing, which is allowed.
                if (mark[fm.index] == 1)
                    why = "nested frames form a cycle";
                else if (mark[fm.index] == 0) {
                    mark[fm.index] = 1;
                    stack.push_back({fm.index, 0});
                }
            }
        }
    }
    if (why) {
        os::Printer::logf(ELL_WARNING, "%s: sprite refused: %s", what, why);
        s_refusal = std::string("sprite refused: ") + why;
        // A refused sprite keeps no tables, so every paint call finds zero counts and returns.
        clear();
        return false;
    }
    return true;
}

CAISprite::SAFrame CAISprite::AFrame(int k) const
{
    // An index out of range gives an all-zero record.
    SAFrame r{0, 0, 0, 0, 0};
    if (k < 0 || k >= m_aframeCount)
        return r;
    const uint8_t* p = &m_aframes[size_t(k) * m_aframeSize];
    r.time = p[1];
    if (m_aframeSize == 7) {
        // Sixteen-bit offsets are assembled little-endian from two bytes.
        r.dx = int16_t(p[2] | p[3] << 8);
        r.dy = int16_t(p[4] | p[5] << 8);
        r.flags = p[6];
    } else {
        // Narrow offsets are signed bytes, so they run from -128 to 127.
        r.dx = int8_t(p[2]);
        r.dy = int8_t(p[3]);
        r.flags = p[4];
    }
    // The frame index has ten bits: the two top flag bits become bits 8 and 9. Example: p[0] = 5
    // with flags 0x40 gives 5 | 0x100 = 261.
    r.frame = p[0] | (r.flags & 0xC0) << 2;
    return r;
}

// --- folders and images ----------------------------------------------------------------------

static bool isOneOf(const char* s, std::initializer_list<const char*> set)
{
    // A null string matches nothing.
    for (const char* e : set)
        if (s && std::strcmp(s, e) == 0)
            return true;
    return false;
}

int CAISprite::IsCurrentSpriteUseMoreColorImage(const char*, const char*, const char* folder)
{
    return isOneOf(folder, {"7", "8", "9", "11", "15"});
}

int CAISprite::IsCurrentSpriteUseBigImageToScaleSmallImage(const char*, const char*, const char* folder)
{
    return isOneOf(folder, {"7", "11", "2", "8", "4"});
}

// Returns 1 for folder "8", or folder "15" with images exactly "Bricks_Menu". Returns 2 for
// folders "4", "2", "11", or "15" with "map_icons", and 0 otherwise. The whole list string is
// compared, so a ';' list never matches.
int CAISprite::IsCurrentSpriteUseBigImageToScaleSmallImage_3GS(const char*, const char* images, const char* folder)
{
    const bool f15 = isOneOf(folder, {"15"});
    if (isOneOf(folder, {"8"}) || (f15 && isOneOf(images, {"Bricks_Menu"})))
        return 1;
    if (isOneOf(folder, {"4", "2", "11"}) || (f15 && isOneOf(images, {"map_icons"})))
        return 2;
    return 0;
}

// In mode 0, half-texel is on: big-image folders keep their name and scale down, others get "_S"
// (folder "3" gives "3_S"). In mode 3, result 1 keeps the name with half and down, result 2 adds
// "_S" with half only. In mode 2, more-colour folders get "_P". Any other mode leaves the folder
// as is. The output is truncated to outSize.
void CAISprite::ChooseFolder(int mode, const char* images, const char* folder, char* out, size_t outSize,
                             int* halfTexel, int* scaleDown)
{
    int half = 0, down = 0;
    const char* suffix = "";
    if (mode == 0) {
        half = 1;
        down = IsCurrentSpriteUseBigImageToScaleSmallImage(nullptr, images, folder);
        suffix = down ? "" : "_S";
    } else if (mode == 3) {
        const int r = IsCurrentSpriteUseBigImageToScaleSmallImage_3GS(nullptr, images, folder);
        half = r == 1 || r == 2;
        down = r == 1;
        suffix = r == 2 ? "_S" : "";
    } else if (mode == 2) {
        suffix = IsCurrentSpriteUseMoreColorImage(nullptr, images, folder) ? "_P" : "";
    }
    std::snprintf(out, outSize, "%s%s", folder, suffix);
    if (halfTexel)
        *halfTexel = half;
    if (scaleDown)
        *scaleDown = down;
}

void CAISprite::LoadSprite(int dataId, const char* folder)
{
    LoadSprite(ViDuz::GetResourceNameFromDataID(dataId), ViDuz::GetTextureNameFromDataID(dataId), folder);
}

// The third argument is ignored.
void CAISprite::Load(const char* folder, int dataId, int) { LoadSprite(dataId, folder); }

// "<F>/<image><ext>" for the first extension whose file opens, or "". A file the file system
// knows is taken without opening it; only a name it does not know (one inside an archive named
// by the path) is opened.
static std::string findImage(const char* F, const std::string& image)
{
    // Without a file system, no image is found.
    io::IFileSystem* fs = GetResourceContext().fileSystem;
    if (!fs)
        return {};
    for (const char* ext : PICTURE_TYPE) {
        const std::string path = std::string(F) + "/" + image + ext;
        if (fs->existFile(path.c_str()))
            return path;
        if (io::IReadFile* file = fs->createAndOpenFile(path.c_str())) {
            // The opened file only proves the path; it is released at once.
            file->drop();
            return path;
        }
    }
    return {};
}

// How every sprite picture is sampled: texel for texel, never past its edges.
static void nearestClamped(video::ITexture& t)
{
    t.setMinFilter(video::ETFT_NEAREST);
    t.setMagFilter(video::ETFT_NEAREST);
    t.setWrapS(video::ETC_CLAMP);
    t.setWrapT(video::ETC_CLAMP);
}

static std::vector<std::string> splitImageNames(const char* images)
{
    // There is always at least one name: "" gives one empty name, and "a;;b" gives three with an
    // empty middle one.
    std::vector<std::string> names(1);
    for (const char* c = images; *c; ++c) {
        if (*c == ';')
            names.emplace_back();
        else
            names.back().push_back(*c);
    }
    // Names past the 255th are dropped.
    if (names.size() > 255)
        names.resize(255);
    return names;
}

void CAISprite::LoadSprite(const char* name, const char* images, const char* folder)
{
    if (!name || !images || !folder)
        return;
    char F[64];
    // Sets m_halfTexel and m_scaleDownImages, which loadImages and painting read later.
    ChooseFolder(ScreenGeometry_Mode(), images, folder, F, sizeof F, &m_halfTexel, &m_scaleDownImages);
    char path[256];
    // A path that would be truncated abandons the load.
    if (std::snprintf(path, sizeof path, "%s/%s.bsprite", F, name) >= int(sizeof path))
        return;
    std::vector<uint8_t> bytes;
    if (!ViDuz::ReadWholeFile(path, bytes)) {
        io::IFileSystem* fs = GetResourceContext().fileSystem;
        // An absent file returns silently; only one that exists but cannot be read is reported.
        if (fs && fs->existFile(path))
            ReportDataFile(path, "cannot be read");
        return;
    }
    // A refused sprite still goes on to load its images.
    if (!Load(bytes.data(), bytes.size(), path))
        ReportDataFile(path, s_refusal);
    loadImages(images, folder, F, sizeof F);
    m_vertices.Create(GetResourceContext().driver);
}

// Halves an image with truncation: 4-bit formats by 2x2 box average per field, 32-bit formats
// by taking the top-left pixel of each block (converted to A8R8G8B8).
static video::ITexture* halfTexture(video::CTextureManager& manager, const std::string& path,
                                    const video::CImagePtr& image)
{
    using namespace video;
    const auto size = image->getDimension();
    // Odd sizes lose their last column or row: 5 by 3 becomes 2 by 1.
    const int w = size.Width / 2, h = size.Height / 2;
    const E_PIXEL_FORMAT src = image->getColorFormat();
    const bool four = src == EPF_A4R4G4B4 || src == EPF_R4G4B4A4;
    const bool eight = src == EPF_A8R8G8B8 || src == EPF_R8G8B8A8;
    // Formats other than the four handled give no texture, and that image slot stays null.
    if (!four && !eight)
        return nullptr;
    const E_PIXEL_FORMAT dst = four ? EPF_R4G4B4A4 : EPF_A8R8G8B8;
    // The half-size texture is named by the source image's path.
    CTextureManager::TexturePtr tex = manager.addTexture(core::dimension2d<int>(w, h), path.c_str(), dst, false);
    if (!tex)
        return nullptr;
    auto* out = static_cast<uint8_t*>(tex->lock());
    const auto* in = static_cast<const uint8_t*>(image->getData());
    const unsigned pitch = image->getPitch();
    if (out && in) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                if (four) {
                    auto at = [&](int sx, int sy) {
                        // Two bytes per pixel, low byte first.
                        const uint8_t* p = in + size_t(sy) * pitch + size_t(sx) * 2;
                        return unsigned(p[0] | p[1] << 8);
                    };
                    const unsigned a = at(2 * x, 2 * y), b = at(2 * x + 1, 2 * y), c = at(2 * x, 2 * y + 1),
                                   d = at(2 * x + 1, 2 * y + 1);
                    unsigned v = 0;
                    for (int s = 0; s < 16; s += 4) {
                        // Each 4-bit field is the truncated mean of its four pixels: 15, 15, 15,
                        // 14 sum to 59, and 59 >> 2 gives 14.
                        const unsigned sum = (a >> s & 15) + (b >> s & 15) + (c >> s & 15) + (d >> s & 15);
                        v |= (sum >> 2) << s;
                    }
                    // A4R4G4B4 and R4G4B4A4 differ by where alpha sits: rotate it to the bottom.
                    if (src == EPF_A4R4G4B4)
                        v = ((v << 4) | (v >> 12)) & 0xFFFF;
                    // Output rows are written w pixels apart.
                    out[(size_t(y) * w + x) * 2] = uint8_t(v);
                    out[(size_t(y) * w + x) * 2 + 1] = uint8_t(v >> 8);
                } else {
                    // Thirty-two-bit images take the top-left pixel of each 2 by 2 block, with no
                    // averaging.
                    const uint8_t* p = in + size_t(2 * y) * pitch + size_t(2 * x) * 4;
                    uint8_t* q = out + (size_t(y) * w + x) * 4;
                    if (src == EPF_R8G8B8A8) {  // memory R,G,B,A -> A,R,G,B
                        q[0] = p[3];
                        q[1] = p[0];
                        q[2] = p[1];
                        q[3] = p[2];
                    } else {
                        // A8R8G8B8 is copied unchanged.
                        std::memcpy(q, p, 4);
                    }
                }
            }
    }
    tex->unlock();
    return tex.get();
}

void CAISprite::loadImages(const char* images, const char* folder, char* F, size_t Fsize)
{
    const std::vector<std::string> names = splitImageNames(images);
    // The count includes empty names and names with no file.
    m_imageCount = int(names.size());
    makePendingTextures();  // a load over a load: the earlier pictures go as they would have
    // One slot per name, null until filled; a name with no file keeps its null.
    m_textures.assign(names.size(), nullptr);
    video::CTextureManager* manager = textureManager();
    // With no manager, every slot stays null.
    if (!manager)
        return;
    for (size_t i = 0; i < names.size(); ++i) {
        std::string path = findImage(F, names[i]);
        if (path.empty())
            continue;
        // A "bricks_all" image is chosen only while the shared image is empty. F is rewritten here
        // and stays rewritten for the names after it.
        if (names[i].compare(0, 10, "bricks_all") == 0 && !g_pImage) {
            const int mode = ScreenGeometry_Mode();
            const int rt = GameInterface().RenderTargetHeight();
            // Small when the mode is 0, or the render target is between 1 and 799 pixels high.
            const bool small = mode == 0 || (rt > 0 && rt < 800);
            if (small)
                std::snprintf(F, Fsize, "%s_S", folder);
            else if (mode == 2 && IsCurrentSpriteUseMoreColorImage(nullptr, images, folder))
                std::snprintf(F, Fsize, "%s_P", folder);
            else
                std::snprintf(F, Fsize, "%s", folder);
            path = findImage(F, names[i]);
            if (path.empty())
                continue;
            // If decoding fails, the shared image stays empty and a later brick name tries again.
            // The scaled flag is set either way.
            if (video::CImagePtr image = manager->createImageFromFile(path.c_str()))
                g_pImage = manager->createImage(video::EPF_R4G4B4A4, image);
            g_bImageScaled = small;
        }
        // A texture is deferred only without scale-down, when not told to wait, and while the
        // manager is decoding that path ahead. The sprite joins s_pendingSprites once, at its
        // first deferral, and the slot stays null until made.
        if (!m_scaleDownImages && !WaitsForDecodes() && manager->isDecodingAhead(path.c_str())) {
            if (m_pendingImages.empty())
                s_pendingSprites.push_back(this);
            m_pendingImages.emplace_back(i, std::move(path));
            continue;
        }
        if (!m_scaleDownImages) {
            m_textures[i] = manager->getTexture(path.c_str());
        } else {
            video::CImagePtr image = manager->createImageFromFile(path.c_str());
            if (!image)
                continue;
            const auto size = image->getDimension();
            // Images no larger than 7 by 7 are kept whole. Scale-down is then turned off for the
            // rest of this sprite, later names included.
            if (size.Width <= 7 && size.Height <= 7) {
                image = nullptr;
                m_textures[i] = manager->getTexture(path.c_str());
                m_scaleDownImages = 0;
            } else {
                m_textures[i] = halfTexture(*manager, path, image);
            }
        }
        // Every texture obtained here, halved or not, is sampled nearest and clamped.
        if (video::ITexture* t = m_textures[i].get())
            nearestClamped(*t);
    }
}

std::vector<CAISprite*> CAISprite::s_pendingSprites;
// -1 means not decided yet; WaitsForDecodes settles it on first use.
int CAISprite::s_waitForDecodes = -1;

void CAISprite::WaitForDecodes(bool wait) { s_waitForDecodes = wait ? 1 : 0; }

bool CAISprite::WaitsForDecodes()
{
    // Decided once from IsScriptedRun, unless WaitForDecodes has already set it.
    if (s_waitForDecodes < 0)
        s_waitForDecodes = IsScriptedRun() ? 1 : 0;
    return s_waitForDecodes == 1;
}

void CAISprite::makePendingTexture(size_t pending)
{
    // An index past the list does nothing.
    if (pending >= m_pendingImages.size())
        return;
    // The entry is moved out before erase destroys it.
    const auto [image, path] = std::move(m_pendingImages[pending]);
    m_pendingImages.erase(m_pendingImages.begin() + std::ptrdiff_t(pending));
    // When the last pending image goes, the sprite leaves the shared list.
    if (m_pendingImages.empty())
        forgetPendingImages();
    video::CTextureManager* manager = textureManager();
    // An index past the texture slots is dropped with no texture made.
    if (!manager || image >= m_textures.size())
        return;
    m_textures[image] = manager->getTexture(path.c_str());
    if (video::ITexture* t = m_textures[image].get())
        nearestClamped(*t);
}

void CAISprite::makePendingTextures()
{
    // Always takes the front entry, since each call removes the one it makes.
    while (!m_pendingImages.empty())
        makePendingTexture(0);
}

void CAISprite::forgetPendingImages()
{
    m_pendingImages.clear();
    // Removes every entry for this sprite from the shared list.
    std::erase(s_pendingSprites, this);
}

// Makes at most one texture per call: the first pending image whose decode has finished.
void CAISprite::MakeDecodedTextures()
{
    video::CTextureManager* manager = textureManager();
    if (!manager)
        return;
    for (CAISprite* sprite : s_pendingSprites)
        for (size_t i = 0; i < sprite->m_pendingImages.size(); ++i)
            if (!manager->isDecodingAhead(sprite->m_pendingImages[i].second.c_str())) {
                sprite->makePendingTexture(i);
                // Returning at once matters: makePendingTexture can erase the sprite from
                // s_pendingSprites and so break the loop over it.
                return;
            }
}

void CAISprite::DecodeImagesAhead(const char* images, const char* folder)
{
    video::CTextureManager* manager = textureManager();
    if (!images || !folder || !manager)
        return;
    char F[64];
    int half = 0, down = 0;
    // Uses the same folder choice as LoadSprite. With scale-down, loadImages never defers, so
    // nothing is decoded ahead.
    ChooseFolder(ScreenGeometry_Mode(), images, folder, F, sizeof F, &half, &down);
    if (down)
        return;
    for (const std::string& name : splitImageNames(images)) {
        // Brick images are skipped; loadImages finds them through a folder of their own.
        if (name.compare(0, 10, "bricks_all") == 0)
            continue;
        const std::string path = findImage(F, name);
        if (!path.empty())
            manager->decodeAhead(path.c_str());
    }
}

void CAISprite::NearestImage()
{
    // Only image 0 is changed, and only its filters; wrapping stays as it was.
    if (!m_textures.empty() && m_textures[0]) {
        m_textures[0]->setMinFilter(video::ETFT_NEAREST);
        m_textures[0]->setMagFilter(video::ETFT_NEAREST);
    }
}
