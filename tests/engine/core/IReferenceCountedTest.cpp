/*
 * Tests the engine's intrusive reference counting: drop lowers the count and reports whether it
 * destroyed the object, calling onDelete before the destructor, and boost::intrusive_ptr works
 * with both IReferenceCounted and the 4-byte ISharedMemoryBlockHeader base. g_events records
 * destruction steps in order, so each test clears it first.
 */
#include "engine/IReferenceCounted.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ISharedMemoryBlockHeader.h"

namespace {

std::vector<std::string> g_events;

class CProbe : public pravik::IReferenceCounted {
public:
    // Passes the starting reference count through to the base.
    explicit CProbe(int start) : IReferenceCounted(start) {}
    ~CProbe() override { g_events.push_back("destructor"); }

protected:
    // Run by the base on the last drop, before the destructor.
    void onDelete() override { g_events.push_back("onDelete"); }
};

// The header takes the deriving type as its parameter, so the last release runs SBlock's
// destructor.
struct SBlock : pravik::ISharedMemoryBlockHeader<SBlock> {
    ~SBlock() { g_events.push_back("block destructor"); }
    int payload = 7;
};

}  // namespace

TEST(IReferenceCounted, DropReportsDestructionAndCallsOnDeleteFirst)
{
    g_events.clear();
    // Starting at 2, the first drop leaves 1 and destroys nothing, and the second destroys.
    auto* p = new CProbe(2);
    EXPECT_FALSE(p->drop());
    EXPECT_TRUE(g_events.empty());
    EXPECT_EQ(p->getReferenceCount(), 1);
    EXPECT_TRUE(p->drop());
    EXPECT_EQ(g_events, (std::vector<std::string>{"onDelete", "destructor"}));
}

TEST(IReferenceCounted, IntrusivePointerStartsAtZeroAndReleasesWithTheLastHandle)
{
    g_events.clear();
    {
        // A start of 0 lets the first intrusive_ptr hold the only reference.
        boost::intrusive_ptr<CProbe> a(new CProbe(0));
        EXPECT_EQ(a->getReferenceCount(), 1);
        boost::intrusive_ptr<CProbe> b = a;
        EXPECT_EQ(a->getReferenceCount(), 2);
        a.reset();
        EXPECT_TRUE(g_events.empty());
    }
    EXPECT_EQ(g_events, (std::vector<std::string>{"onDelete", "destructor"}));
}

TEST(ISharedMemoryBlockHeader, LastReleaseRunsTheOwnersDestructor)
{
    g_events.clear();
    boost::intrusive_ptr<SBlock> a(new SBlock);
    // The header is four bytes and sits at the start of SBlock, so the block and its header share
    // an address.
    static_assert(sizeof(pravik::ISharedMemoryBlockHeader<SBlock>) == 4);
    EXPECT_EQ(static_cast<void*>(a.get()),
              static_cast<void*>(static_cast<pravik::ISharedMemoryBlockHeader<SBlock>*>(a.get())));
    {
        boost::intrusive_ptr<SBlock> b = a;
        EXPECT_EQ(b->getReferenceCount(), 2);
    }
    EXPECT_TRUE(g_events.empty());
    a.reset();
    EXPECT_EQ(g_events, (std::vector<std::string>{"block destructor"}));
}
