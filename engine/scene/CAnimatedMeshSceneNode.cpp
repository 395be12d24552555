/*
 * Animates a mesh node by turning the timer's milliseconds into a frame number. The frame follows
 * from BeginFrameTime, the loop bounds StartFrame..EndFrame and FramesPerMs. setFrameLoop clamps
 * the loop to the mesh's frames and restarts it. setCurrentFrame moves BeginFrameTime back so that
 * frameAt yields the requested frame at the current time. Each onAnimate stores frameAt's result,
 * and render draws that frame's buffers whose transparency matches the current pass. The end
 * callback is reference counted with grab/drop. Serialization stores the mesh's cached filename,
 * the loop mode and the rate.
 */
#include "engine/scene/CAnimatedMeshSceneNode.h"

#include "engine/io/IAttributes.h"
#include "engine/os/Timer.h"
#include "engine/scene/CMeshCache.h"
#include "engine/scene/CSceneManager.h"
#include "engine/scene/MaterialTransparency.h"
#include "engine/video/IVideoDriver.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace pravik::scene {

namespace {
// getBoundingBox returns by reference, so the box for a node without a mesh needs static storage.
const core::aabbox3d<float> kEmptyBox(0, 0, 0, 0, 0, 0);
}

CAnimatedMeshSceneNode::CAnimatedMeshSceneNode(const boost::intrusive_ptr<IAnimatedMesh>& mesh, int id,
                                               const core::vector3d<float>& position, const core::quaternion& rotation,
                                               const core::vector3d<float>& scale)
    : IAnimatedMeshSceneNode(id, position, rotation, scale), BeginFrameTime(os::Timer::getTime())
{
    // This also sets the loop to every frame of the mesh. With a null mesh, the loop stays 0..0.
    CAnimatedMeshSceneNode::setMesh(mesh);
}

CAnimatedMeshSceneNode::~CAnimatedMeshSceneNode()
{
    if (LoopCallBack) LoopCallBack->drop();
}

void CAnimatedMeshSceneNode::setCurrentFrame(float frame)
{
    // The frame is clamped into the loop, and the time it implies at the current rate is
    // subtracted from the clock. For example, start 10, frame 20 and rate 0.025 give back = 400
    // ms, so frameAt(now) = 10 + 0.025 * 400 = 20.
    CurrentFrameNr = std::min(std::max(frame, float(StartFrame)), float(EndFrame));
    double back = FramesPerMs != 0 ? double(CurrentFrameNr - float(StartFrame)) / double(FramesPerMs) : 0.0;
    // Clamping first keeps the conversion to int64 defined. The unsigned subtraction then wraps
    // with the timer.
    back = std::trunc(std::min(std::max(back, -2147483648.0), 2147483647.0));  // a rate read from a file may be tiny
    BeginFrameTime = os::Timer::getTime() - unsigned(std::int64_t(back));
}

bool CAnimatedMeshSceneNode::setFrameLoop(int begin, int end)
{
    // Begin and end may come in either order, and both are clamped to 0..last. setMesh passes the
    // frame count, so a 30-frame mesh gets loop 0..29.
    const int last = Mesh ? int(Mesh->getFrameCount()) - 1 : -1;
    const int lo = std::min(begin, end), hi = std::max(begin, end);
    StartFrame = std::min(std::max(lo, 0), last);
    EndFrame = std::min(std::max(hi, StartFrame), last);
    // The loop restarts at its first frame, and the call always reports success.
    setCurrentFrame(float(StartFrame));
    return true;
}

void CAnimatedMeshSceneNode::setAnimationEndCallback(IAnimationEndCallBack* callback)
{
    // Grabbing before dropping keeps a callback alive when the current one is passed again.
    if (callback) callback->grab();
    if (LoopCallBack) LoopCallBack->drop();
    LoopCallBack = callback;
}

