// Playlists and groups of native music: sequential and random groups, loops and play counts,
// interleaving, peeking, undo, transposing and restoring.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "audio/decoders/NativePlaylists.h"

namespace {

using kez::GroupInfos;
using kez::NativePlaylistsManager;

struct GroupSpec {
    int selectMode = 0, historySize = 0, loopCount = 1, playCount = -1;
    std::vector<int> weights;  // one element each (weights matter to random groups only)
};

// Playlist 0 of a manager: the groups in order, their elements numbered in file order, element i
// playing segment 100 + i.
void build(NativePlaylistsManager& m, int loopCount, const std::vector<GroupSpec>& groups, int interleave = 0,
           int playlists = 1)
{
    m.Init(playlists);
    for (int p = 0; p < playlists; ++p) {
        m.AddPlaylist(p, {interleave, loopCount});
        int element = 0;
        for (size_t g = 0; g < groups.size(); ++g)
            m.AddGroup({p, 0, groups[g].selectMode, groups[g].historySize, groups[g].loopCount, groups[g].playCount});
        for (size_t g = 0; g < groups.size(); ++g)
            for (int w : groups[g].weights) {
                m.AddPlaylistElement({p, element, int(g), 100 * (p + 1) + element, 0, 0, 1, w});
                ++element;
            }
    }
    ASSERT_TRUE(m.IsValid());
}

std::vector<int> takes(NativePlaylistsManager& m, int n, int playlist = 0)
{
    std::vector<int> out;
    for (int i = 0; i < n; ++i) {
        const kez::PlaylistElement* e = m.GetPlaylistElement(playlist, 0, -1);
        out.push_back(e ? e->segment - 100 * (playlist + 1) : -1);
    }
    return out;
}

std::vector<int> s_rand;
size_t s_next = 0;
int scripted() { return s_rand.empty() ? 0 : s_rand[s_next++ % s_rand.size()]; }

struct ScriptedRand {
    explicit ScriptedRand(std::vector<int> values)
    {
        s_rand = std::move(values);
        s_next = 0;
        kez::SetRandSource(&scripted);
    }
    ~ScriptedRand() { kez::SetRandSource(nullptr); }
};

}  // namespace

