/*
 * Picks the frame from the time since the start and the time per frame, and on each frame writes
 * that entry's texture into the first texture parameter of material 0. The textures are shared
 * through intrusive pointers, and clearTextures releases them.
 */
#include "engine/scene/CSceneNodeAnimatorTexture.h"

#include "engine/io/IAttributes.h"
#include "engine/io/SAttributeReadWriteOptions.h"
#include "engine/scene/ISceneNode.h"
#include "engine/scene/NumberedItems.h"
#include "engine/video/ITexture.h"
#include "engine/video/material/CMaterial.h"
#include "engine/video/material/CMaterialRenderer.h"

#include <algorithm>

namespace pravik::scene {

CSceneNodeAnimatorTexture::CSceneNodeAnimatorTexture(const std::vector<TexturePtr>& textures, int timePerFrame,
                                                     bool loop, unsigned startTime)
    : Textures(textures), TimePerFrame(timePerFrame), StartTime(startTime),
      EndTime(startTime + unsigned(timePerFrame) * unsigned(textures.size())), Loop(loop)
{
}

CSceneNodeAnimatorTexture::~CSceneNodeAnimatorTexture() { clearTextures(); }

void CSceneNodeAnimatorTexture::clearTextures() { Textures.clear(); }

size_t CSceneNodeAnimatorTexture::frameAt(unsigned timeMs) const
{
    const size_t n = Textures.size();
    // With four textures, 100 ms a frame and start 0, 250 ms shows entry 2; 450 ms shows entry 0
    // when looping and entry 3 otherwise, since 450 passes the end time of 400.
    if (TimePerFrame == 0 || (!Loop && timeMs >= EndTime)) return n - 1;
    return size_t(((timeMs - StartTime) / unsigned(TimePerFrame)) % unsigned(n));
}

void CSceneNodeAnimatorTexture::animateNode(ISceneNode* node, unsigned timeMs)
{
    if (!node || Textures.empty()) return;
    const TexturePtr& texture = Textures[frameAt(timeMs)];
    const boost::intrusive_ptr<video::CMaterial> material = node->getMaterial(0);
    if (!material || !material->getMaterialRenderer()) return;
    const unsigned short id = material->getMaterialRenderer()->getParameterID(video::ESPT_TEXTURE, 0);
    // A null entry leaves the parameter as the previous frame set it.
    if (texture) material->setParameter(id, 0, texture);
}

void CSceneNodeAnimatorTexture::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
    if (!out) return;
    out->addInt("TimePerFrame", TimePerFrame);
    out->addBool("Loop", Loop);
    const bool editor = options && (options->Flags & kEditorFlag);
    // The editor gets one extra empty slot, capped at the numbered-name limit.
    const size_t count = std::min(Textures.size() + (editor ? 1 : 0), size_t(kMaxNumberedItems));
    for (size_t k = 0; k < count; ++k)
        out->addTexture(numberedName("Texture", unsigned(k + 1)).c_str(),
                        k < Textures.size() ? Textures[k].get() : nullptr);
}

void CSceneNodeAnimatorTexture::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions*)
{
    if (!in) return;
    TimePerFrame = in->getInt("TimePerFrame");
    Loop = in->getBool("Loop");
    clearTextures();
    for (unsigned k = 1; k <= kMaxNumberedItems; ++k) {
        const std::string name = numberedName("Texture", k);
        if (!in->existsAttribute(name.c_str())) break;
        // Reading stops at the first missing number; entries whose texture does not resolve are
        // skipped, so later ones move down a place.
        if (video::ITexture* texture = in->getTexture(name.c_str())) Textures.emplace_back(texture);
    }
}

ISceneNodeAnimator* CSceneNodeAnimatorTexture::createClone() const
{
    return new CSceneNodeAnimatorTexture(Textures, TimePerFrame, Loop, StartTime);
}

}  // namespace pravik::scene
