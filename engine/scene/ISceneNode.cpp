/*
 * Implements the scene-graph node shared by every node type: a reference-counted tree with
 * intrusive sibling links, a recursive search over that tree, animator lists, a lazily rebuilt
 * local matrix and a world matrix and world box derived from it, the attribute form, and cloning.
 * Setters only raise flag bits. getRelativeTransformation rebuilds the local matrix when a bit is
 * set, and updateAbsolutePosition multiplies it into the parent's world matrix. onAnimate drives
 * this each frame, top-down, so a parent's ABSOLUTE_CHANGED bit is still set while its children
 * update and is cleared afterwards. Six static counters tally these updates.
 */
#include "engine/scene/ISceneNode.h"

#include "engine/core/TextForms.h"
#include "engine/io/IAttributes.h"
#include "engine/io/SAttributeReadWriteOptions.h"
#include "engine/os/Printer.h"
#include "engine/scene/CSceneManager.h"
#include "engine/scene/ISceneNodeAnimator.h"
#include "engine/scene/ITriangleSelector.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cwchar>

namespace pravik::scene {

const char* const AutomaticCullingNames[6] = {"false",          "box",           "frustum_box",
                                              "frustum_sphere", "frustum_box_3", nullptr};

// Names by real value: 8 is "frustum_box_3", so a saved node keeps its culling.
const char* cullingTypeName(int value)
{
    switch (value) {
    case EAC_OFF: return "false";
    case EAC_BOX: return "box";
    case EAC_FRUSTUM_BOX: return "frustum_box";
    case 3: return "frustum_sphere";
    case EAC_FRUSTUM_BOX_3: return "frustum_box_3";
    default: return "";
    }
}

// Inverse of cullingTypeFromName's counterpart: a null name or a name that matches no entry under
// case-sensitive strcmp yields -1.
int cullingTypeFromName(const char* name)
{
    if (!name) return -1;
    static const struct {
        const char* name;
        int value;
    } kNames[] = {{"false", EAC_OFF},
                  {"box", EAC_BOX},
                  {"frustum_box", EAC_FRUSTUM_BOX},
                  {"frustum_sphere", 3},
                  {"frustum_box_3", EAC_FRUSTUM_BOX_3}};
    for (const auto& n : kNames)
        if (std::strcmp(n.name, name) == 0) return n.value;
    return -1;
}

// Debug tallies shared by all nodes: relative rebuilds split by the path taken, absolute rebuilds,
// onAnimate calls and the nodes that passed its checks.
unsigned ISceneNode::RelativeTranslationUpdate = 0;
unsigned ISceneNode::RelativeRotationUpdate = 0;
unsigned ISceneNode::RelativeUpdate = 0;
unsigned ISceneNode::AbsoluteUpdate = 0;
unsigned ISceneNode::AnimatedCount = 0;
unsigned ISceneNode::NodeCount = 0;

void ISceneNode::resetXFormDebugCounters()
{
    RelativeTranslationUpdate = RelativeRotationUpdate = RelativeUpdate = 0;
    AbsoluteUpdate = AnimatedCount = NodeCount = 0;
}

// The default flags include the local-change bits, so the call below builds both matrices from the
// arguments. With no parent yet, the world matrix equals the local one.
ISceneNode::ISceneNode(int id, const core::vector3d<float>& position, const core::quaternion& rotation,
                       const core::vector3d<float>& scale)
    : Position(position), Rotation(rotation), Scale(scale), ID(id)
{
    ISceneNode::updateAbsolutePosition(false);
}

ISceneNode::~ISceneNode()
{
    // Unlinks and drops every child, which may destroy children that hold no other reference, then
    // releases this node's selector reference.
    removeAll();
    if (TriangleSelector) TriangleSelector->drop();
}

void ISceneNode::onDelete()
{
    // Releases both animator lists, calling onUnbind on each animator before its reference is
    // dropped.
    removeBindedAnimators();
    removeAnimators();
}

// ---- tree ----

void ISceneNode::addChild(ISceneNode* child)
{
    // The grab becomes this parent's reference. remove() then drops the old parent's reference, so
    // the child survives being moved between parents. The child goes to the end of the list.
    if (!child || child == this) return;
    child->grab();
    child->remove();
    child->m_prevSibling = Children.m_last;
    child->m_nextSibling = nullptr;
    if (Children.m_last) Children.m_last->m_nextSibling = child;
    else Children.m_first = child;
    Children.m_last = child;
    ++Children.m_count;
    child->setParent(this);
    if (SceneManager) SceneManager->notifyHierarchyChanged();
}

void ISceneNode::setParent(ISceneNode* newParent)
{
    // The temporary grab keeps this node alive while remove() drops the old parent's reference,
    // which may be its last. Marking PARENT_CHANGED forces the next update to recompute the world
    // matrix under the new parent.
    grab();
    remove();
    Parent = newParent;
    Flags |= ESNF_PARENT_CHANGED;
    if (newParent && newParent->SceneManager != SceneManager) giveSceneManager(newParent->SceneManager);
    drop();
}

void ISceneNode::giveSceneManager(CSceneManager* manager)
{
    // Sets the manager on the whole subtree, depth-first, and calls the hook on each node after
    // its children.
    SceneManager = manager;
    for (ISceneNode* child : Children) child->giveSceneManager(manager);
    onChangedSceneManager();
}

// Splices the child out of the sibling list and clears its parent, but leaves its reference count
// alone; each caller drops the reference itself.
void ISceneNode::unlinkChild(ISceneNode* child)
{
    if (child->m_prevSibling) child->m_prevSibling->m_nextSibling = child->m_nextSibling;
    else Children.m_first = child->m_nextSibling;
    if (child->m_nextSibling) child->m_nextSibling->m_prevSibling = child->m_prevSibling;
    else Children.m_last = child->m_prevSibling;
    child->m_nextSibling = child->m_prevSibling = nullptr;
    --Children.m_count;
    child->Parent = nullptr;
}

bool ISceneNode::removeChild(ISceneNode* child)
{
    // The parent check rejects null and nodes that belong elsewhere. The drop that follows may
    // destroy the child.
    if (!child || child->Parent != this) return false;
    unlinkChild(child);
    child->drop();
    return true;
}

void ISceneNode::removeAll()
{
    // Always takes the current first child, so the loop stays valid while the list shrinks. The
    // manager is notified even when there were no children.
    while (ISceneNode* child = Children.m_first) {
        unlinkChild(child);
        child->drop();
    }
    if (SceneManager) SceneManager->notifyHierarchyChanged();
}

void ISceneNode::remove()
{
    // Does nothing for a node without a parent.
    if (Parent) Parent->removeChild(this);
}

// ---- animators ----

void ISceneNode::addAnimator(ISceneNodeAnimator* animator)
{
    // Duplicates are not checked, so adding the same animator twice puts it in the list twice and
    // takes two references.
    if (!animator) return;
    Animators.push_back(animator);
    animator->grab();
    animator->onBind(this);
}

void ISceneNode::removeAnimator(ISceneNodeAnimator* animator, bool recursive)
{
    // With recursive set, the walk reaches the children even when the animator is absent here; a
    // null animator only walks.
    auto it = std::find(Animators.begin(), Animators.end(), animator);
    if (animator && it != Animators.end()) {
        animator->onUnbind(this);
        animator->drop();
        Animators.erase(it);
    }
    if (recursive)
        for (ISceneNode* child : Children) child->removeAnimator(animator, true);
}

void ISceneNode::removeAnimators()
{
    for (ISceneNodeAnimator* a : Animators) {
        a->onUnbind(this);
        a->drop();
    }
    Animators.clear();
}

void ISceneNode::addBindedAnimator(ISceneNodeAnimator* animator)
{
    // Unlike addAnimator, this rejects duplicates and does not call onBind, though removal calls
    // onUnbind.
    if (!animator || std::find(BindedAnimators.begin(), BindedAnimators.end(), animator) != BindedAnimators.end())
        return;
    animator->grab();
    BindedAnimators.push_back(animator);
}

void ISceneNode::removeBindedAnimator(ISceneNodeAnimator* animator, bool recursive)
{
    auto it = std::find(BindedAnimators.begin(), BindedAnimators.end(), animator);
    if (animator && it != BindedAnimators.end()) {
        animator->onUnbind(this);
        animator->drop();
        BindedAnimators.erase(it);
    }
    if (recursive)
        for (ISceneNode* child : Children) child->removeBindedAnimator(animator, true);
}

void ISceneNode::removeBindedAnimators()
{
    for (ISceneNodeAnimator* a : BindedAnimators) {
        a->onUnbind(this);
        a->drop();
    }
    BindedAnimators.clear();
}

// ---- state ----

void ISceneNode::setVisible(bool visible) { Flags = visible ? (Flags | ESNF_VISIBLE) : (Flags & ~ESNF_VISIBLE); }

void ISceneNode::setTriangleSelector(ITriangleSelector* selector)
{
    // Holds exactly one reference to the current selector; passing the same pointer again changes
    // nothing, and null releases the old one.
    if (selector == TriangleSelector) return;
    if (selector) selector->grab();
    if (TriangleSelector) TriangleSelector->drop();
    TriangleSelector = selector;
}

void ISceneNode::setNodeHierarchyAsShadowCaster(bool caster)
{
    // Only passes the call down the tree; nothing on this node changes here.
    for (ISceneNode* child : Children) child->setNodeHierarchyAsShadowCaster(caster);
}

// ---- lookups ----

namespace {

// Tests the node itself before its children, depth-first, and returns the first hit or null.
template <class Node, class Match>
Node* findPreOrder(Node* node, const Match& match)
{
    if (match(node)) return node;
    for (ISceneNode* child : node->getChildren())
        if (Node* hit = findPreOrder<Node>(child, match)) return hit;
    return nullptr;
}

// ESNT_ANY matches every node type.
bool typeMatches(E_SCENE_NODE_TYPE wanted, E_SCENE_NODE_TYPE actual) { return wanted == ESNT_ANY || wanted == actual; }

}  // namespace

ISceneNode* ISceneNode::getSceneNodeFromName(const char* name)
{
    // Compares names case-insensitively, starting with this node itself.
    return findPreOrder<ISceneNode>(this,
                                    [name](const ISceneNode* n) { return core::equalsIgnoreCase(n->getName(), name); });
}
const ISceneNode* ISceneNode::getSceneNodeFromName(const char* name) const
{
    // The const overloads delegate to the non-const search.
    return const_cast<ISceneNode*>(this)->getSceneNodeFromName(name);
}
ISceneNode* ISceneNode::getSceneNodeFromUID(const char* uid)
{
    return findPreOrder<ISceneNode>(this,
                                    [uid](const ISceneNode* n) { return core::equalsIgnoreCase(n->getUID(), uid); });
}
const ISceneNode* ISceneNode::getSceneNodeFromUID(const char* uid) const
{
    return const_cast<ISceneNode*>(this)->getSceneNodeFromUID(uid);
}
ISceneNode* ISceneNode::getSceneNodeFromScopeID(const char* scope)
{
    return findPreOrder<ISceneNode>(
        this, [scope](const ISceneNode* n) { return core::equalsIgnoreCase(n->getScopeID(), scope); });
}
const ISceneNode* ISceneNode::getSceneNodeFromScopeID(const char* scope) const
{
    return const_cast<ISceneNode*>(this)->getSceneNodeFromScopeID(scope);
}
ISceneNode* ISceneNode::getSceneNodeFromType(E_SCENE_NODE_TYPE type)
{
    return findPreOrder<ISceneNode>(this, [type](const ISceneNode* n) { return typeMatches(type, n->getType()); });
}
const ISceneNode* ISceneNode::getSceneNodeFromType(E_SCENE_NODE_TYPE type) const
{
    return const_cast<ISceneNode*>(this)->getSceneNodeFromType(type);
}
ISceneNode* ISceneNode::getSceneNodeFromId(int id)
{
    return findPreOrder<ISceneNode>(this, [id](const ISceneNode* n) { return n->getID() == id; });
}

void ISceneNode::getSceneNodesFromType(E_SCENE_NODE_TYPE type, std::vector<ISceneNode*>& out)
{
    // Collects every match in pre-order, appending to out without clearing it first.
    if (typeMatches(type, getType())) out.push_back(this);
    for (ISceneNode* child : Children) child->getSceneNodesFromType(type, out);
}

// ---- transformation ----

void ISceneNode::setScale(const core::vector3d<float>& scale)
{
    // The setters only store the value and raise a bit; the matrices are rebuilt lazily.
    Scale = scale;
    Flags |= ESNF_SCALE_CHANGED;
}

void ISceneNode::setRotation(const core::quaternion& rotation)
{
    Rotation = rotation;
    Flags |= ESNF_ROTATION_CHANGED;
}

void ISceneNode::setPosition(const core::vector3d<float>& position)
{
    Position = position;
    Flags |= ESNF_POSITION_CHANGED;
}

const core::CMatrix4<float>& ISceneNode::getRelativeTransformation() const
{
    // Rebuilds only when a local-change bit is set. Otherwise the cached matrix is returned
    // unchanged.
    if (!(Flags & ESNF_LOCAL_CHANGES)) return RelativeTransformation;
    float* M = RelativeTransformation.pointer();
    // Column-major rotation from the unit quaternion; identity (0,0,0,1) gives 1s on the diagonal
    // and 0 elsewhere. When only the position changed, the 3x3 part from the last rebuild is kept.
    if (Flags & (ESNF_SCALE_CHANGED | ESNF_ROTATION_CHANGED)) {
        const float x = Rotation.X, y = Rotation.Y, z = Rotation.Z, w = Rotation.W;
        M[0] = 1 - 2 * y * y - 2 * z * z;
        M[1] = 2 * x * y - 2 * z * w;
        M[2] = 2 * x * z + 2 * y * w;
        M[3] = 0;
        M[4] = 2 * x * y + 2 * z * w;
        M[5] = 1 - 2 * x * x - 2 * z * z;
        M[6] = 2 * y * z - 2 * x * w;
        M[7] = 0;
        M[8] = 2 * x * z - 2 * y * w;
        M[9] = 2 * y * z + 2 * x * w;
        M[10] = 1 - 2 * x * x - 2 * y * y;
        M[11] = 0;
        M[15] = 1;
        // Each column is scaled by one axis: with Scale (2,1,1), M[0..2] double and the other
        // columns stay as they are.
        if (!(Scale.X == 1.f && Scale.Y == 1.f && Scale.Z == 1.f)) {
            for (int i = 0; i < 3; ++i) {
                M[i] *= Scale.X;
                M[4 + i] *= Scale.Y;
                M[8 + i] *= Scale.Z;
            }
        }
        ++RelativeRotationUpdate;
    } else {
        ++RelativeTranslationUpdate;
    }
    M[12] = Position.X;
    M[13] = Position.Y;
    M[14] = Position.Z;
    // Clears the local bits and raises RELATIVE_CHANGED so the world matrix is redone next.
    Flags = (Flags & ~ESNF_LOCAL_CHANGES) | ESNF_RELATIVE_CHANGED;
    ++RelativeUpdate;
    return RelativeTransformation;
}

void ISceneNode::updateAbsolutePosition(bool recursive)
{
    // Recomputes when this node's own matrix changed or the parent's world matrix moved during
    // this pass.
    if ((Flags & ESNF_NEEDS_ABSOLUTE) || (Parent && (Parent->Flags & ESNF_ABSOLUTE_CHANGED)))
        recomputeAbsoluteTransformation();
    if (recursive)
        for (ISceneNode* child : Children) child->updateAbsolutePosition(true);
}

[[gnu::noinline]] void ISceneNode::recomputeAbsoluteTransformation()
{
    if (!Parent) {
        AbsoluteTransformation = getRelativeTransformation();
    } else {
        const core::CMatrix4<float>& P = Parent->getAbsoluteTransformation();
        const core::CMatrix4<float>& R = getRelativeTransformation();
        if (P.getDefinitelyIdentityMatrix()) {
            AbsoluteTransformation = R;
        } else if (R.getDefinitelyIdentityMatrix()) {
            AbsoluteTransformation = P;
        } else {
            // Affine product: the bottom row of both is (0, 0, 0, 1).
            const float* p = P.M;
            const float* r = R.M;
            float* o = AbsoluteTransformation.pointer();
            // Column c of P times R, with the translation column's w taken as 1. For P translating
            // by (1,0,0) and R by (0,2,0), both with identity rotation, o[12]=1 and o[13]=2.
            for (int c = 0; c < 4; ++c) {
                const float r0 = r[4 * c], r1 = r[4 * c + 1], r2 = r[4 * c + 2];
                const float t = c == 3 ? 1.f : 0.f;
                o[4 * c + 0] = p[0] * r0 + p[4] * r1 + p[8] * r2 + p[12] * t;
                o[4 * c + 1] = p[1] * r0 + p[5] * r1 + p[9] * r2 + p[13] * t;
                o[4 * c + 2] = p[2] * r0 + p[6] * r1 + p[10] * r2 + p[14] * t;
            }
            o[3] = o[7] = o[11] = 0.f;
            o[15] = 1.f;
        }
    }
    // Raises ABSOLUTE_CHANGED so the children recompute in the same pass, and marks the world box
    // stale.
    Flags = (Flags | ESNF_ABSOLUTE_CHANGED | ESNF_BOUNDING_BOX_DIRTY) & ~(ESNF_RELATIVE_CHANGED | ESNF_PARENT_CHANGED);
    ++AbsoluteUpdate;
}

core::quaternion ISceneNode::rotationFromMatrix(const float* m)
{
    core::quaternion q;
    // Branches on the trace so the square root's argument stays positive. Identity gives t=3, s=2,
    // W=1 and X=Y=Z=0.
    const float t = m[0] + m[5] + m[10];
    if (t > 0) {
        const float s = std::sqrt(t + 1.f), k = 0.5f / s;
        q.W = s / 2;
        q.X = k * (m[9] - m[6]);
        q.Y = k * (m[2] - m[8]);
        q.Z = k * (m[4] - m[1]);
    } else if (m[0] > m[5] && m[0] > m[10]) {
        const float s = std::sqrt(m[0] + 1.f - m[5] - m[10]), k = 0.5f / s;
        q.X = s / 2;
        q.Y = k * (m[1] + m[4]);
        q.Z = k * (m[8] + m[2]);
        q.W = k * (m[9] - m[6]);
    } else if (m[5] > m[10]) {
        const float s = std::sqrt(m[5] + 1.f - m[0] - m[10]), k = 0.5f / s;
        q.Y = s / 2;
        q.X = k * (m[1] + m[4]);
        q.Z = k * (m[6] + m[9]);
        q.W = k * (m[2] - m[8]);
    } else {
        const float s = std::sqrt(m[10] + 1.f - m[0] - m[5]), k = 0.5f / s;
        q.Z = s / 2;
        q.X = k * (m[2] + m[8]);
        q.Y = k * (m[6] + m[9]);
        q.W = k * (m[4] - m[1]);
    }
    // Normalises because scale left in the matrix skews the result.
    const float n = q.X * q.X + q.Y * q.Y + q.Z * q.Z + q.W * q.W;
    if (n != 1.f) {
        const float l = std::sqrt(n);
        q.X /= l;
        q.Y /= l;
        q.Z /= l;
        q.W /= l;
    }
    return q;
}

namespace {

float columnLength(const float* m, int c)
{
    // Length of column c's 3x3 part, summed in double; for a column scaled by 2 it returns 2.
    const double x = m[4 * c], y = m[4 * c + 1], z = m[4 * c + 2];
    return float(std::sqrt(x * x + y * y + z * z));
}

}  // namespace

void ISceneNode::setRelativeTransformation(const core::CMatrix4<float>& m)
{
    // The setters raise their bits only to be cleared below, so the cached matrix is exactly m
    // rather than a rebuild from the derived parts.
    setPosition(core::vector3d<float>(m[12], m[13], m[14]));
    setRotation(rotationFromMatrix(m.M));
    setScale(core::vector3d<float>(columnLength(m.M, 0), columnLength(m.M, 1), columnLength(m.M, 2)));
    RelativeTransformation = m;
    Flags = (Flags & ~ESNF_LOCAL_CHANGES) | ESNF_RELATIVE_CHANGED;
}

void ISceneNode::setAbsoluteTransformation(const core::CMatrix4<float>& m)
{
    AbsoluteTransformation = m;
    // The local matrix is inverse(parent world) times m, with shortcuts when either side is
    // flagged identity.
    core::CMatrix4<float> relative = m;
    if (Parent) {
        const core::CMatrix4<float>& P = Parent->getAbsoluteTransformation();
        core::CMatrix4<float> inverse = P;
        if (!P.getDefinitelyIdentityMatrix()) {
            // A singular parent has no inverse: the identity stands in, so the relative
            // matrix stays defined (the node keeps m as its local placement).
            if (!P.getInverse(inverse)) inverse.makeIdentity();
            else inverse.setDefinitelyIdentityMatrix(false);
        }
        if (inverse.getDefinitelyIdentityMatrix()) relative = m;
        else if (m.getDefinitelyIdentityMatrix()) relative = inverse;
        else relative = inverse * m;
    }
    RelativeTransformation = relative;
    const float* R = relative.M;
    Position.set(R[12], R[13], R[14]);
    Scale.set(columnLength(R, 0), columnLength(R, 1), columnLength(R, 2));
    // Divides each column by its scale to leave a pure rotation; a zero-length column is left
    // undivided to avoid dividing by zero.
    float N[16] = {};
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) N[4 * c + r] = (&Scale.X)[c] != 0.f ? R[4 * c + r] / (&Scale.X)[c] : R[4 * c + r];
    Rotation = rotationFromMatrix(N);
    // The cached world box follows the new matrix.
    Flags |= ESNF_ABSOLUTE_CHANGED | ESNF_BOUNDING_BOX_DIRTY;
}

