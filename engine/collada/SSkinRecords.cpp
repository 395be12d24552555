/*
 * Builds and checks the run-time view of a skin controller record stored in a resource file.
 * makeSkinView resolves each reference in the record through the file and rejects counts that do
 * not match what the file returns. It then runs checkSkinView, which can also check a view built
 * by hand, to verify joint indices against the joints. Every failure is logged and leaves an empty
 * view. dataBuffer then chooses between the file's shared buffer slot and the view's own buffer.
 */
#include "engine/collada/SSkinRecords.h"

#include "engine/collada/CResFile.h"
#include "engine/os/Printer.h"
#include "engine/video/IBuffer.h"

#include <cstring>

namespace pravik::collada {

// The file's side-table slot wins when both a file and a reference are set and the lookup
// succeeds. Otherwise the mutable ownBuffer is returned, which lets a const view hand out a
// writable reference.
boost::intrusive_ptr<video::IBuffer>& SSkinView::dataBuffer() const
{
    if (file && bufferRef)
        if (auto* slot = file->bufferCache().obtain(bufferRef)) return *slot;
    return ownBuffer;
}

bool checkSkinView(const SSkinView& view, const char*& why)
{
    why = nullptr;
    // Checks run in order and only the first failure is reported. The joint count is taken from
    // jointIds, so both matrix and box sizes are measured against the ids.
    if (view.influences > kMaxSkinInfluences) why = "more than 4 influences a vertex";
    else if (!view.source || !view.source[0]) why = "no source";
    else if (!view.bindShape) why = "no bind-shape matrix";
    else if (view.inverseBindMatrices.size() != size_t(view.jointCount()) * 16)
        why = "inverse bind matrices do not fit";
    else if (!view.jointBoxes.empty() && view.jointBoxes.size() != size_t(view.jointCount()) * 6)
        why = "joint boxes do not fit";
    else if (view.vertexCount && !view.skinData) why = "skin data does not fit";
    if (why) return false;
    // Indices past the joints would read past the skin matrices; only influences in use count.
    const unsigned stride = view.stride();
    for (unsigned v = 0; v < view.vertexCount; ++v) {
        // Each record holds the joint bytes at offset 0 and the weights from offset 4. For
        // example, with N = 4 the stride is 20, so vertex 3 starts at byte 60 and its weight k is
        // at byte 64 + 4k. memcpy reads the weight without needing float alignment.
        const unsigned char* record = view.skinData + size_t(v) * stride;
        for (unsigned k = 0; k < view.influences; ++k) {
            float w;
            std::memcpy(&w, record + 4 + 4 * k, 4);
            // A zero weight ends the record, so joint bytes after it are never checked.
            if (w == 0.0f) break;
            if (record[k] >= view.jointCount()) {
                why = "a joint index past the joints";
                return false;
            }
        }
    }
    return true;
}

bool makeSkinView(const CResFile& file, const SSkin& skin, unsigned vertexCount, SSkinView& out)
{
    // Resetting first means no earlier contents survive, whether the call succeeds or fails.
    out = SSkinView{};
    const char* why = nullptr;
    const char* url = file.str(skin.source);
    const uint32_t joints = skin.jointCount;
    if (skin.influences > kMaxSkinInfluences) why = "more than 4 influences a vertex";
    else if (!url || url[0] != '#' || !url[1]) why = "no source";
    else if (uint64_t(joints) * 64 > 0x7fffffffu) why = "inverse bind matrices do not fit";  // more than any file holds
    if (!why) {
        // Skips the leading '#'; the check above guarantees at least one character follows it.
        out.source = url + 1;
        out.bindShape = skin.bindShape;
        out.influences = skin.influences;
        out.vertexCount = vertexCount;
        const int32_t count = int32_t(joints);
        out.inverseBindMatrices = file.get(res::vector<float>{count * 16, skin.inverseBindMatrices});
        std::span<const res::String> ids =
            file.get(res::vector<res::String>{count, res::Ptr<res::String>{skin.jointIds}});
        if (ids.size() != joints) why = "joint ids do not fit";
        for (res::String id : ids) {
            const char* name = file.str(id);
            if (!name) {
                why = "a joint id does not fit";
                break;
            }
            out.jointIds.push_back(name);
        }
        if (!why && skin.jointBoxCount) {
            out.jointBoxes = file.get(res::vector<float>{count * 6, skin.jointBoxes});
            // An empty result counts as a failure only when there are joints to cover.
            if (out.jointBoxes.empty() && joints) why = "joint boxes do not fit";
        }
        if (!why && vertexCount) {
            // Example: 1000 vertices with N = 2 give a stride of 12, so 12000 bytes, read as 3000
            // words. The stride is always a multiple of 4, so bytes / 4 is exact.
            const uint64_t bytes = uint64_t(vertexCount) * out.stride();
            if (bytes > 0x7fffffffu) why = "skin data does not fit";
            else {
                std::span<uint32_t> words =
                    file.get(res::vector<uint32_t>{int32_t(bytes / 4), res::Ptr<uint32_t>{skin.skinData}});
                if (words.size() * 4 != bytes) why = "skin data does not fit";
                else out.skinData = reinterpret_cast<const unsigned char*>(words.data());
            }
        }
        // The final pass catches joint indices past the joints; its reason replaces the empty one.
        if (!why) checkSkinView(out, why);
    }
    if (!why) {
        // The record's run-time buffer slot (0x94) names the shared skin-data buffer.
        out.file = const_cast<CResFile*>(&file);
        // The slot is addressed as the record's own reference plus the field offset.
        out.bufferRef = file.refOf(&skin) + uint32_t(offsetof(SSkin, runtimeBuffer));
        return true;
    }
    os::Printer::logf(ELL_ERROR, "Skin controller refused in %s: %s", file.getPath().c_str(), why);
    out = SSkinView{};
    return false;
}

}  // namespace pravik::collada
