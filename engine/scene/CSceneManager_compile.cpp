// Batch compilation: the nodes under the start nodes register and render as in a frame, but into
// the batch driver, whose captured segments and batches the default callbacks turn into the batch
// node's mesh.

#include "engine/scene/BatchCompileCallbacks.h"
#include "engine/scene/CAppendMeshBuffer.h"
#include "engine/scene/CBatchSceneNode.h"
#include "engine/scene/CSceneManager.h"
#include "engine/video/CBatchDriver.h"

namespace pravik::scene {

// Stores clusterSize as the batch driver's segment byte budget before compiling; with no batch
// driver the value is dropped.
CBatchSceneNode* CSceneManager::compile(ISceneNode* start, CBatchSceneNode* batchNode, bool setupFlag,
                                        ISegmentCompileCallback* userCallback,
                                        ISplitSegmentChoiceCallback* splitCallback, unsigned clusterSize)
{
    if (BatchDriver) BatchDriver->setSegmentByteBudget(clusterSize);
    return compileInternal(start, batchNode, setupFlag, userCallback, splitCallback);
}

// Same as the overload above, but segments are bounded by a grid cell size instead of a byte
// budget.
CBatchSceneNode* CSceneManager::compile(ISceneNode* start, CBatchSceneNode* batchNode, bool setupFlag,
                                        ISegmentCompileCallback* userCallback,
                                        ISplitSegmentChoiceCallback* splitCallback,
                                        const core::vector3d<float>& cellSize)
{
    if (BatchDriver) BatchDriver->setGridCellSize(cellSize);
    return compileInternal(start, batchNode, setupFlag, userCallback, splitCallback);
}

CBatchSceneNode* CSceneManager::compile(const std::vector<ISceneNode*>& starts, CBatchSceneNode* batchNode,
                                        bool setupFlag, ISegmentCompileCallback* userCallback,
                                        ISplitSegmentChoiceCallback* splitCallback, unsigned clusterSize)
{
    if (BatchDriver) BatchDriver->setSegmentByteBudget(clusterSize);
    return compileInternal(starts, batchNode, setupFlag, userCallback, splitCallback);
}

CBatchSceneNode* CSceneManager::compile(const std::vector<ISceneNode*>& starts, CBatchSceneNode* batchNode,
                                        bool setupFlag, ISegmentCompileCallback* userCallback,
                                        ISplitSegmentChoiceCallback* splitCallback,
                                        const core::vector3d<float>& cellSize)
{
    if (BatchDriver) BatchDriver->setGridCellSize(cellSize);
    return compileInternal(starts, batchNode, setupFlag, userCallback, splitCallback);
}

// Starts is one node pointer or a vector of them, as registerSceneNodesCompile accepts. A null
// batchNode is replaced by a new node with id -1, which is returned.
template <class Starts>
CBatchSceneNode* CSceneManager::compileInternal(const Starts& starts, CBatchSceneNode* batchNode, bool setupFlag,
                                                ISegmentCompileCallback* userCallback,
                                                ISplitSegmentChoiceCallback* splitCallback)
{
    if (!batchNode) batchNode = new CBatchSceneNode(-1);
    video::CBatchDriver* D = BatchDriver;
    // Without a batch driver nothing is captured: the node is only set up against the main driver.
    if (!D) {
        batchNode->setup(setupFlag, Driver);
        return batchNode;
    }
    // Both callbacks live on this stack frame. segments is built first because batches keeps its
    // address, and the user callback is reached through segments.
    SDefaultSegmentCompileCallback segments(batchNode, this, userCallback);
    SDefaultEndOfBatchCallback batches(batchNode, &segments, Driver);
    // Registered before any drawing so every segment and batch the driver closes while rendering
    // or flushing reaches these callbacks.
    D->setEndOfBatchCallback(&batches);
    D->setSegmentCallback(&segments);
    D->setSplitChoiceCallback(splitCallback);
    // An append buffer already on the driver is reused; otherwise a dynamic one sized to the
    // driver's vertex and index capacities is made.
    if (!D->getCurrentAppendBuffer())
        D->setAppendBuffer(
            new CAppendMeshBuffer(D->getVertexCapacity(), D->getIndexCapacity(), D, video::EBU_DYNAMIC, 0xFFFFFFFFu));

    drawInit(D);
    // Compiling stays set while the entries render as well: a mesh node draws its transparent
    // buffers in the solid pass only while it sees the manager compile.
    const bool wasCompiling = Compiling;
    Compiling = true;
    registerSceneNodesCompile(starts);
    renderLists(D);
    Compiling = wasCompiling;
    CurrentRenderPass = ESNRP_NONE;
    // Flushes before finalize so data still held by the driver reaches the callbacks first.
    D->flush();
    batches.finalize();
    // Set up against the main Driver, not D, once the mesh is complete.
    batchNode->setup(setupFlag, Driver);
    CurrentDriver = Driver;
    // The compile state is reset while the callbacks are still registered; the lines after it
    // detach them before segments and batches go out of scope.
    D->resetCompileState();
    D->setEndOfBatchCallback(nullptr);  // the callbacks die with this call
    D->setSegmentCallback(nullptr);
    D->setSplitChoiceCallback(nullptr);
    return batchNode;
}

}  // namespace pravik::scene
