/*
 * Builds a scene node from a node record. The constructor copies the record's name, position,
 * rotation and scale; resetTransform puts the placement back, and can pass the reset down the
 * tree. The id, scope id and user property are read through the database and its resource file,
 * and come back empty or null when there is no record. The two box functions work differently: the
 * non-const one rebuilds the node's own BoundingBox from its scene-file children, refreshing
 * nested nodes first, and the const one merges the transformed boxes of the meshes at any depth
 * below.
 */
#include "engine/collada/CSceneNode.h"

#include <algorithm>

namespace pravik::collada {

namespace {

bool isSceneFileKind(scene::E_SCENE_NODE_TYPE t)
{
    return t == ESNT_DAE_SKIN || t == ESNT_DAE_MESH || t == ESNT_DAE_NODE || t == ESNT_DAE_MODULAR_SKIN;
}

bool isMeshKind(scene::E_SCENE_NODE_TYPE t)
{
    return t == ESNT_DAE_SKIN || t == ESNT_DAE_MESH || t == ESNT_DAE_MODULAR_SKIN;
}

// A box carried by matrix m into its parent's space (the box of the transformed corners).
core::aabbox3d<float> transformBox(const core::CMatrix4<float>& m, const core::aabbox3d<float>& box)
{
    const float mins[3] = {box.MinEdge.X, box.MinEdge.Y, box.MinEdge.Z};
    const float maxs[3] = {box.MaxEdge.X, box.MaxEdge.Y, box.MaxEdge.Z};
    float lo[3], hi[3];
    // For each output axis i, the box starts at the translation m[12+i]. For each source axis j it
    // then adds the smaller and the larger of m[4j+i]*min and m[4j+i]*max. Example: a scale of -2
    // on x with x in [1,3] gives products -2 and -6, so x becomes [-6,-2].
    for (int i = 0; i < 3; ++i) {
        lo[i] = hi[i] = m[12 + i];
        for (int j = 0; j < 3; ++j) {
            const float a = m[4 * j + i] * mins[j];
            const float b = m[4 * j + i] * maxs[j];
            lo[i] += std::min(a, b);
            hi[i] += std::max(a, b);
        }
    }
    return core::aabbox3d<float>(lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]);
}

}  // namespace

CSceneNode::CSceneNode(const CColladaDatabase& db, SNode* record)
    : CEmptySceneNode(-1), IObject(db, ""), m_record(record)
{
    // Without a record the node keeps its default placement and an empty name, and the id getters
    // answer "".
    if (!record) return;
    setName(db.str(record->name));
    Position.set(record->position[0], record->position[1], record->position[2]);
    Rotation = core::quaternion(record->rotation[0], record->rotation[1], record->rotation[2], record->rotation[3]);
    Scale.set(record->scale[0], record->scale[1], record->scale[2]);
    Flags |= scene::ESNF_LOCAL_CHANGES;
}

const char* CSceneNode::getUID() const { return m_record ? m_database.str(m_record->id) : ""; }

const char* CSceneNode::getScopeID() const { return m_record ? m_database.str(m_record->scopeId) : ""; }

const void* CSceneNode::getUserProperty() const
{
    // All three are needed: a record, a nonzero user-property reference and a loaded resource
    // file. Otherwise the answer is null.
    if (!m_record || !m_record->userProperty || !m_database.getResFile()) return nullptr;
    return m_database.getResFile()->as<res::String>(m_record->userProperty);
}

const char* CSceneNode::getUserPropertyStr() const
{
    const auto* property = static_cast<const res::String*>(getUserProperty());
    return property && m_database.getResFile() ? m_database.getResFile()->str(*property) : nullptr;
}

void CSceneNode::resetTransform(bool recursive)
{
    if (m_record) {
        setPosition(core::vector3d<float>(m_record->position[0], m_record->position[1], m_record->position[2]));
        setRotation(core::quaternion(m_record->rotation[0], m_record->rotation[1], m_record->rotation[2],
                                     m_record->rotation[3]));
        setScale(core::vector3d<float>(m_record->scale[0], m_record->scale[1], m_record->scale[2]));
    }
    // Each child runs its own resetTransform, so a node without a record only passes the reset on.
    if (recursive)
        for (scene::ISceneNode* child : Children) child->resetTransform(true);
}

void CSceneNode::computeBoundingBox()
{
    bool first = true;
    for (scene::ISceneNode* child : Children) {
        const scene::E_SCENE_NODE_TYPE type = child->getType();
        // Lights, cameras and any other non-scene-file children add nothing to the box.
        if (!isSceneFileKind(type)) continue;
        // A nested node's box is rebuilt first, so the getBoundingBox read on the next line is
        // current.
        if (type == ESNT_DAE_NODE) static_cast<CSceneNode*>(child)->computeBoundingBox();
        const core::aabbox3d<float> box = transformBox(child->getRelativeTransformation(), child->getBoundingBox());
        // The first box replaces the old BoundingBox instead of growing it, so stale bounds are
        // dropped. With no scene-file children, BoundingBox stays as it was.
        if (first) {
            BoundingBox = box;
            first = false;
        } else {
            BoundingBox.addInternalPoint(box.MinEdge);
            BoundingBox.addInternalPoint(box.MaxEdge);
        }
    }
}

bool CSceneNode::computeBoundingBox(core::aabbox3d<float>& box) const
{
    bool found = false;
    auto add = [&](const core::aabbox3d<float>& b) {
        if (!found) {
            box = b;
            found = true;
        } else {
            box.addInternalPoint(b.MinEdge);
            box.addInternalPoint(b.MaxEdge);
        }
    };
    for (const scene::ISceneNode* child : Children) {
        const scene::E_SCENE_NODE_TYPE type = child->getType();
        if (isMeshKind(type)) {
            add(child->getTransformedBoundingBox());
        } else if (type == ESNT_DAE_NODE) {
            // This start value never reaches box: it is only used after the recursion found a
            // mesh, and the first add then overwrites it.
            core::aabbox3d<float> inner(-1, -1, -1, 1, 1, 1);
            if (static_cast<const CSceneNode*>(child)->computeBoundingBox(inner)) add(inner);
        }
    }
    // Returns false and leaves box untouched when no mesh lies below at any depth.
    return found;
}

}  // namespace pravik::collada
