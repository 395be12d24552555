#pragma once
// Playlists of the native interactive music: each music state names a playlist; a playlist is
// a list of groups that hand out its elements, in order (sequential) or by weighted draw with a
// history of recent picks (random). A cursor plays on its own deep copy of the parsed manager;
// snapshots save and restore it whole. Indices are checked when the file is parsed.

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace kez {

// The engine's own rand(): 0..32767, the classic sequence from seed 1 as if never seeded.
int KezRand();
void KezSeedRand(unsigned int seed);
using RandSource = int (*)();
void SetRandSource(RandSource source);  // null: KezRand (tests supply their own values)

struct PlaylistInfos {
    int32_t interleaveGroups = 0;
    int32_t loopCount = 1;
};

struct GroupInfos {
    int32_t playlist = 0;
    int32_t unused = 0;
    int32_t selectMode = 0;   // 0 sequential, otherwise random
    int32_t historySize = 0;  // -1: as many as the group has elements
    int32_t loopCount = 0;
    int32_t playCount = 0;  // negative: no limit
};

struct PlaylistElementInfos {
    int32_t playlist = 0;
    int32_t elementIndex = 0;
    int32_t groupIndex = 0;
    int32_t segment = 0;
    int32_t playPreEntry = 0;
    int32_t playPostExit = 0;
    int32_t loopCount = 0;
    int32_t weight = 0;
};

struct PlaylistElement {
    int32_t segment = -1;
    int32_t keepPosition = 0;
    int32_t playPreEntry = 0;
    int32_t playPostExit = 0;
    int32_t loopCount = 1;
};

struct RandomGroupElement {
    int32_t elementIndex = 0;
    int32_t weight = 0;
};

enum GroupPeekMode { kPeekNextTake = 0, kPeekAtPosition = 1 };

class SegmentGroup {
public:
    SegmentGroup(const GroupInfos& infos, bool interleaved);
    virtual ~SegmentGroup() = default;

    virtual int GetGroupElementPosition() = 0;  // take: an element index, -1 when used up
    virtual int PeekAtNextGroupElement(GroupPeekMode mode) const = 0;
    virtual void Reset(int keepPlays) = 0;
    virtual void SetToPreviousState() = 0;
    virtual std::unique_ptr<SegmentGroup> Clone() const = 0;  // a copy as a cursor's own
    // The complete state of a group of the same kind (false, nothing changed, for another kind).
    virtual bool SetState(const SegmentGroup& source) = 0;
    // The playing position of a group of the same kind (transposing between playlists).
    virtual bool TakePosition(const SegmentGroup& source) = 0;

    int GetSelectMode() const { return selectMode; }
    bool IsValid() const { return valid; }

protected:
    SegmentGroup(const SegmentGroup&) = default;
    void CopyCounters(const SegmentGroup& source);

    bool valid = true;
    int32_t selectMode = 0;
    int32_t loopCount = 0;
    int32_t playCount = 0;
    int32_t loopsLeft = 0;
    int32_t playsLeft = 0;
    int32_t previousLoopsLeft = 0;
    int32_t previousPlaysLeft = 0;
};

class SequentialGroup : public SegmentGroup {
public:
    SequentialGroup(const GroupInfos& infos, bool interleaved) : SegmentGroup(infos, interleaved) {}
    int GetGroupElementPosition() override;
    int PeekAtNextGroupElement(GroupPeekMode mode) const override;
    void Reset(int keepPlays) override;
    void SetToPreviousState() override;
    std::unique_ptr<SegmentGroup> Clone() const override;
    bool SetState(const SegmentGroup& source) override;
    bool TakePosition(const SegmentGroup& source) override;
    void AddElement(int elementIndex) { elementIndices.push_back(elementIndex); }

private:
    std::vector<int32_t> elementIndices;
    int32_t nextIndex = 0;
    int32_t previousIndex = 0;
};

class RandomGroup : public SegmentGroup {
public:
    RandomGroup(const GroupInfos& infos, bool interleaved);
    RandomGroup(const RandomGroup& source);  // pool copied, history empty, a new draw
    int GetGroupElementPosition() override;
    int PeekAtNextGroupElement(GroupPeekMode mode) const override;
    void Reset(int keepPlays) override;
    void SetToPreviousState() override;
    std::unique_ptr<SegmentGroup> Clone() const override;
    bool SetState(const SegmentGroup& source) override;
    bool TakePosition(const SegmentGroup& source) override;
    void AddElement(const RandomGroupElement& element);
    int GetActiveElementIndex() const;  // a weighted draw over the pool, -1 when it cannot draw

private:
    std::vector<RandomGroupElement> pool;
    std::deque<RandomGroupElement> history;  // oldest at the front
    int32_t elementCount = 0;
    int32_t historySize = 0;
    int32_t historySizeSetting = 0;
    int32_t activeIndex = -1;
    int32_t totalWeight = 0;
    int32_t leftInPass = 0;
    int32_t previousActiveIndex = -1;
    int32_t previousLeftInPass = 0;
    bool returnedFromHistory = false;
};

class NativePlaylist {
public:
    explicit NativePlaylist(const PlaylistInfos& infos);
    NativePlaylist(const NativePlaylist& source);
    NativePlaylist& operator=(const NativePlaylist&) = delete;

    void AddGroup(const GroupInfos& infos);
    void AddPlaylistElement(const PlaylistElementInfos& infos);
    PlaylistElement* GetPlaylistElement();  // take; null when none
    PlaylistElement* PeekAtNextElement();
    PlaylistElement* GetCurrentElement();  // the element last taken
    PlaylistElement* GetPlaylistElement(int index);
    int GetCurrentPosition() const { return position; }
    void Reset();
    void SetToPreviousState();
    void TakePosition(const NativePlaylist& source);  // nothing for an unlike layout
    void SetState(const NativePlaylist& source);
    bool IsValid() const { return valid; }

    int GroupCount() const { return int(groups.size()); }
    int ElementCount() const { return int(elements.size()); }
    const SegmentGroup& Group(int i) const { return *groups[size_t(i)]; }
    const PlaylistElement& Element(int i) const { return elements[size_t(i)]; }
    int32_t InterleaveGroups() const { return interleaveGroups; }
    int32_t LoopCount() const { return loopCount; }

private:
    bool SameLayout(const NativePlaylist& other) const;

    bool valid = true;
    int32_t interleaveGroups = 0;
    int32_t loopCount = 1;
    int32_t groupIndex = 0;
    int32_t position = 0;
    int32_t loopsLeft = 1;
    int32_t previousGroupIndex = 0;
    int32_t previousPosition = 0;
    int32_t previousLoopsLeft = 1;
    std::vector<std::unique_ptr<SegmentGroup>> groups;
    std::vector<PlaylistElement> elements;
};

class NativePlaylistsManager {
public:
    NativePlaylistsManager() = default;
    NativePlaylistsManager(const NativePlaylistsManager& source);
    NativePlaylistsManager& operator=(const NativePlaylistsManager&) = delete;

    void Init(int count);
    void AddPlaylist(int index, const PlaylistInfos& infos);
    void AddGroup(const GroupInfos& infos);
    void AddPlaylistElement(const PlaylistElementInfos& infos);
    bool IsValid() const { return valid; }
    int GetNbPlaylists() const { return int(playlists.size()); }

    // mode 0 takes the next element, 1 the element last taken, 2 element `index`.
    PlaylistElement* GetPlaylistElement(int playlist, int mode, int index);
    PlaylistElement* PeekAtNextPlaylistElement(int playlist);
    void ResetPlaylist(int playlist);
    void SetPlaylistToPreviousState(int playlist);
    void TransposePlaylistParameters(int from, int to);
    void SetState(const NativePlaylistsManager& source);

    NativePlaylist* Playlist(int i);  // null outside the table
    const NativePlaylist* Playlist(int i) const;

private:
    bool valid = true;
    std::vector<std::unique_ptr<NativePlaylist>> playlists;
};

}  // namespace kez