const core::aabbox3d<float>& ISceneNode::getTransformedBoundingBox() const
{
    // Returns the cache unless an absolute update or setAbsoluteTransformation marked it stale.
    if (!(Flags & ESNF_BOUNDING_BOX_DIRTY)) return TransformedBoundingBox;
    return recomputeTransformedBoundingBox();
}

[[gnu::noinline]] const core::aabbox3d<float>& ISceneNode::recomputeTransformedBoundingBox() const
{
    const core::aabbox3d<float>& B = getBoundingBox();
    const float* A = AbsoluteTransformation.M;
    // Starts at the world translation and, for each world axis, adds the smaller and larger of
    // each matrix entry times the box's min and max. Scale 2 on X with a box of [-1,1] adds -2 and
    // 2.
    core::aabbox3d<float> box(A[12], A[13], A[14], A[12], A[13], A[14]);
    const float bmin[3] = {B.MinEdge.X, B.MinEdge.Y, B.MinEdge.Z};
    const float bmax[3] = {B.MaxEdge.X, B.MaxEdge.Y, B.MaxEdge.Z};
    float* omin = &box.MinEdge.X;
    float* omax = &box.MaxEdge.X;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const float a = A[4 * j + i] * bmin[j], b = A[4 * j + i] * bmax[j];
            if (a < b) {
                omin[i] += a;
                omax[i] += b;
            } else {
                omin[i] += b;
                omax[i] += a;
            }
        }
    TransformedBoundingBox = box;
    Flags &= ~ESNF_BOUNDING_BOX_DIRTY;
    return TransformedBoundingBox;
}

