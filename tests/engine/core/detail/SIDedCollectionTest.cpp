/*
 * Tests the ID-keyed named registry. IDs are reused lowest first, and free slots at the top are
 * trimmed. An entry whose reference count shows an outside holder is kept unless removal is
 * forced, and onRemove runs for each removal. Renames are refused for names already indexed and
 * for free slots, and a successful rename resets the entry's properties. Names are iterated in
 * byte order. Names handed over as managed are freed exactly once, and the table stops at 0xffff
 * entries, since 0xffff is the answer for "not found" or "refused".
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/detail/SIDedCollection.h"

namespace {

// The registry reads getReferenceCount to tell whether anyone besides itself holds an entry; the
// two free functions are the counting hooks boost::intrusive_ptr uses.
struct Counted {
    int refs = 0;
    int getReferenceCount() const { return refs; }
};
void intrusive_ptr_add_ref(Counted* c) { ++c->refs; }
void intrusive_ptr_release(Counted* c)
{
    if (--c->refs == 0)
        delete c;
}

// Counts onRemove calls across all registries; tests reset it before the removal they check.
int g_removed = 0;
struct Props {
    int tag = 7;  // default, so renames can be seen to reset it
    void onRemove(void*, unsigned short) { ++g_removed; }
};

using Ptr = boost::intrusive_ptr<Counted>;
using Registry = pravik::core::detail::SIDedCollection<Ptr, unsigned short, false, Props>;

const char* kNames[] = {"a", "b", "c", "d", "e", "f", "g"};

void fill(Registry& r, int n)
{
    for (int i = 0; i < n; ++i)
        ASSERT_EQ(r.insert(kNames[i], Ptr(new Counted), false), i);
}

char* owned(const char* text)
{
    // A copy on the heap, for inserts and renames that hand the name over as managed.
    char* copy = new char[std::strlen(text) + 1];
    std::strcpy(copy, text);
    return copy;
}

}  // namespace

TEST(SIDedCollection, ReusesLowestFreeIdFirst)
{
    Registry r;
    fill(r, 5);
    EXPECT_TRUE(r.remove(3));
    EXPECT_TRUE(r.remove(1));
    // After removing 3 and then 1, the lowest free ID, 1, comes first.
    EXPECT_EQ(r.getNextId(), 1);
    EXPECT_EQ(r.insert("x", Ptr(new Counted), false), 1);
    EXPECT_EQ(r.insert("y", Ptr(new Counted), false), 3);
    // No holes remain, so the table grows to ID 5.
    EXPECT_EQ(r.insert("z", Ptr(new Counted), false), 5);
    EXPECT_EQ(r.size(), 6);
    EXPECT_EQ(r.getId("y"), 3);
    // 0xffff is the answer for a name no longer indexed.
    EXPECT_EQ(r.getId("b"), 0xffff);
}

TEST(SIDedCollection, TrimsTrailingFreeSlotsButKeepsAnEmptyTable)
{
    Registry r;
    fill(r, 4);
    EXPECT_EQ(r.getMaxID(), 3);
    EXPECT_TRUE(r.remove(2));
    EXPECT_EQ(r.getMaxID(), 3);  // a hole below the top keeps the table
    EXPECT_TRUE(r.remove(3));
    // With slots 2 and 3 both free, the table ends after slot 1.
    EXPECT_EQ(r.getMaxID(), 1);  // trailing slots 2 and 3 dropped
    EXPECT_TRUE(r.remove(0));
    EXPECT_TRUE(r.remove(1));
    EXPECT_EQ(r.size(), 0);
    EXPECT_EQ(r.getMaxID(), 1);  // nothing occupied: the table keeps its length
    EXPECT_EQ(r.insert("n", Ptr(new Counted), false), 0);
    // A table that never held anything reports 0xffff.
    EXPECT_EQ(Registry().getMaxID(), 0xffff);
}

TEST(SIDedCollection, InUseNeedsForceAndOnRemoveRunsEitherWay)
{
    const struct {
        const char* why;
        bool heldOutside, force, removed;
    } kCases[] = {
        {"unused, unforced", false, false, true},
        {"in use, unforced", true, false, false},
        {"in use, forced", true, true, true},
        {"unused, forced", false, true, true},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.why);
        Registry r;
        Ptr outside(new Counted);
        r.insert("p", c.heldOutside ? outside : Ptr(new Counted), false);
        g_removed = 0;
        EXPECT_EQ(r.remove(0, c.force), c.removed);
        EXPECT_EQ(g_removed, c.removed ? 1 : 0);
        EXPECT_EQ(r.size(), c.removed ? 0 : 1);
        EXPECT_EQ(r.getId("p"), c.removed ? 0xffff : 0);
        // The outside pointer holds one reference, and the registry adds one while it keeps the
        // entry.
        EXPECT_EQ(outside->refs, c.heldOutside && !c.removed ? 2 : 1);
    }
}

TEST(SIDedCollection, RemoveAllAndRemoveUnusedLeaveEntriesInUse)
{
    for (int form = 0; form < 3; ++form) {
        SCOPED_TRACE(form);
        Registry r;
        fill(r, 4);
        // This extra holder keeps entry 2 in use: removeAll and removeUnused skip it, while
        // removeAll(true) takes all 4.
        Ptr held = r.get(2);
        const unsigned short removed = form == 0 ? r.removeAll() : form == 1 ? r.removeUnused() : r.removeAll(true);
        EXPECT_EQ(removed, form == 2 ? 4 : 3);
        EXPECT_EQ(r.size(), form == 2 ? 0 : 1);
        EXPECT_EQ(r.getId("c"), form == 2 ? 0xffff : 2);
    }
}

TEST(SIDedCollection, GetAnswersInvalidBeyondTableAndEmptyForFreeSlot)
{
    Registry r;
    fill(r, 3);
    r.remove(1);
    EXPECT_EQ(r.get(1), nullptr);
    EXPECT_EQ(r.get(40), nullptr);
    // Out-of-range lookups return a reference to the one shared Invalid object.
    EXPECT_EQ(&r.get(40), &Registry::Invalid());
    EXPECT_NE(r.get(2), nullptr);
}

TEST(SIDedCollection, RenameMovesNameAndResetsProperties)
{
    Registry r;
    fill(r, 2);
    r.getProperties(1).tag = 99;
    EXPECT_FALSE(r.rename(1, "b", false));  // its own name is indexed
    EXPECT_FALSE(r.rename(1, "a", false));  // another entry's name
    EXPECT_FALSE(r.rename(5, "q", false));  // beyond the table
    EXPECT_EQ(r.getProperties(1).tag, 99);
    EXPECT_TRUE(r.rename(1, "q", false));
    EXPECT_EQ(r.getId("b"), 0xffff);
    EXPECT_EQ(r.getId("q"), 1);
    // The successful rename put the properties back to their default of 7.
    EXPECT_EQ(r.getProperties(1).tag, 7);
}

TEST(SIDedCollection, IteratesInByteOrderOfNames)
{
    Registry r;
    r.insert("beta", Ptr(new Counted), false);
    r.insert("Zeta", Ptr(new Counted), false);
    r.insert("alpha", Ptr(new Counted), false);
    std::string order;
    for (auto it = r.idBegin(); it != r.idEnd(); ++it)
        order += std::string(it->first.get()) + std::to_string(it->second.id) + " ";
    // Byte order puts 'Z' (0x5A) before lowercase letters; each name is followed by its ID.
    EXPECT_EQ(order, "Zeta1 alpha2 beta0 ");
}

// Managed names are freed by remove, by rename away and by destruction; leaks and double frees
// show under the sanitizer build.
TEST(SIDedCollection, ManagedNamesAreFreedOnce)
{
    Registry r;
    r.insert(owned("one"), Ptr(new Counted), true);
    r.insert(owned("two"), Ptr(new Counted), true);
    r.insert(owned("three"), Ptr(new Counted), true);
    // A duplicate name is refused with 0xffff.
    EXPECT_EQ(r.insert(owned("two"), Ptr(new Counted), true), 0xffff);  // refused, its copy freed
    EXPECT_TRUE(r.remove(0));
    EXPECT_TRUE(r.rename(1, owned("deux"), true));
    EXPECT_FALSE(r.rename(1, owned("three"), true));  // refused, its copy freed
    EXPECT_FALSE(r.rename(0, owned("zero"), true));   // a free slot: the same
    EXPECT_EQ(r.getId("deux"), 1);
    EXPECT_EQ(r.size(), 2);
}

TEST(SIDedCollection, RefusesAFullTableAndNullNames)
{
    Registry r;
    std::vector<std::string> names;
    names.reserve(0xffff);
    // IDs 0 to 0xfffe fill the table; 0xffff itself stays the invalid answer.
    for (unsigned i = 0; i < 0xffff; ++i)
        names.push_back("n" + std::to_string(i));
    for (unsigned i = 0; i < 0xfffe; ++i)
        ASSERT_EQ(r.insert(names[i].c_str(), Ptr(new Counted), false), i);
    EXPECT_EQ(r.insert(names[0xfffe].c_str(), Ptr(new Counted), false), 0xfffe);
    // The table is full, so this insert is refused with 0xffff.
    EXPECT_EQ(r.insert(owned("one too many"), Ptr(new Counted), true), 0xffff);
    EXPECT_EQ(r.size(), 0xffff);
    EXPECT_TRUE(r.remove(7));
    // The freed slot 7 is taken again first.
    EXPECT_EQ(r.insert("again", Ptr(new Counted), false), 7);
    // Null names are refused on insert and on rename.
    EXPECT_EQ(r.insert(nullptr, Ptr(new Counted), false), 0xffff);
    EXPECT_FALSE(r.rename(7, nullptr, false));
}
