/*
 * Draws a ribbon between two rails of points, top and bottom, each an RNS that smooths its nodes
 * into a cubic Hermite spline. AddTrackPoint extends both rails together and grows the visible
 * length. Update shrinks that length and samples both rails at the same 32 shares of their lengths
 * into m_vertices, bottom and top alternately. Render draws those 64 vertices as one strip; if
 * there was no video driver at construction there are no streams, and nothing is drawn.
 */
#include "game/SpecialFX/CSfxTrail.h"

#include "effects/ZuduvaHost.h"
#include "engine/core/CMatrix4.h"
#include "engine/video/CTextureManager.h"
#include "engine/video/IVideoDriver.h"
#include "engine/video/material/CMaterialRenderer.h"
#include "engine/video/material/CPrimitiveStream.h"
#include "engine/video/material/CVertexStreams.h"
#include "engine/video/material/EShaderParameterType.h"
#include "engine/video/material/EVertexAttribute.h"

#include <algorithm>
#include <cmath>

using pravik::core::vector3d;

namespace {
vector3d<float> unit(vector3d<float> v) { return v.normalize(); }
pravik::video::IVideoDriver* hostDriver()
{
    IZuduvaHost* host = ZuduvaGetHost();
    return host ? host->getVideoDriver() : nullptr;
}
}  // namespace

// Hermite cubic in Horner form, t0 and t1 being the end derivatives: t = 0 gives p0, and t = 1
// gives a + b + t0 + p0 = p1.
vector3d<float> GetPositionOnCubic(const vector3d<float>& p0, const vector3d<float>& t0, const vector3d<float>& p1,
                                   const vector3d<float>& t1, float t)
{
    const vector3d<float> a = p0 * 2.f - p1 * 2.f + t0 + t1;
    const vector3d<float> b = p1 * 3.f - p0 * 3.f - t0 * 2.f - t1;
    return ((a * t + b) * t + t0) * t + p0;
}

void RNS::AddNode(const vector3d<float>& p)
{
    // Init drops the earlier points, so the new one becomes node 0.
    if (m_nodeCount >= kMaxNodes)
        Init();
    SNode& node = m_nodes[size_t(m_nodeCount)];
    if (m_nodeCount == 0) {
        m_totalLength = 0.f;
        node.distanceFrom0 = 0.f;
    } else {
        SNode& prev = m_nodes[size_t(m_nodeCount - 1)];
        // Each gap is stored on the node before it, so the last node's distance stays 0; (0,0,0)
        // then (3,4,0) gives 5 and a total of 5.
        prev.distance = float(std::sqrt(double((p - prev.position).getLengthSQ())));
        m_totalLength += prev.distance;
        node.distanceFrom0 = m_totalLength;
    }
    node.position = p;
    node.distance = 0.f;
    ++m_nodeCount;
}

vector3d<float> RNS::GetStartVelocity(int i) const
{
    const SNode& a = m_nodes[size_t(i)];
    const SNode& b = m_nodes[size_t(i + 1)];
    const float d = a.distance != 0.f ? a.distance : 1.f;  // coincident nodes: no division by zero
    // Sets the start tangent so the segment's second derivative is zero there; dividing by d
    // matches GetPosition, which scales tangents by d.
    return ((b.position - a.position) * 3.f / d - b.tangent) * 0.5f;
}

vector3d<float> RNS::GetEndVelocity(int i) const
{
    const SNode& a = m_nodes[size_t(i - 1)];
    const SNode& b = m_nodes[size_t(i)];
    const float d = a.distance != 0.f ? a.distance : 1.f;
    // The same rule mirrored for the segment's end.
    return ((b.position - a.position) * 3.f / d - a.tangent) * 0.5f;
}

void RNS::BuildSpline(int from)
{
    if (m_nodeCount < 2)
        return;
    // Interior tangents come first, because the end tangents below are derived from their
    // neighbours' tangents.
    for (int i = std::max(from, 1); i <= m_nodeCount - 2; ++i) {
        const vector3d<float> a = unit(m_nodes[size_t(i + 1)].position - m_nodes[size_t(i)].position);
        const vector3d<float> b = unit(m_nodes[size_t(i - 1)].position - m_nodes[size_t(i)].position);
        // Unit bisector of the two directions; (0,0,0), (1,0,0), (1,1,0) give about (0.71,0.71,0)
        // at the middle node.
        m_nodes[size_t(i)].tangent = unit(a - b);
    }
    m_nodes[0].tangent = GetStartVelocity(0);
    m_nodes[size_t(m_nodeCount - 1)].tangent = GetEndVelocity(m_nodeCount - 1);
}

vector3d<float> RNS::GetPosition(int i, int, float t) const
{
    if (i < 0 || i + 1 >= m_nodeCount)
        return GetLastPosition();
    const SNode& a = m_nodes[size_t(i)];
    const SNode& b = m_nodes[size_t(i + 1)];
    const float d = a.distance;
    // Tangents are scaled by the segment length, so the curve's speed matches the gap between the
    // nodes.
    return GetPositionOnCubic(a.position, a.tangent * d, b.position, b.tangent * d, t);
}