// ---- passes ----

void ISceneNode::onAnimate(unsigned timeMs)
{
    // AnimatedCount counts every call and NodeCount only the nodes that pass the visibility and
    // animated checks.
    ++AnimatedCount;
    if (((Flags & ESNF_ANIMATE_ONLY_IF_VISIBLE) && !(Flags & ESNF_VISIBLE)) || !(Flags & ESNF_ANIMATED)) return;
    ++NodeCount;
    // Indexed loop, re-reading the size each step, so an animator may append to the list while the
    // pass runs.
    for (size_t i = 0; i < Animators.size(); ++i) Animators[i]->animateNode(this, timeMs);
    updateAbsolutePosition(false);
    for (ISceneNode* child : Children) child->onAnimate(timeMs);
    // Cleared only after the children ran, so each child saw this bit and rebuilt its world matrix
    // against the moved parent.
    Flags &= ~ESNF_ABSOLUTE_CHANGED;
}

void ISceneNode::onUpdateTime(unsigned timeMs)
{
    // Needs both VISIBLE and ANIMATED, unlike onAnimate, which can run on hidden nodes.
    if ((Flags & (ESNF_VISIBLE | ESNF_ANIMATED)) != (ESNF_VISIBLE | ESNF_ANIMATED)) return;
    for (size_t i = 0; i < Animators.size(); ++i) Animators[i]->updateTime(timeMs);
    for (ISceneNode* child : Children) child->onUpdateTime(timeMs);
}