void CAnimatedMeshSceneNode::setMesh(const boost::intrusive_ptr<IAnimatedMesh>& mesh)
{
    if (!mesh) return;
    Mesh = mesh;
    setFrameLoop(0, int(Mesh->getFrameCount()));
}

float CAnimatedMeshSceneNode::frameAt(unsigned timeMs)
{
    // The unsigned subtraction keeps elapsed correct across a timer wrap.
    const unsigned elapsed = timeMs - BeginFrameTime;
    if (StartFrame == EndFrame || FramesPerMs == 0) return float(StartFrame);
    if (Looping) {
        const float span = std::fabs(float(EndFrame - StartFrame) / FramesPerMs);
        // Also guards spans past the 32-bit range, which have no whole loop either.
        if (!(span >= 1.f) || span > 4294967295.f) return float(StartFrame);
        // The loop length is in milliseconds. Frames 0..29 at 0.025 give 1160 ms, so the frame
        // runs from 0 up to 0.025 * 1159 = 28.975. A negative rate counts down from EndFrame
        // instead.
        const unsigned length = unsigned(span);
        const float t = float(elapsed % length);
        return FramesPerMs > 0 ? float(StartFrame) + FramesPerMs * t : float(EndFrame) + FramesPerMs * t;
    }
    // Without looping, every call past the end notifies the callback again, not just the first
    // one.
    if (FramesPerMs > 0) {
        const float f = float(StartFrame) + FramesPerMs * float(elapsed);
        if (f > float(EndFrame)) {
            if (LoopCallBack) LoopCallBack->OnAnimationEnd(this);
            return float(EndFrame);
        }
        return f;
    }
    // A negative rate plays from EndFrame downward and stops at StartFrame.
    const float f = float(EndFrame) + FramesPerMs * float(elapsed);
    if (f < float(StartFrame)) {
        if (LoopCallBack) LoopCallBack->OnAnimationEnd(this);
        return float(StartFrame);
    }
    return f;
}

void CAnimatedMeshSceneNode::onAnimate(unsigned timeMs)
{
    CurrentFrameNr = frameAt(timeMs);
    ISceneNode::onAnimate(timeMs);
}

bool CAnimatedMeshSceneNode::onRegisterSceneNode()
{
    // Nothing is registered without a mesh or manager, yet the call still returns true.
    if (!Mesh || !SceneManager) return true;
    bool solid = false, transparent = false;
    const unsigned n = Mesh->getMeshBufferCount();
    // The loop stops once both kinds are found, so the node registers at most once per pass.
    for (unsigned i = 0; i < n && !(solid && transparent); ++i) {
        if (isTransparent(Mesh->getMaterial(i).get())) transparent = true;
        else solid = true;
    }
    if (solid)
        SceneManager->registerNodeForRendering(this, nullptr, nullptr, ESNRP_SOLID, nullptr, kNodeRenderingLayer);
    if (transparent)
        SceneManager->registerNodeForRendering(this, nullptr, nullptr, ESNRP_TRANSPARENT, nullptr, kNodeRenderingLayer);
    if (Flags & ESNF_SHADOW_CASTER)
        SceneManager->registerNodeForRendering(this, nullptr, nullptr, ESNRP_SHADOW_CASTER, nullptr,
                                               kNodeRenderingLayer);
    return true;
}

