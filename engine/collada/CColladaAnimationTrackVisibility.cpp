/*
 * Drives scene node visibility. Float keys become a 32-bit 1 or 0, and blends decide only by
 * entries with nonzero weight. The apply forms call setVisible on the target node directly.
 * retrieveValue and the value form of applyValue go through one byte only.
 */
#include "engine/collada/CColladaAnimationTrackVisibility.h"
#include "engine/collada/SAnimationAccessor.h"
#include "engine/scene/ISceneNode.h"

#include <cstdint>
#include <cstring>

namespace pravik::collada::animation_track {

namespace {

bool visibleKey(const SAnimationAccessor& a, int k) { return a.getOutput(0).at<float>(std::uint32_t(k)) >= 1.f; }
// Reads entry i of a packed array of 32-bit values; memcpy avoids any alignment requirement.
std::int32_t valueAt(const void* values, int i)
{
    std::int32_t v;
    std::memcpy(&v, static_cast<const unsigned char*>(values) + 4 * i, 4);
    return v;
}
void put(void* out, bool visible)
{
    const std::int32_t v = visible ? 1 : 0;
    std::memcpy(out, &v, 4);
}
scene::ISceneNode* node(void* target) { return static_cast<scene::ISceneNode*>(target); }

}  // namespace

const CVisibilityEx CVisibilityEx::s_Instance;

void CVisibilityEx::getIdentityValue(void* out) const { put(out, true); }

// Visible unless some entry with nonzero weight is 0, so an empty list or all-zero weights give
// visible. Values 1 and 0 at weights 1 and 0.5 give hidden.
void CVisibilityEx::getBlendedValue(void* values, float* weights, int count, void* out) const
{
    bool visible = true;
    for (int i = 0; i < count && visible; ++i)
        if (weights[i] != 0.f && valueAt(values, i) == 0) visible = false;
    put(out, visible);
}

// Hidden unless some entry with nonzero weight equals exactly 1; values other than 0 and 1 count
// as neither.
void CVisibilityEx::getAddedValue(void* values, float* weights, int count, void* out) const
{
    bool visible = false;
    for (int i = 0; i < count && !visible; ++i)
        if (weights[i] != 0.f && valueAt(values, i) == 1) visible = true;
    put(out, visible);
}

void CVisibilityEx::applyBlendedValue(void* values, float* weights, int count, void* target, CApplicatorInfo*) const
{
    // Set visible first, then hidden on the first weighted 0, so the node ends with the answer
    // getBlendedValue would give.
    node(target)->setVisible(true);
    for (int i = 0; i < count; ++i)
        if (weights[i] != 0.f && valueAt(values, i) == 0) {
            node(target)->setVisible(false);
            return;
        }
}

void CVisibilityEx::applyAddedValue(void* values, float* weights, int count, void* target, CApplicatorInfo*) const
{
    // Mirror of the blended form: hidden first, then visible on the first weighted 1.
    node(target)->setVisible(false);
    for (int i = 0; i < count; ++i)
        if (weights[i] != 0.f && valueAt(values, i) == 1) {
            node(target)->setVisible(true);
            return;
        }
}

// key1 and f are unused: the first key decides until the next one is reached.
void CVisibilityEx::getKeyBasedValue(const Accessor& a, int key0, int, float, void* out) const
{
    put(out, visibleKey(a, key0));
}
void CVisibilityEx::getKeyBasedValue(const Accessor& a, int, int key0, int, float, void* out) const
{
    put(out, visibleKey(a, key0));
}
void CVisibilityEx::getKeyBasedValue(const Accessor& a, int key, void* out) const { put(out, visibleKey(a, key)); }
void CVisibilityEx::getKeyBasedValue(const Accessor& a, int, int key, void* out) const { put(out, visibleKey(a, key)); }
void CVisibilityEx::applyKeyBasedValue(const Accessor& a, int key0, int, float, void* target, CApplicatorInfo*) const
{
    node(target)->setVisible(visibleKey(a, key0));
}
void CVisibilityEx::applyKeyBasedValue(const Accessor& a, int, int key0, int, float, void* target) const
{
    node(target)->setVisible(visibleKey(a, key0));
}
void CVisibilityEx::applyKeyBasedValue(const Accessor& a, int key, void* target, CApplicatorInfo*) const
{
    node(target)->setVisible(visibleKey(a, key));
}
void CVisibilityEx::applyKeyBasedValue(const Accessor& a, int, int key, void* target) const
{
    node(target)->setVisible(visibleKey(a, key));
}

void CVisibilityEx::applyValue(void* value, void* target, CApplicatorInfo*) const
{
    // Only the first byte is tested, which pairs with retrieveValue writing one byte.
    node(target)->setVisible(*static_cast<const unsigned char*>(value) != 0);
}

void CVisibilityEx::retrieveValue(void* target, void* out) const
{
    *static_cast<unsigned char*>(out) = node(target)->isVisible() ? 1 : 0;
}

}  // namespace pravik::collada::animation_track