// ---- attributes ----

void ISceneNode::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
    if (!out) return;
    out->addString("Name", Name.c_str(), false);
    out->addInt("Id", ID, false);
    out->addVector3d("Position", getPosition(), false);
    out->addQuaternion("Rotation", getRotation(), false);
    out->addVector3d("Scale", getScale(), false);
    out->addBool("Visible", (Flags & ESNF_VISIBLE) != 0, false);
    // Writes the culling name found by value, checked against the names table.
    out->addEnum("AutomaticCulling", cullingTypeName(AutomaticCulling), AutomaticCullingNames, false);
    out->addBool("IsDebugObject", isDebugObject(), false);
    // The camera offset and rendering layer are only written under the extended flag;
    // deserializeAttributes reads them under the same flag.
    if (options && options->Flags == io::EARWF_EXTENDED) {
        out->addFloat("Camera Offset", getCameraOffset(), false);
        out->addInt("Rendering Layer", getRenderingLayer(), false);
    }
}

core::quaternion ISceneNode::rotationFromDegrees(const core::vector3d<float>& degrees)
{
    // Degrees to radians; halved because a quaternion uses half angles.
    const float toRadians = 0.0174532942f;
    const double hx = double(degrees.X * toRadians) * 0.5, hy = double(degrees.Y * toRadians) * 0.5,
                 hz = double(degrees.Z * toRadians) * 0.5;
    const double sr = std::sin(hx), cr = std::cos(hx), sp = std::sin(hy), cp = std::cos(hy), sy = std::sin(hz),
                 cy = std::cos(hz);
    core::quaternion q(float(sr * cp * cy - cr * sp * sy), float(cr * sp * cy + sr * cp * sy),
                       float(cr * cp * sy - sr * sp * cy), float(cr * cp * cy + sr * sp * sy));
    return q.normalize();
}