vector3d<float> RNS::GetPosition(float f) const
{
    if (m_nodeCount < 2)
        return GetLastPosition();
    f = std::clamp(f, 0.f, 1.f);
    const float L = f * m_totalLength;
    int i = 0;
    float covered = 0.f;
    // Skips whole segments while L lies beyond them, stopping at the last; gaps 5 and 5 with f =
    // 0.7 give L = 7, segment 1 and t = 0.4.
    while (i < m_nodeCount - 2 && covered + m_nodes[size_t(i)].distance < L) {
        covered += m_nodes[size_t(i)].distance;
        ++i;
    }
    const SNode& a = m_nodes[size_t(i)];
    const SNode& b = m_nodes[size_t(i + 1)];
    const float d = a.distance;
    // t is a share of the chord, not of the curve; a zero gap gives the segment's start.
    const float t = d > 0.f ? std::clamp((L - covered) / d, 0.f, 1.f) : 0.f;
    return GetPositionOnCubic(a.position, a.tangent * d, b.position, b.tangent * d, t);
}

vector3d<float> RNS::GetLastPosition() const
{
    return m_nodeCount > 0 ? m_nodes[size_t(m_nodeCount - 1)].position : vector3d<float>();
}

void RNS::AddNodeFromBuffer(const RNSBuffer* buffer, const pravik::core::CMatrix4<float>& m)
{
    if (!buffer)
        return;
    const int start = m_nodeCount;
    // At most three points, from the buffer index equal to the node count; null points add
    // nothing.
    for (int i = start; i < start + 3 && i < int(buffer->points.size()); ++i)
        AddExtraNodeFromBuffer(buffer, m, i);
}

bool RNS::AddExtraNodeFromBuffer(const RNSBuffer* buffer, const pravik::core::CMatrix4<float>& m, int index)
{
    if (!buffer || index < 0 || index >= int(buffer->points.size()) || !buffer->points[size_t(index)])
        return false;
    vector3d<float> p = *buffer->points[size_t(index)];
    m.transformVect(p);
    AddNode(p);
    return true;
}

void RNS::RemoveExtraNode()
{
    if (m_nodeCount == 0)
        return;
    --m_nodeCount;
    if (m_nodeCount > 0) {
        // The new last node loses its gap to the removed one, so the total stays the sum of the
        // distances; tangents stay as they were.
        m_totalLength -= m_nodes[size_t(m_nodeCount - 1)].distance;
        m_nodes[size_t(m_nodeCount - 1)].distance = 0.f;
    } else {
        m_totalLength = 0.f;
    }
}

void RNS::RemoveAdditionalNodes(int count)
{
    for (int i = 0; i < count; ++i)
        RemoveExtraNode();
}

CSfxTrail::CSfxTrail(CGame* game) : m_game(game)
{
    for (int i = 0; i < 64; ++i)
        m_indices[i] = std::uint16_t(i);
    Reset();
    if (pravik::video::IVideoDriver* driver = hostDriver()) {
        auto buffer = driver->createBuffer(pravik::video::EBT_VERTEX, pravik::video::EBU_CLIENT_ONLY, sizeof m_vertices,
                                           m_vertices, false);
        // Position, first texture coordinate and colour, the fields SVertex holds.
        m_streams = pravik::video::CVertexStreams::allocate((1u << pravik::video::EVA_POSITION) |
                                                            (1u << pravik::video::EVA_TEXCOORD0) |
                                                            (1u << pravik::video::EVA_COLOR0));
        if (m_streams && buffer) {
            m_streams->setupStreams(buffer, (1u << pravik::video::EVA_POSITION) | (1u << pravik::video::EVA_TEXCOORD0) |
                                                (1u << pravik::video::EVA_COLOR0));
            m_streams->setVertexCount(64);
        }
    }
}

CSfxTrail::~CSfxTrail() = default;

void CSfxTrail::Custom(float maxLength, float shrinkSpeed, float width)
{
    m_maxLength = maxLength;
    m_shrinkSpeed = shrinkSpeed;
    m_trailWidth = width;
}

void CSfxTrail::SetVertexColor(const pravik::video::SColor& c)
{
    m_vertexColor = pravik::video::SColor(c.getRed(), c.getGreen(), c.getBlue(), 255);
}

void CSfxTrail::SetMaterialType(int type)
{
    m_material = type == 18 ? ZuduvaGetMaterial(0) : type == 17 ? ZuduvaGetMaterial(1) : nullptr;
}

void CSfxTrail::SetTexture(const char* name)
{
    pravik::video::IVideoDriver* driver = hostDriver();
    if (!m_material || !name || !driver || !driver->getTextureManager())
        return;
    SetTexture(driver->getTextureManager()->getTexture(name, nullptr));
}

