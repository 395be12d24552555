/*
 * Draws a four-vertex quad placed just beyond the node's projected screen point, turned by an
 * angle that grows with camera distance. Construction fills the texture coordinates and colour of
 * m_vertices and sets up a single stream set over that array. Each frame, render recomputes
 * positions and normals from the current projection, view and camera, then draws them as a
 * triangle strip with the depth test forced to always pass. Scene registration is skipped while
 * the blocking test reports the node hidden from the active camera. The size and vertex colour
 * round-trip through the attribute calls.
 */
#include "engine/collada/CCoronasSceneNode.h"

#include "engine/io/IAttributes.h"
#include "engine/os/Printer.h"
#include "engine/scene/CSceneManager.h"
#include "engine/scene/ICameraSceneNode.h"
#include "engine/scene/SceneMath.h"
#include "engine/video/IVideoDriver.h"
#include "engine/video/material/CPrimitiveStream.h"
#include "engine/video/material/EVertexAttribute.h"

#include <cmath>

namespace pravik::collada {

namespace {

using vec3 = core::vector3d<float>;

// The four attributes of each SVertex that both the stream set and the driver buffer are set up
// for.
constexpr unsigned kAttributes =
    (1u << video::EVA_POSITION) | (1u << video::EVA_TEXCOORD0) | (1u << video::EVA_NORMAL) | (1u << video::EVA_COLOR0);

// A zero vector is returned as it is rather than normalised, so a camera sitting on its target or
// a degenerate projection gives zero axes.
vec3 normalizedUnlessZero(vec3 v)
{
    if (v.getLengthSQ() != 0.f) v.normalize();
    return v;
}

// The inverse as the quad needs it: a flagged identity is its own, a singular matrix gives the identity.
core::CMatrix4<float> inverseOrIdentity(const core::CMatrix4<float>& m)
{
    core::CMatrix4<float> out;
    if (!scene::inverseOf(m, out)) out.makeIdentity();
    return out;
}

// p' = sum p_i * M[4i + j] + M[12 + j]: the fourth coordinate is not divided out.
vec3 affine(const core::CMatrix4<float>& m, const vec3& p)
{
    const float* M = m.pointer();
    return vec3(p.X * M[0] + p.Y * M[4] + p.Z * M[8] + M[12], p.X * M[1] + p.Y * M[5] + p.Z * M[9] + M[13],
                p.X * M[2] + p.Y * M[6] + p.Z * M[10] + M[14]);
}

}  // namespace

CCoronasSceneNode::CCoronasSceneNode(const CColladaDatabase& db, video::IVideoDriver* driver, SCoronas* record,
                                     CRootSceneNode* root)
    : ISceneNode(-1), m_root(root), m_database(db)
{
    // A null record leaves every field at its default, including a zero size.
    if (record) {
        m_rotationSpeed = record->rotationSpeed;
        m_baseAngle = record->baseAngle;
        m_unused[0] = record->unused18[0];
        m_unused[1] = record->unused18[1];
        setName(db.str(record->name));
        m_flag = record->flag != 0;
        m_size = core::dimension2d<float>(record->width, record->height);  // a zero stays until setSize
    }
    // The record path always starts with white vertices.
    initVertices(driver, video::SColor(255, 255, 255, 255));
}

CCoronasSceneNode::CCoronasSceneNode(video::IVideoDriver* driver, int id, const core::vector3d<float>& position,
                                     const boost::intrusive_ptr<video::CMaterial>& material,
                                     const core::dimension2d<float>& size, video::SColor colour)
    : ISceneNode(id, position), m_size(size), m_material(material)
{
    initVertices(driver, colour);
}

CCoronasSceneNode::~CCoronasSceneNode() = default;

void CCoronasSceneNode::initVertices(video::IVideoDriver* driver, video::SColor colour)
{
    // The buffer is created over m_vertices itself, and render rewrites that array each frame
    // without touching the buffer again. When allocation fails, texture coordinates and colours
    // are still filled and render draws nothing.
    m_streams = video::CVertexStreams::allocate(1, kAttributes);
    if (m_streams) {
        m_streams->setVertexCount(4);
        if (driver) {
            boost::intrusive_ptr<video::IBuffer> buffer =
                driver->createBuffer(video::EBT_VERTEX, video::EBU_CLIENT_ONLY, sizeof m_vertices, m_vertices, false);
            if (buffer) m_streams->setupStreams(buffer, kAttributes);
        }
    }
    // The corner order matches render: vertex 0 is +h -v, 1 is +h +v, 2 is -h -v, 3 is -h +v. So u
    // runs from -h to +h and v runs from +v down to -v across the strip.
    const float tc[4][2] = {{1, 1}, {1, 0}, {0, 1}, {0, 0}};
    for (int i = 0; i < 4; ++i) {
        m_vertices[i].TCoords[0] = tc[i][0];
        m_vertices[i].TCoords[1] = tc[i][1];
        m_vertices[i].Color = colour;
    }
}

void CCoronasSceneNode::setSize(const core::dimension2d<float>& size)
{
    // A zero in either dimension becomes 1, e.g. (0, 5) gives (1, 5); negative sizes pass through
    // unchanged.
    m_size = size;
    if (m_size.Width == 0.f) m_size.Width = 1.f;
    if (m_size.Height == 0.f) m_size.Height = 1.f;
}

bool CCoronasSceneNode::isBlocked() const
{
    // Without a blocking test or an active camera, the node counts as visible.
    if (!m_blocking) return false;
    scene::ICameraSceneNode* camera = SceneManager ? SceneManager->getActiveCamera() : nullptr;
    if (!camera) return false;
    return m_blocking(getAbsolutePosition(), camera->getAbsolutePosition());
}

bool CCoronasSceneNode::onRegisterSceneNode()
{
    // The non-null render data tag is what lets render reach its draw. The return value is true
    // whether or not the node registered.
    if (SceneManager && !isBlocked())
        SceneManager->registerNodeForRendering(this, m_material, reinterpret_cast<void*>(1), scene::ESNRP_AUTOMATIC,
                                               nullptr, scene::kNodeRenderingLayer);
    return true;
}

void CCoronasSceneNode::render(void* renderData)
{
    video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
    scene::ICameraSceneNode* camera = SceneManager ? SceneManager->getActiveCamera() : nullptr;
    if (!driver || !camera) return;

    const core::CMatrix4<float>& P = driver->getTransform(video::ETS_PROJECTION);
    const core::CMatrix4<float>& V = driver->getTransform(video::ETS_VIEW);
    const core::CMatrix4<float> Pi = inverseOrIdentity(P);
    const core::CMatrix4<float> Vi = inverseOrIdentity(V);

    const vec3 c = getAbsolutePosition();
    const vec3 e = camera->getAbsolutePosition();
    // n points from the camera's target to its eye, that is toward the viewer, and all four
    // normals share it.
    const vec3 n = normalizedUnlessZero(e - camera->getTarget());
    for (SVertex& v : m_vertices) v.Normal = n;

    // The screen's axes in the world.
    const vec3 o = affine(Vi, affine(Pi, vec3(0, 0, 0)));
    // Each axis is the unprojected unit step in clip x or y minus the unprojected origin.
    const vec3 right = normalizedUnlessZero(affine(Vi, affine(Pi, vec3(1, 0, 0))) - o);
    const vec3 up = normalizedUnlessZero(affine(Vi, affine(Pi, vec3(0, 1, 0))) - o);

    // The centre goes through view and projection with no divide by w; its X and Y are then
    // divided by the projected Z and doubled, e.g. (0.5, 0.25, 2) gives sx 0.5 and sy 0.25.
    const vec3 projected = affine(P, affine(V, c));
    const float sx = 2 * projected.X / projected.Z, sy = 2 * projected.Y / projected.Z;

    const double distance = std::sqrt(double((c - e).getLengthSQ()));
    // With base angle 0, speed 0.5 and distance 100, this gives 100/50 * pi * 0.5 = pi radians.
    // The angle is logged every frame whenever a logger is set.
    const float angle = m_baseAngle + float(distance / 50) * 3.1415927f * m_rotationSpeed;
    if (os::Printer::Logger) os::Printer::logf(ELL_INFORMATION, "%f\n", angle);

    // A turn by |angle| about n, counter-clockwise as the camera sees it for either sign.
    const vec3 axis = angle >= 0 ? n : -n;
    const vec3 u = axis * std::sin(angle / 2);
    const float w = std::cos(angle / 2);
    // p + 2w(u×p) + 2u×(u×p) rotates p by the unit quaternion (w, u).
    auto turn = [&](const vec3& p) {
        return p + u.crossProduct(p) * (2 * w) + u.crossProduct(u.crossProduct(p)) * 2.f;
    };
    // The half-extents are twice the size, so a width of 1 puts the left and right corners 4 units
    // apart.
    const vec3 h = turn(right * (2 * m_size.Width));
    const vec3 v = turn(up * (2 * m_size.Height));

    // The projected point is taken back to the world, then moved by -n (one unit when n is
    // nonzero) away from the viewer.
    const vec3 m = affine(Vi, affine(Pi, vec3(sx, sy, 0))) - n;
    m_vertices[0].Pos = m + h - v;
    m_vertices[1].Pos = m + h + v;
    m_vertices[2].Pos = m - h - v;
    m_vertices[3].Pos = m - h + v;

    // Positions and normals are updated even when nothing is drawn.
    if (!renderData || !m_streams) return;
    const video::E_COMPARE_FUNC depth = driver->getDepthFunc();
    // The positions are already in world space. The saved depth function is restored after the
    // draw, so the always-pass test affects only this quad.
    driver->setTransform(video::ETS_WORLD, core::IdentityMatrix);
    // Technique 255 is passed when there is no material.
    driver->setMaterial(m_material, m_material ? m_material->getTechnique() : 255, nullptr);
    driver->setDepthFunc(video::ECF_ALWAYS);
    const video::CPrimitiveStream strip(nullptr, 0, 4, 0, 4, video::EIT_NONE, video::EPT_TRIANGLE_STRIP);
    driver->draw(m_streams, strip);
    driver->setDepthFunc(depth);
}

void CCoronasSceneNode::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions*) const
{
    if (!out) return;
    out->addFloat("Width", m_size.Width);
    out->addFloat("Height", m_size.Height);
    // Only vertex 0's colour is written; it stands for all four because every colour write in this
    // file sets them together.
    out->addColor("VColor", m_vertices[0].Color);
}

void CCoronasSceneNode::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions*)
{
    if (!in) return;
    const core::dimension2d<float> size(in->getFloat("Width"), in->getFloat("Height"));
    const video::SColor colour = in->getColor("VColor");
    for (SVertex& v : m_vertices) v.Color = colour;
    // Going through setSize means a stored zero width or height comes back as 1.
    setSize(size);
}

}  // namespace pravik::collada
