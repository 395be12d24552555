/*
 * Wraps a driver light in a scene node. The light reads its placement through a transformation
 * source that the node points at its own absolute transformation, so the light follows the node.
 * The cull box comes from the light's type and radius; it is rebuilt lazily whenever the light's
 * type differs from the one recorded at the last rebuild. The light reaches the driver only in the
 * light pass, when render adds it as a dynamic light.
 */
#include "engine/scene/CLightSceneNode.h"

#include "engine/io/IAttributes.h"
#include "engine/scene/CSceneManager.h"
#include "engine/video/IVideoDriver.h"

#include <cfloat>
#include <climits>

namespace pravik::scene {

namespace {
// A radius exactly equal to this turns culling off instead of building a box.
constexpr float kUnboundedRadius = FLT_MAX;  // a new light's radius
}

CLightSceneNode::CLightSceneNode(bool) : ISceneNode(-1)
{
    Light = video::CLight::allocate(&TransformationSource);
    LightType = unsigned(Light->Type);
    // Must follow allocation, since the light was just handed the source that this assignment
    // fills.
    attachLight();
    doLightRecalc();
}

CLightSceneNode::CLightSceneNode(int id, const core::vector3d<float>& position, const video::SColorf& color,
                                 float radius)
    : ISceneNode(id, position)
{
    Light = video::CLight::allocate(&TransformationSource);
    LightType = unsigned(Light->Type);
    attachLight();
    Light->Radius = radius;
    Light->DiffuseColor = color;
    // Specular is lifted toward white: a channel of 0 gives 0.3, 0.5 gives 0.65, and 1 stays 1.
    Light->SpecularColor =
        video::SColorf(0.3f + 0.7f * color.r, 0.3f + 0.7f * color.g, 0.3f + 0.7f * color.b, 0.3f + 0.7f * color.a);
    doLightRecalc();
}

CLightSceneNode::CLightSceneNode(const CLightSceneNode& from) : ISceneNode(-1)
{
    // The clone gets this node's own source, so it tracks the copy rather than the original node;
    // LightType comes from the clone, so no rebuild is needed.
    Light = from.Light->clone(&TransformationSource);
    LightType = unsigned(Light->Type);
    BoundingBox = from.BoundingBox;
    attachLight();
    cloneMembers(&from);
}

CLightSceneNode::~CLightSceneNode()
{
    // The driver may still hold the light: it keeps the node's last placement.
    if (Light && Light->getReferenceCount() > 1 && Light->isAttached()) Light->detachTransformation();
}

void CLightSceneNode::attachLight() { *TransformationSource = &AbsoluteTransformation; }

void CLightSceneNode::doLightRecalc() const
{
    const unsigned type = unsigned(Light->Type);
    // The rebuild runs from the const getBoundingBox, hence the cast to update culling.
    auto* self = const_cast<CLightSceneNode*>(this);
    if (type < video::ELT_DIRECTIONAL) {
        if (Light->Radius == kUnboundedRadius) {
            self->AutomaticCulling = EAC_OFF;
        } else {
            // A radius of 4 gives h = 8, a box from -8 to 8 on each axis; types above directional
            // keep their old box and culling.
            const float h = Light->Radius * Light->Radius * 0.5f;
            BoundingBox = core::aabbox3d<float>(-h, -h, -h, h, h, h);
            self->AutomaticCulling = EAC_BOX;
        }
    } else if (type == video::ELT_DIRECTIONAL) {
        BoundingBox = core::aabbox3d<float>(0, 0, 0, 0, 0, 0);
        self->AutomaticCulling = EAC_OFF;
    }
    LightType = type;
}

const core::aabbox3d<float>& CLightSceneNode::getBoundingBox() const
{
    // Catches type changes made directly on the light, for example by deserialization.
    if (unsigned(Light->Type) != LightType) doLightRecalc();
    return BoundingBox;
}

bool CLightSceneNode::onRegisterSceneNode()
{
    if (SceneManager) SceneManager->registerNodeForRendering(this, nullptr, nullptr, ESNRP_LIGHT, nullptr, INT_MAX);
    return true;
}

void CLightSceneNode::render(void*)
{
    if (SceneManager && SceneManager->getVideoDriver()) SceneManager->getVideoDriver()->addDynamicLight(Light);
}

ISceneNode* CLightSceneNode::clone() const { return new CLightSceneNode(*this); }

void CLightSceneNode::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
    if (!out) return;
    ISceneNode::serializeAttributes(out, options);
    out->push("Light");
    Light->serializeAttributes(out, options);
    out->pop();
}

void CLightSceneNode::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
    if (!in) return;
    ISceneNode::deserializeAttributes(in, options);
    in->push("Light");
    Light->deserializeAttributes(in, options);
    in->pop();
}

}  // namespace pravik::scene