TEST(NativePlaylists, SequentialGroupsLoopsAndPlayCounts)
{
    struct Case {
        const char* what;
        int loops;
        std::vector<GroupSpec> groups;
        int interleave;
        std::vector<int> expected;
    } cases[] = {
        {"playlist twice", 2, {{0, 0, 1, -1, {1, 1, 1}}}, 0, {0, 1, 2, 0, 1, 2, -1, -1}},
        {"group twice a pass", 1, {{0, 0, 2, -1, {1, 1, 1}}}, 0, {0, 1, 2, 0, 1, 2, -1}},
        // Play count 4 over all passes; a pass that reaches the used-up group with its one further
        // try gives nothing, and the take after it goes on with the next group.
        {"play count 4", -1, {{0, 0, 1, 4, {1, 1, 1}}, {0, 0, 1, -1, {1}}}, 0, {0, 1, 2, 3, 0, 3, -1, 3}},
        {"interleaved", 1, {{0, 0, 1, -1, {1, 1, 1}}, {0, 0, 1, -1, {1, 1}}}, 1, {0, 3, 1, 4, 2, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NativePlaylistsManager m;
        build(m, c.loops, c.groups, c.interleave);
        EXPECT_EQ(takes(m, int(c.expected.size())), c.expected);
    }
}

TEST(NativePlaylists, RandomGroupsDrawByWeightAndRestInHistory)
{
    {
        // Weights 1 and 3: a draw of 0 mod 4 gives the first element, 1 to 3 the second.
        ScriptedRand r({4, 5, 6, 7, 8});
        NativePlaylistsManager m;
        build(m, -1, {{1, 0, -1, -1, {1, 3}}});  // the group never runs out
        NativePlaylistsManager copy(m);          // the copy draws its first element in advance
        EXPECT_EQ(takes(copy, 4), (std::vector<int>{0, 1, 1, 1}));
    }
    {
        // History -1: every element once per pass, then the group waits for the next pass.
        NativePlaylistsManager m;
        build(m, 2, {{1, -1, 1, -1, {1, 2, 3}}});
        NativePlaylistsManager copy(m);
        std::vector<int> got = takes(copy, 7);
        EXPECT_EQ(got[6], -1);
        for (int pass = 0; pass < 2; ++pass) {
            std::vector<int> one(got.begin() + 3 * pass, got.begin() + 3 * pass + 3);
            std::sort(one.begin(), one.end());
            EXPECT_EQ(one, (std::vector<int>{0, 1, 2}));
        }
    }
    {
        // History 1: never the same element twice in a row.
        NativePlaylistsManager m;
        build(m, -1, {{1, 1, -1, -1, {1, 1, 1}}});
        NativePlaylistsManager copy(m);
        std::vector<int> got;
        for (int i = 0; i < 40; ++i) {
            kez::PlaylistElement* e = copy.GetPlaylistElement(0, 0, -1);
            if (!e) {
                copy.ResetPlaylist(0);
                continue;
            }
            got.push_back(e->segment);
        }
        for (size_t i = 1; i < got.size(); ++i)
            EXPECT_NE(got[i], got[i - 1]);
    }
}

TEST(NativePlaylists, PeekShowsTheNextTake)
{
    NativePlaylistsManager m;
    build(m, 3, {{0, 0, 1, -1, {1, 1}}, {0, 0, 2, -1, {1}}});
    for (int i = 0; i < 12; ++i) {
        const kez::PlaylistElement* peek = m.PeekAtNextPlaylistElement(0);
        const kez::PlaylistElement* take = m.GetPlaylistElement(0, 0, -1);
        ASSERT_EQ(peek != nullptr, take != nullptr) << i;
        if (take) {
            EXPECT_EQ(peek->segment, take->segment) << i;
        }
    }
    // Interleaved groups: the peek finds nothing at the end of a pass.
    NativePlaylistsManager inter;
    build(inter, 2, {{0, 0, 1, -1, {1}}, {0, 0, 1, -1, {1}}}, 1);
    takes(inter, 2);
    EXPECT_EQ(inter.PeekAtNextPlaylistElement(0), nullptr);
    EXPECT_NE(inter.GetPlaylistElement(0, 0, -1), nullptr);
}

TEST(NativePlaylists, UndoTransposeAndRestore)
{
    NativePlaylistsManager m;
    build(m, -1, {{0, 0, 1, -1, {1, 1, 1, 1}}}, 0, 2);
    takes(m, 2, 0);  // playlist 0 gave elements 0 and 1
    m.TransposePlaylistParameters(0, 1);
    EXPECT_EQ(takes(m, 1, 1), (std::vector<int>{2}));
    EXPECT_EQ(m.GetPlaylistElement(1, 1, -1)->segment, 202);

    m.SetPlaylistToPreviousState(1);
    EXPECT_EQ(takes(m, 1, 1), (std::vector<int>{2}));

    NativePlaylistsManager saved(m);
    saved.SetState(m);
    const std::vector<int> first = takes(m, 6, 0);
    m.SetState(saved);
    EXPECT_EQ(takes(m, 6, 0), first);

    // Unlike layouts: transposing changes nothing.
    NativePlaylistsManager other;
    other.Init(2);
    other.AddPlaylist(0, {0, -1});
    other.AddPlaylist(1, {0, -1});
    other.AddGroup({0, 0, 0, 0, 1, -1});
    other.AddGroup({0, 0, 0, 0, 1, -1});
    other.AddGroup({1, 0, 1, 0, 1, -1});
    other.AddPlaylistElement({0, 0, 0, 10, 0, 0, 1, 1});
    other.AddPlaylistElement({0, 1, 1, 11, 0, 0, 1, 1});
    other.AddPlaylistElement({1, 0, 0, 20, 0, 0, 1, 1});
    other.GetPlaylistElement(0, 0, -1);
    other.TransposePlaylistParameters(0, 1);
    NativePlaylistsManager copy(other);
    EXPECT_EQ(copy.GetPlaylistElement(1, 0, -1)->segment, 20);
}