void ISceneNode::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
    if (!in) return;
    Name = in->getString("Name");
    ID = in->getInt("Id");
    setPosition(in->getVector3d("Position"));
    const wchar_t* rotationType = in->getAttributeTypeString("Rotation");
    // Accepts Rotation as either Euler degrees typed vector3d or a quaternion.
    if (rotationType && std::wcscmp(rotationType, L"vector3d") == 0)
        setRotation(rotationFromDegrees(in->getVector3d("Rotation")));
    else setRotation(in->getQuaternion("Rotation"));
    setScale(in->getVector3d("Scale"));
    setVisible(in->getBool("Visible"));
    const char* culling = in->getEnum("AutomaticCulling");
    AutomaticCulling = E_CULLING_TYPE(cullingTypeFromName(culling));
    setIsDebugObject(in->getBool("IsDebugObject"));
    if (options && options->Flags == io::EARWF_EXTENDED) {
        setCameraOffset(in->getFloat("Camera Offset"));
        setRenderingLayer(in->getInt("Rendering Layer"));
    }
    // Rebuilds the world matrix at once from the loaded values, without touching the children.
    updateAbsolutePosition(false);
}

// ---- copy and log ----

void ISceneNode::cloneMembers(const ISceneNode* from)
{
    Name = from->Name;
    AbsoluteTransformation = from->AbsoluteTransformation;
    RelativeTransformation = from->RelativeTransformation;
    Position = from->Position;
    Rotation = from->Rotation;
    Scale = from->Scale;
    ID = from->ID;
    // The selector is shared by taking a reference, not copied.
    setTriangleSelector(from->TriangleSelector);
    AutomaticCulling = from->AutomaticCulling;
    Flags = from->Flags;
    // The copy starts without a manager. addChild below grabs each cloned child, so the drop
    // releases the count the clone was created with.
    SceneManager = nullptr;
    for (ISceneNode* child : from->Children) {
        if (ISceneNode* copy = child->clone()) {
            addChild(copy);
            copy->drop();
        }
    }
    for (ISceneNodeAnimator* a : from->Animators) {
        // Animators are cloned through createClone; a null result is skipped.
        if (ISceneNodeAnimator* copy = a->createClone()) {
            addAnimator(copy);
            copy->drop();
        }
    }
}

void ISceneNode::logTree(int depth, int maxDepth) const
{
    // A maxDepth of 0 means no limit; otherwise depths from maxDepth on are not printed.
    if (maxDepth != 0 && depth >= maxDepth) return;
    char line[256];
    // Deep trees keep a readable line: the indentation stops at a quarter of the buffer.
    const int indent = std::clamp(depth, 0, 64);
    std::memset(line, ' ', size_t(indent));
    const unsigned t = getType();
    // Prints the type's four bytes as characters, lowest byte first, then recurses into the
    // children one level deeper.
    std::snprintf(line + indent, sizeof line - size_t(indent), "uid=%s name=%s scope=%s type=%c%c%c%c", getUID(),
                  getName(), getScopeID(), char(t & 0xff), char((t >> 8) & 0xff), char((t >> 16) & 0xff),
                  char(t >> 24));
    os::Printer::print("%s", line);
    for (ISceneNode* child : Children) child->logTree(depth + 1, maxDepth);
}

}  // namespace pravik::scene