void CSfxTrail::SetTexture(const boost::intrusive_ptr<pravik::video::ITexture>& texture)
{
    if (!m_material || !texture)
        return;  // a trail without material has nowhere to put a texture
    const unsigned short id = m_material->getMaterialRenderer()->getParameterID(pravik::video::ESPT_TEXTURE, 0);
    if (id == 0xFFFF)
        return;
    // Clamped so the texture does not repeat at the strip's ends, where u reaches 0 and 1.
    if (texture->getWrapS() != pravik::video::ETC_CLAMP)
        texture->setWrapS(pravik::video::ETC_CLAMP);
    if (texture->getWrapT() != pravik::video::ETC_CLAMP)
        texture->setWrapT(pravik::video::ETC_CLAMP);
    m_material->setParameter(id, 0, texture);
}

void CSfxTrail::AddTrackPoint(const vector3d<float>& top, const vector3d<float>& bottom)
{
    m_bottom.AddNode(bottom);
    m_top.AddNode(top);
    m_bottom.BuildSpline(1);
    m_top.BuildSpline(1);
    if (m_top.GetNodeCount() > 1) {
        // Grows by the mean of the two newest gaps, capped at the maximum; gaps 10 and 6 add 8.
        m_length += (m_top.GetLastDistance() + m_bottom.GetLastDistance()) * 0.5f;
        m_length = std::min(m_length, m_maxLength);
        m_active = true;
    }
}

void CSfxTrail::AddTrackPointWithNormal(const vector3d<float>& centre, const vector3d<float>& normal)
{
    // The normal is not normalised, so its length scales the width; width 100 with normal (0,1,0)
    // puts the edges 50 either side of the centre.
    const vector3d<float> half = normal * (m_trailWidth * 0.5f);
    AddTrackPoint(centre + half, centre - half);
}

vector3d<float> CSfxTrail::GetLastTopPoint(float t) const
{
    const int n = m_top.GetNodeCount();
    return n > 1 ? m_top.GetPosition(n - 2, n - 1, t) : m_top.GetLastPosition();
}

vector3d<float> CSfxTrail::GetLastBtmPoint(float t) const
{
    const int n = m_bottom.GetNodeCount();
    return n > 1 ? m_bottom.GetPosition(n - 2, n - 1, t) : m_bottom.GetLastPosition();
}

void CSfxTrail::Reset()
{
    m_top.Init();
    m_bottom.Init();
    m_active = false;
    m_length = 0.f;
    m_vertexColor =
        pravik::video::SColor(m_vertexColor.getRed(), m_vertexColor.getGreen(), m_vertexColor.getBlue(), 255);
}

void CSfxTrail::Update(int ms)
{
    if (!m_active)
        return;
    // A length of 100 at speed 1 is 84 after 16 ms; below zero the trail resets.
    m_length -= float(ms) * m_shrinkSpeed;
    if (m_length < 0.f) {
        Reset();
        return;
    }
    // g is the visible length as a share of the rails' mean length, so only the newest stretch
    // shows.
    const float g = m_length / ((m_top.GetTotalLength() + m_bottom.GetTotalLength()) * 0.5f);
    for (int i = 0; i < 32; ++i) {
        // Shares run from 1 - g at the tail to 1 at the head in 31 steps, kept under 1; g = 0.25
        // gives 0.75 up to 0.999.
        const float s = std::min((1.f - g) + float(i) * (g / 31.f), 0.999f);
        const vector3d<float> b = m_bottom.GetPosition(s), t = m_top.GetPosition(s);
        // 0.032258064 is about 1/31, so u falls from 1 at the tail to about 0 at the head.
        const float u = 1.f - float(i) * 0.032258064f;
        // Even vertices lie on the bottom rail and odd ones on the top, so the strip alternates
        // between the rails.
        SVertex& vb = m_vertices[2 * i];
        SVertex& vt = m_vertices[2 * i + 1];
        vb = {b.X,
              b.Y,
              b.Z,
              u,
              0.f,
              m_vertexColor.getRed(),
              m_vertexColor.getGreen(),
              m_vertexColor.getBlue(),
              m_vertexColor.getAlpha()};
        vt = {t.X, t.Y, t.Z, u, 1.f, vb.r, vb.g, vb.b, vb.a};
    }
}

void CSfxTrail::Render()
{
    pravik::video::IVideoDriver* driver = hostDriver();
    if (!m_active || !driver || !m_streams)
        return;
    // The points are already world positions, so the identity is used and the caller's transform
    // is restored afterwards.
    const pravik::core::CMatrix4<float> saved = driver->getTransform(pravik::video::ETS_WORLD);
    driver->setTransform(pravik::video::ETS_WORLD, pravik::core::IdentityMatrix);
    driver->setMaterial(m_material, m_material ? m_material->getTechnique() : 255, nullptr);
    const pravik::video::CPrimitiveStream strip(nullptr, 0, 64, 0, 64, pravik::video::EIT_NONE,
                                                pravik::video::EPT_TRIANGLE_STRIP);
    driver->draw(m_streams, strip);
    driver->setTransform(pravik::video::ETS_WORLD, saved);
}