void CAnimatedMeshSceneNode::render(void*)
{
    video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
    if (!Mesh || !driver) return;
    const boost::intrusive_ptr<IMesh> frame = Mesh->getMesh(int(CurrentFrameNr), 255, StartFrame, EndFrame);
    if (!frame) return;
    // Any pass other than the transparent one draws the non-blending buffers, and that includes
    // the shadow-caster pass.
    const bool transparentPass = SceneManager->getSceneNodeRenderPass() == ESNRP_TRANSPARENT;
    driver->setTransform(video::ETS_WORLD, AbsoluteTransformation);
    const unsigned n = frame->getMeshBufferCount();
    for (unsigned i = 0; i < n; ++i) {
        const boost::intrusive_ptr<video::CMaterial> material = Mesh->getMaterial(i);
        const boost::intrusive_ptr<CMeshBuffer> buffer = frame->getMeshBuffer(i);
        if (!material || !buffer) continue;
        if (isTransparent(material.get()) != transparentPass) continue;
        // With this on, the world transform is replaced by a default matrix before each drawn
        // buffer, overriding the absolute transform set above.
        if (RenderFromIdentity) driver->setTransform(video::ETS_WORLD, core::CMatrix4<float>());
        const unsigned char t = material->getTechnique();
        const boost::intrusive_ptr<video::CMaterialVertexAttributeMap> map = Mesh->getMaterialVertexAttributeMap(i);
        // The attribute maps are those of the material's technique, or null when the mesh has no
        // map for this buffer.
        const boost::intrusive_ptr<video::CVertexAttributeMap>* maps = map ? &map->get(t, 0) : nullptr;
        driver->setMaterial(material, t, maps);
        driver->draw(buffer->VertexStreams, buffer->PrimitiveStream, &buffer->DriverBinding, buffer.get());
    }
}

const core::aabbox3d<float>& CAnimatedMeshSceneNode::getBoundingBox() const
{
    return Mesh ? Mesh->getBoundingBox() : kEmptyBox;
}

boost::intrusive_ptr<video::CMaterial> CAnimatedMeshSceneNode::getMaterial(unsigned index) const
{
    return Mesh && index < Mesh->getMeshBufferCount() ? Mesh->getMaterial(index) : nullptr;
}

void CAnimatedMeshSceneNode::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
    if (!out) return;
    ISceneNode::serializeAttributes(out, options);
    const char* name = nullptr;
    if (Mesh && SceneManager && SceneManager->getMeshCache())
        name = SceneManager->getMeshCache()->getMeshFilename(static_cast<const IAnimatedMesh*>(Mesh.get()));
    out->addString("Mesh", name ? name : "");
    out->addBool("Looping", Looping);
    // FramesPerMs is written unscaled, and deserializeAttributes reads it back the same way, so a
    // round trip keeps the rate.
    out->addFloat("FramesPerSecond", FramesPerMs);
}

void CAnimatedMeshSceneNode::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
    if (!in) return;
    ISceneNode::deserializeAttributes(in, options);
    const char* current = nullptr;
    if (Mesh && SceneManager && SceneManager->getMeshCache())
        current = SceneManager->getMeshCache()->getMeshFilename(static_cast<const IAnimatedMesh*>(Mesh.get()));
    const core::stringc name = in->getString("Mesh");
    // The mesh is replaced only when the stored name is non-empty, differs from the current one
    // and loads. setMesh then resets the loop and frame.
    if (!name.empty() && name != (current ? current : "") && SceneManager)
        if (boost::intrusive_ptr<IAnimatedMesh> mesh = SceneManager->getMesh(name.c_str())) setMesh(mesh);
    Looping = in->getBool("Looping");
    FramesPerMs = in->getFloat("FramesPerSecond");
}

ISceneNode* CAnimatedMeshSceneNode::clone() const
{
    // The constructor sets the mesh and a default loop, then the timing state is copied so the
    // clone shows the same frame. The callback is shared and grabbed once more.
    auto* copy = new CAnimatedMeshSceneNode(Mesh, ID, Position, Rotation, Scale);
    copy->cloneMembers(this);
    copy->BeginFrameTime = BeginFrameTime;
    copy->StartFrame = StartFrame;
    copy->EndFrame = EndFrame;
    copy->FramesPerMs = FramesPerMs;
    copy->CurrentFrameNr = CurrentFrameNr;
    copy->Looping = Looping;
    copy->RenderFromIdentity = RenderFromIdentity;
    copy->setAnimationEndCallback(LoopCallBack);
    return copy;
}

}  // namespace pravik::scene
