#pragma once
// A small skinned scene the skinning tests share: a four-vertex strip along x skinned by two
// joints "j0" (at the origin) and "j1" (lifted to y = 5), under a "Body" node.

#include "engine/collada/SColladaRecords.h"
#include "tools/formats/BresWriter.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

namespace test::skin {

using namespace formats::bres;
using pravik::collada::SNode;

inline std::string floats(std::initializer_list<float> values)
{
    std::string out(values.size() * 4, '\0');
    std::memcpy(out.data(), values.begin(), out.size());
    return out;
}

inline std::string vertexSkin(std::array<uint8_t, 4> joints, std::initializer_list<float> weights)
{
    return std::string(reinterpret_cast<const char*>(joints.data()), 4) + floats(weights);
}

// Four vertices along x with normals (0, 0, 1); vertex 0 follows j0, vertex 1 j1, vertex 2
// both (0.7, 0.3), vertex 3 has no influence.
inline SGeometrySpec strip()
{
    SGeometrySpec g;
    g.id = "Strip";
    g.stride = 24;
    g.vertexCount = 4;
    g.attributes = {{0, 6, 3}, {12, 6, 3}};
    g.vertices = floats({1, 0, 0, 0, 0, 1, 2, 0, 0, 0, 0, 1, 3, 0, 0, 0, 0, 1, 4, 0, 0, 0, 0, 1});
    SMeshBufferSpec s;
    s.normal = 1;
    s.highestIndex = 3;
    s.indices = {0, 1, 2, 0, 2, 3};
    g.buffers.push_back(s);
    return g;
}

inline SSkinSpec stripSkin()
{
    SSkinSpec s;
    s.id = "StripSkin";
    s.source = "Strip";
    s.joints = {"j0", "j1"};
    s.inverseBinds = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
                      {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
    s.influences = 2;
    s.skinData = vertexSkin({0, 0, 0, 0}, {1, 0}) + vertexSkin({1, 0, 0, 0}, {1, 0}) +
                 vertexSkin({0, 1, 0, 0}, {0.7f, 0.3f}) + vertexSkin({1, 0, 0, 0}, {0, 1});
    return s;
}

// Joints J0 (scope "j0") at the origin and J1 (scope "j1") lifted to y = 5; "Body" holds the skin.
inline std::string skinScene(const SSkinSpec& skin, std::vector<SGeometrySpec> geometries = {strip()})
{
    Writer w;
    addGeometries(w, geometries);
    addSkinControllers(w, {skin});
    const auto nodes = addVisualScene(w, "Scene", {{"J0", {}}, {"J1", {}}, {"Body", {}}});
    w.str(nodes[0] + offsetof(SNode, scopeId), "j0");
    w.str(nodes[1] + offsetof(SNode, scopeId), "j1");
    w.f32(nodes[1] + offsetof(SNode, position) + 4, 5);
    addControllerInstance(w, nodes[2], skin.id, {});
    return w.finish();
}

}  // namespace test::skin
