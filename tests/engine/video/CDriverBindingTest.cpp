/*
 * Checks the null driver's process buffers: the interleaved layout computed for a stream mask,
 * frame buffers taken from a pool and returned to it, and binding buffers that keep one buffer for
 * a repeated range. Each test builds its streams through positionsAndColours and passes the
 * fixture's mask, so the requested streams match the allocated ones.
 */
#include "engine/video/CDriverBinding.h"
#include "engine/video/material/CVertexStreams.h"
#include "tests/engine/video/DriverTestSupport.h"

#include <gtest/gtest.h>

using namespace pravik;
using namespace pravik::video;

namespace {

class DriverProcessBufferTest : public ::testing::Test {
protected:
    boost::intrusive_ptr<CVertexStreams> positionsAndColours()
    {
        // Allocates exactly the two streams named in the fixture's mask; position is three floats
        // and colour is four unsigned bytes.
        auto s = CVertexStreams::allocate((1u << EVA_POSITION) | (1u << EVA_COLOR0));
        SVertexStream* p = s->getStream(EVA_POSITION);
        p->valueType = EVAVT_FLOAT;
        p->componentCount = 3;
        SVertexStream* c = s->getStream(EVA_COLOR0);
        c->valueType = EVAVT_UBYTE;
        c->componentCount = 4;
        return s;
    }
    const unsigned mask = (1u << EVA_POSITION) | (1u << EVA_COLOR0);
    test::ProcessBufferHeap heap;
    boost::intrusive_ptr<CNullDriver> driver = test::makeNullDriver();
};

TEST_F(DriverProcessBufferTest, InterleavedLayoutOfTheMask)
{
    auto s = positionsAndColours();
    // Stride 16 is 3 floats of 4 bytes (12) plus 4 unsigned bytes (4), so colour starts at offset
    // 12, right after position.
    EXPECT_EQ(pravik::video::detail::getStrides(mask, *s), 16);
    EXPECT_EQ(s->getStream(EVA_POSITION)->offset, 0u);
    EXPECT_EQ(s->getStream(EVA_COLOR0)->offset, 12u);
}

TEST_F(DriverProcessBufferTest, FrameBuffersComeFromThePoolAndGoBack)
{
    const size_t pool = driver->getProcessBufferPoolSize();
    auto s = positionsAndColours();
    // An empty range, vertex 5 to 5, gets EDAR_NOTHING and takes nothing from the pool.
    EXPECT_EQ(driver->getProcessBuffer(EPBT_FRAME, 5, 5, mask, s, nullptr, true), EDAR_NOTHING);
    EXPECT_EQ(driver->getProcessBufferPoolSize(), pool);

    // Vertices 10 to 20 are ten vertices at 16 bytes each, so the buffer holds 160 bytes.
    EXPECT_EQ(driver->getProcessBuffer(EPBT_FRAME, 10, 20, mask, s, nullptr, true), EDAR_SUCCESS);
    EXPECT_EQ(driver->getProcessBufferPoolSize(), pool - 1);
    ASSERT_TRUE(s->getStream(EVA_POSITION)->buffer);
    EXPECT_EQ(s->getStream(EVA_POSITION)->buffer->getSize(), 160u);
    // Vertex 10 lands at the start of the buffer.
    EXPECT_EQ(int(s->getStream(EVA_POSITION)->offset) + 10 * 16, 0);
    auto t = positionsAndColours();
    EXPECT_EQ(driver->getProcessBuffer(EPBT_FRAME, 0, 4, mask, t, nullptr, true), EDAR_SUCCESS);  // the pool grows

    driver->releaseProcessBuffer(EPBT_FRAME, s, 10, mask, nullptr);
    driver->releaseProcessBuffer(EPBT_FRAME, t, 0, mask, nullptr);
    // Returning both buffers leaves the pool one larger than it began, because the second request
    // added a buffer.
    EXPECT_EQ(driver->getProcessBufferPoolSize(), pool + 1);
    EXPECT_FALSE(s->getStream(EVA_POSITION)->buffer);
    EXPECT_EQ(core::getProcessBufferHeapAvailableMemory(), core::getProcessBufferHeapSize() - 8);
}

TEST_F(DriverProcessBufferTest, BindingBuffersPersistForTheirRange)
{
    auto s = positionsAndColours();
    CDriverBinding* binding = nullptr;
    // The driver writes the binding it makes through the pointer passed in; the test then owns it
    // and deletes it at the end.
    EXPECT_EQ(driver->getProcessBuffer(EPBT_BINDING, 0, 8, mask, s, &binding, true), EDAR_SUCCESS);
    ASSERT_NE(binding, nullptr);
    IBuffer* first = binding->Buffer.get();
    EXPECT_EQ(driver->getProcessBuffer(EPBT_BINDING, 0, 8, mask, s, &binding, true), EDAR_SUCCESS);
    EXPECT_EQ(binding->Buffer.get(), first);
    // A different range, 0 to 9, on the same binding is answered with EDAR_MISMATCH.
    EXPECT_EQ(driver->getProcessBuffer(EPBT_BINDING, 0, 9, mask, s, &binding, false), EDAR_MISMATCH);
    // A frame request on a binding that already has client data is not needed.
    EXPECT_EQ(driver->getProcessBuffer(EPBT_FRAME, 0, 8, mask, s, &binding, true), EDAR_NOT_NEEDED);
    delete binding;
}

}  // namespace
