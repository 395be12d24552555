/*
 * Drives playback order for playlists of audio segments. A manager owns numbered playlist slots,
 * each playlist owns groups that pick element indices either in order or by weighted random draw,
 * and each pick is turned into a pointer into the playlist's element list. Each advancing call
 * saves the values it replaces in previous* fields, so SetToPreviousState can undo one step, and
 * PeekAtNextElement predicts the next pick without changing state. Building runs Init,
 * AddPlaylist, AddGroup, then AddPlaylistElement, since an element names a group that must already
 * exist. Random picks share one process-wide generator that can be seeded or replaced with
 * SetRandSource.
 */
#include "audio/decoders/NativePlaylists.h"

#include <climits>

namespace kez {

namespace {

// Shared by every random group in the process; it starts at 1, so without KezSeedRand or an
// installed source each run repeats the same picks.
unsigned int s_randState = 1;
// When set, it replaces KezRand for every group draw; null brings back the built-in generator.
RandSource s_randSource = nullptr;

// Counters that are negative never run out: they stop moving instead of wrapping.
void countDown(int32_t& value) {
    // A counter at zero would step to -1 here, so callers test for zero before counting down.
    if (value > INT32_MIN) --value;
}

int draw() { return s_randSource ? s_randSource() : KezRand(); }

}  // namespace

// Linear congruential step; keeping bits 16 to 30 of the new state gives results in 0..32767. From
// state 1 the state becomes 1103527590, and 1103527590 / 65536 = 16838 is returned.
int KezRand() {
    s_randState = s_randState * 1103515245u + 12345u;
    return int((s_randState / 65536u) % 32768u);
}

// Only KezRand uses this state, so seeding has no effect while a RandSource is installed.
void KezSeedRand(unsigned int seed) { s_randState = seed; }
void SetRandSource(RandSource source) { s_randSource = source; }

// --- groups ---------------------------------------------------------------------------------

SegmentGroup::SegmentGroup(const GroupInfos& infos, bool interleaved)
    : selectMode(infos.selectMode), loopCount(interleaved ? 1 : infos.loopCount), playCount(infos.playCount),
      loopsLeft(loopCount), playsLeft(playCount), previousLoopsLeft(loopCount), previousPlaysLeft(playCount) {}

// Copies the configured limits as well as the live counters, so the target takes on the source's
// loop and play limits, not just its progress.
void SegmentGroup::CopyCounters(const SegmentGroup& s) {
    valid = s.valid;
    selectMode = s.selectMode;
    loopCount = s.loopCount;
    playCount = s.playCount;
    loopsLeft = s.loopsLeft;
    playsLeft = s.playsLeft;
    previousLoopsLeft = s.previousLoopsLeft;
    previousPlaysLeft = s.previousPlaysLeft;
}

// Returns the element at nextIndex and advances. Wrapping past the last element costs one loop,
// and each call costs one play. With 3 elements and loopCount 2 the calls yield e0, e1, e2, e0,
// e1, e2, then -1 once loopsLeft reaches 0.
int SequentialGroup::GetGroupElementPosition() {
    if (playsLeft == 0 || loopsLeft == 0 || elementIndices.empty()) return -1;
    const int i = nextIndex;
    previousIndex = i;
    nextIndex = i + 1;
    if (nextIndex >= int(elementIndices.size())) {
        nextIndex = 0;
        previousLoopsLeft = loopsLeft;
        countDown(loopsLeft);
    }
    previousPlaysLeft = playsLeft;
    countDown(playsLeft);
    return elementIndices[size_t(i)];
}

int SequentialGroup::PeekAtNextGroupElement(GroupPeekMode mode) const {
    if (elementIndices.empty()) return -1;
    // kPeekNextTake answers what the next GetGroupElementPosition would return, so spent counters
    // give -1; any other mode reports the element under the cursor regardless of counters.
    if (mode != kPeekNextTake || (playsLeft != 0 && loopsLeft != 0)) return elementIndices[size_t(nextIndex)];
    return -1;
}

// A nonzero keepPlays leaves playsLeft alone, so a play limit keeps counting across playlist
// loops.
void SequentialGroup::Reset(int keepPlays) {
    previousIndex = nextIndex;
    nextIndex = 0;
    previousLoopsLeft = loopsLeft;
    loopsLeft = loopCount;
    if (keepPlays == 0) {
        previousPlaysLeft = playsLeft;
        playsLeft = playCount;
    }
}

// Restores only what the last advance saved; calling it twice in a row sets the same values again.
void SequentialGroup::SetToPreviousState() {
    loopsLeft = previousLoopsLeft;
    playsLeft = previousPlaysLeft;
    nextIndex = previousIndex;
}

std::unique_ptr<SegmentGroup> SequentialGroup::Clone() const {
    // Marked valid so that NativePlaylist's copy constructor accepts the clone.
    auto copy = std::make_unique<SequentialGroup>(*this);
    copy->valid = true;
    return copy;
}

bool SequentialGroup::SetState(const SegmentGroup& source) {
    const auto* s = dynamic_cast<const SequentialGroup*>(&source);
    // Refuses another group kind or a different element count, because the copied nextIndex must
    // stay within elementIndices.
    if (!s || s->elementIndices.size() != elementIndices.size()) return false;
    CopyCounters(*s);
    nextIndex = s->nextIndex;
    previousIndex = s->previousIndex;
    return true;
}

// Unlike SetState, this keeps the group's own loop and play limits and copies only progress.
bool SequentialGroup::TakePosition(const SegmentGroup& source) {
    const auto* s = dynamic_cast<const SequentialGroup*>(&source);
    if (!s || s->elementIndices.size() != elementIndices.size()) return false;
    loopsLeft = s->loopsLeft;
    playsLeft = s->playsLeft;
    nextIndex = s->nextIndex;
    previousLoopsLeft = s->previousLoopsLeft;
    previousPlaysLeft = s->previousPlaysLeft;
    previousIndex = s->previousIndex;
    return true;
}

// A historySize of -1 means automatic: it starts at 0 and grows by one with each AddElement.
RandomGroup::RandomGroup(const GroupInfos& infos, bool interleaved)
    : SegmentGroup(infos, interleaved), historySize(infos.historySize == -1 ? 0 : infos.historySize),
      historySizeSetting(infos.historySize) {}

// The copy draws a fresh pending pick, so cloning consumes one random number. leftInPass restarts
// at the pool size, and elements sitting in history are not counted in elementCount.
RandomGroup::RandomGroup(const RandomGroup& s)
    : SegmentGroup(s), pool(s.pool), elementCount(int32_t(s.pool.size())), historySize(s.historySize),
      historySizeSetting(s.historySizeSetting), totalWeight(s.totalWeight), leftInPass(elementCount),
      previousLeftInPass(elementCount), returnedFromHistory(s.returnedFromHistory) {
    valid = true;
    activeIndex = GetActiveElementIndex();
    previousActiveIndex = -1;
}

// With automatic history, the history can hold every element. Once all of them have been picked
// the pool is empty and no element repeats until Reset.
void RandomGroup::AddElement(const RandomGroupElement& element) {
    pool.push_back(element);
    totalWeight += element.weight;
    ++elementCount;
    if (historySizeSetting == -1) ++historySize;
}

// Weighted pick: x is drawn in [0, totalWeight), and the first element whose running weight sum
// exceeds x wins. With weights 1 and 3, x = 0 picks the first and x = 1..3 the second. Returns -1
// for an empty pool or a non-positive total.
int RandomGroup::GetActiveElementIndex() const {
    if (pool.empty() || totalWeight <= 0) return -1;
    const int x = draw() % totalWeight;
    int sum = 0;
    for (size_t i = 0; i < pool.size(); ++i) {
        sum += pool[i].weight;
        if (sum > x) return int(i);
    }
    return int(pool.size()) - 1;
}

// Hands out the pick drawn on the previous call, then draws the next one so Peek can report it.
// With history on, the pick leaves the pool by having the last element swapped into its slot. Once
// history holds more than historySize entries, its oldest entry returns to the pool, and
// returnedFromHistory records this for the undo.
int RandomGroup::GetGroupElementPosition() {
    if (playsLeft == 0 || loopsLeft == 0 || activeIndex < 0 || activeIndex >= int(pool.size())) return -1;
    const RandomGroupElement r = pool[size_t(activeIndex)];
    if (historySize > 0) {
        history.push_back(r);
        totalWeight -= r.weight;
        pool[size_t(activeIndex)] = pool.back();
        pool.pop_back();
        if (int(history.size()) > historySize) {
            pool.push_back(history.front());
            totalWeight += history.front().weight;
            history.pop_front();
            returnedFromHistory = true;
        } else {
            returnedFromHistory = false;
        }
    }
    previousPlaysLeft = playsLeft;
    countDown(playsLeft);
    previousLeftInPass = leftInPass;
    countDown(leftInPass);
    // A pass ends after elementCount picks, and only then is a loop spent.
    if (leftInPass == 0) {
        previousLoopsLeft = loopsLeft;
        countDown(loopsLeft);
    }
    previousActiveIndex = activeIndex;
    // Drawn after the pool changed, so the index refers to the current pool order.
    activeIndex = GetActiveElementIndex();
    return r.elementIndex;
}

// The mode is ignored, so the pending pick is reported even when the counters are spent.
int RandomGroup::PeekAtNextGroupElement(GroupPeekMode) const {
    if (activeIndex < 0 || activeIndex >= int(pool.size())) return -1;
    return pool[size_t(activeIndex)].elementIndex;
}

// Moves all of history back into the pool before redrawing, so every element can be picked again.
void RandomGroup::Reset(int keepPlays) {
    while (!history.empty()) {
        pool.push_back(history.front());
        totalWeight += history.front().weight;
        history.pop_front();
    }
    previousLoopsLeft = loopsLeft;
    loopsLeft = loopCount;
    previousLeftInPass = leftInPass;
    leftInPass = elementCount;
    previousActiveIndex = activeIndex;
    activeIndex = GetActiveElementIndex();
    if (keepPlays == 0) {
        previousPlaysLeft = playsLeft;
        playsLeft = playCount;
    }
}

// Reverses one history step. An element that came back from history, sitting at the pool's end,
// goes back into history, and the element last moved into history returns to the pool; totalWeight
// is adjusted for each move.
void RandomGroup::SetToPreviousState() {
    loopsLeft = previousLoopsLeft;
    playsLeft = previousPlaysLeft;
    activeIndex = previousActiveIndex;
    leftInPass = previousLeftInPass;
    if (historySize > 0 && !history.empty()) {
        bool tookOut = false;
        RandomGroupElement out;
        if (returnedFromHistory && !pool.empty()) {
            out = pool.back();
            pool.pop_back();
            totalWeight -= out.weight;
            tookOut = true;
        }
        pool.push_back(history.back());
        totalWeight += history.back().weight;
        history.pop_back();
        if (tookOut) history.push_back(out);
    }
}

// The copy constructor marks the clone valid and redraws its pending pick.
std::unique_ptr<SegmentGroup> RandomGroup::Clone() const { return std::make_unique<RandomGroup>(*this); }

// Accepts any RandomGroup regardless of size, since pool and history are replaced whole.
bool RandomGroup::SetState(const SegmentGroup& source) {
    const auto* s = dynamic_cast<const RandomGroup*>(&source);
    if (!s) return false;
    CopyCounters(*s);
    pool = s->pool;
    history = s->history;
    historySizeSetting = s->historySizeSetting;
    historySize = s->historySize;
    totalWeight = s->totalWeight;
    leftInPass = s->leftInPass;
    previousLeftInPass = s->previousLeftInPass;
    activeIndex = s->activeIndex;
    previousActiveIndex = s->previousActiveIndex;
    returnedFromHistory = s->returnedFromHistory;
    return true;
}

// Copies pool, history and progress, but keeps this group's limits, history size and
// returnedFromHistory flag.
bool RandomGroup::TakePosition(const SegmentGroup& source) {
    const auto* s = dynamic_cast<const RandomGroup*>(&source);
    if (!s) return false;
    loopsLeft = s->loopsLeft;
    playsLeft = s->playsLeft;
    activeIndex = s->activeIndex;
    totalWeight = s->totalWeight;
    leftInPass = s->leftInPass;
    previousLoopsLeft = s->previousLoopsLeft;
    previousPlaysLeft = s->previousPlaysLeft;
    previousActiveIndex = s->previousActiveIndex;
    previousLeftInPass = s->previousLeftInPass;
    pool = s->pool;
    history = s->history;
    return true;
}

// --- playlists ------------------------------------------------------------------------------

NativePlaylist::NativePlaylist(const PlaylistInfos& infos)
    : interleaveGroups(infos.interleaveGroups), loopCount(infos.loopCount), loopsLeft(infos.loopCount),
      previousLoopsLeft(infos.loopCount) {}

// Each group is cloned in turn. The first clone reporting invalid stops the copy and marks the
// playlist invalid, and later groups are left uncopied.
NativePlaylist::NativePlaylist(const NativePlaylist& s)
    : interleaveGroups(s.interleaveGroups), loopCount(s.loopCount), groupIndex(s.groupIndex), position(s.position),
      loopsLeft(s.loopsLeft), previousGroupIndex(s.previousGroupIndex), previousPosition(s.previousPosition),
      previousLoopsLeft(s.previousLoopsLeft), elements(s.elements) {
    for (const auto& g : s.groups) {
        groups.push_back(g->Clone());
        if (!groups.back()->IsValid()) {
            valid = false;
            return;
        }
    }
}

void NativePlaylist::AddGroup(const GroupInfos& infos) {
    // selectMode 0 gives an in-order group and any other value a random one. Interleaved playlists
    // force each group to one loop, so a group drops out of the rotation after one pass.
    if (infos.selectMode == 0) groups.push_back(std::make_unique<SequentialGroup>(infos, interleaveGroups != 0));
    else groups.push_back(std::make_unique<RandomGroup>(infos, interleaveGroups != 0));
}

void NativePlaylist::AddPlaylistElement(const PlaylistElementInfos& infos) {
    // The element is stored even when the group index is bad. Groups hand back elementIndex, which
    // GetPlaylistElement uses as a position in elements, so an index outside that range comes back
    // as null.
    elements.push_back({infos.segment, 0, infos.playPreEntry, infos.playPostExit, infos.loopCount});
    if (infos.groupIndex < 0 || infos.groupIndex >= int(groups.size())) {
        valid = false;
        return;
    }
    SegmentGroup& g = *groups[size_t(infos.groupIndex)];
    // AddGroup creates only these two kinds, so any group that is not sequential is random.
    if (auto* seq = dynamic_cast<SequentialGroup*>(&g)) seq->AddElement(infos.elementIndex);
    else static_cast<RandomGroup&>(g).AddElement({infos.elementIndex, infos.weight});
}

// Without interleaving, groups play one after another. When the current group runs dry the cursor
// moves on; past the last group a playlist loop is spent and every group is reset with its plays
// kept. Only one further take is tried, so an empty next group yields null for this call.
PlaylistElement* NativePlaylist::GetPlaylistElement() {
    const int n = int(groups.size());
    if (loopsLeft == 0 || n == 0) return nullptr;
    auto take = [&](int g) { return groups[size_t(g)]->GetGroupElementPosition(); };
    auto endPass = [&] {
        previousLoopsLeft = loopsLeft;
        countDown(loopsLeft);
        for (auto& g : groups) g->Reset(1);
    };
    int e = -1;
    if (interleaveGroups == 0) {
        e = take(groupIndex);
        if (e == -1) {
            previousGroupIndex = groupIndex;
            ++groupIndex;
            if (groupIndex >= n) {
                groupIndex = 0;
                endPass();
            }
            if (loopsLeft != 0) e = take(groupIndex);
        }
    } else {
        // Each call tries groups in turn from the cursor, skipping exhausted ones. With groups A
        // and B of two elements each, the order is A0, B0, A1, B1; on the next call both are
        // empty, so a loop is spent and A0 starts the new pass.
        for (int i = 0; i < n && e == -1;) {
            e = take(groupIndex);
            ++i;
            if (i == n && e == -1) {
                endPass();
                previousGroupIndex = groupIndex;
                groupIndex = 0;
                // After a spent pass the rotation restarts at group 0, and the advance below then
                // moves the cursor to group 1.
                if (loopsLeft != 0) e = take(0);
            }
            previousGroupIndex = groupIndex;
            groupIndex = groupIndex + 1 >= n ? 0 : groupIndex + 1;
        }
    }
    // Only a valid element moves the position, so a null result leaves position and
    // previousPosition as they were.
    if (e < 0 || e >= int(elements.size())) return nullptr;
    previousPosition = position;
    position = e;
    return &elements[size_t(e)];
}

// Predicts GetPlaylistElement using local copies of the loop count and group cursor, so nothing is
// changed.
PlaylistElement* NativePlaylist::PeekAtNextElement() {
    const int n = int(groups.size());
    int loops = loopsLeft;
    if (loops == 0 || n == 0) return nullptr;
    int g = groupIndex;
    int e = -1;
    if (interleaveGroups == 0) {
        e = groups[size_t(g)]->PeekAtNextGroupElement(kPeekNextTake);
        if (e == -1) {
            // The next group is peeked at its cursor, ignoring its counters. Wrapping to group 0
            // is predicted only when more than one loop remains; a negative count never reaches 1.
            if (g + 1 < n) e = groups[size_t(g + 1)]->PeekAtNextGroupElement(kPeekAtPosition);
            else if (loops != 1) e = groups[0]->PeekAtNextGroupElement(kPeekAtPosition);
        }
    } else {
        for (int i = 0; i < n && e == -1;) {
            e = groups[size_t(g)]->PeekAtNextGroupElement(kPeekNextTake);
            ++i;
            if (i == n && e == -1) {
                countDown(loops);
                if (loops != 0) {
                    e = groups[0]->PeekAtNextGroupElement(kPeekNextTake);
                    g = 0;
                }
            }
            g = g + 1 >= n ? 0 : g + 1;
        }
    }
    if (e < 0 || e >= int(elements.size())) return nullptr;
    return &elements[size_t(e)];
}

PlaylistElement* NativePlaylist::GetCurrentElement() {
    if (position < 0 || position >= int(elements.size())) return nullptr;
    return &elements[size_t(position)];
}

// Direct access by index, but still null once the playlist's loops are spent.
PlaylistElement* NativePlaylist::GetPlaylistElement(int index) {
    if (loopsLeft == 0 || index < 0 || index >= int(elements.size())) return nullptr;
    return &elements[size_t(index)];
}

// Full restart: the loops and every group's plays return to their configured counts.
// previousLoopsLeft is overwritten as well, so an undo right after keeps the fresh loop count.
void NativePlaylist::Reset() {
    previousGroupIndex = groupIndex;
    groupIndex = 0;
    previousPosition = position;
    position = 0;
    loopsLeft = previousLoopsLeft = loopCount;
    for (auto& g : groups) g->Reset(0);
}

// Undoes one step: only the group recorded in previousGroupIndex is rolled back, then the
// playlist's cursor, position and loop count.
void NativePlaylist::SetToPreviousState() {
    if (previousGroupIndex >= 0 && previousGroupIndex < int(groups.size()))
        groups[size_t(previousGroupIndex)]->SetToPreviousState();
    groupIndex = previousGroupIndex;
    position = previousPosition;
    loopsLeft = previousLoopsLeft;
}

// Layouts match when the group counts agree and each slot holds the same kind of group, sequential
// or random.
bool NativePlaylist::SameLayout(const NativePlaylist& o) const {
    if (o.groups.size() != groups.size()) return false;
    for (size_t i = 0; i < groups.size(); ++i)
        if ((groups[i]->GetSelectMode() == 0) != (o.groups[i]->GetSelectMode() == 0)) return false;
    return true;
}

void NativePlaylist::TakePosition(const NativePlaylist& s) {
    if (!SameLayout(s)) return;
    // Both steps are checked before anything changes, so an unlike group leaves the target whole.
    for (size_t i = 0; i < groups.size(); ++i) {
        // Probing on clones leaves the real groups untouched, though each clone of a random group
        // consumes a random draw.
        auto probe = groups[i]->Clone();
        if (!probe->TakePosition(*s.groups[i])) return;
    }
    groupIndex = s.groupIndex;
    position = s.position;
    loopsLeft = s.loopsLeft;
    previousGroupIndex = s.previousGroupIndex;
    previousPosition = s.previousPosition;
    previousLoopsLeft = s.previousLoopsLeft;
    for (size_t i = 0; i < groups.size(); ++i) groups[i]->TakePosition(*s.groups[i]);
    // The source may have more elements than this playlist, so an out-of-range position falls back
    // to 0.
    if (position >= int(elements.size())) position = 0;
    if (previousPosition >= int(elements.size())) previousPosition = 0;
}

// Copies the settings and cursor whole, then hands each group its counterpart up to the shorter
// group list. A group that refuses the state is left as it was.
void NativePlaylist::SetState(const NativePlaylist& s) {
    valid = s.valid;
    interleaveGroups = s.interleaveGroups;
    loopCount = s.loopCount;
    groupIndex = s.groupIndex;
    position = s.position;
    loopsLeft = s.loopsLeft;
    previousGroupIndex = s.previousGroupIndex;
    previousPosition = s.previousPosition;
    previousLoopsLeft = s.previousLoopsLeft;
    for (size_t i = 0; i < groups.size() && i < s.groups.size(); ++i) groups[i]->SetState(*s.groups[i]);
}

// --- the manager ----------------------------------------------------------------------------

NativePlaylistsManager::NativePlaylistsManager(const NativePlaylistsManager& s) {
    // Empty slots stay empty. The first invalid playlist copy stops the loop and marks the manager
    // invalid.
    playlists.reserve(s.playlists.size());
    for (const auto& p : s.playlists) {
        if (!p) {
            playlists.push_back(nullptr);
            continue;
        }
        playlists.push_back(std::make_unique<NativePlaylist>(*p));
        if (!playlists.back()->IsValid()) {
            valid = false;
            return;
        }
    }
}

// Every slot starts empty until AddPlaylist fills it. A negative count leaves no slots and marks
// the manager invalid.
void NativePlaylistsManager::Init(int count) {
    playlists.clear();
    if (count < 0) {
        valid = false;
        return;
    }
    playlists.resize(size_t(count));
}

void NativePlaylistsManager::AddPlaylist(int index, const PlaylistInfos& infos) {
    if (index < 0 || index >= int(playlists.size())) {
        valid = false;
        return;
    }
    // Replaces any playlist already in the slot.
    playlists[size_t(index)] = std::make_unique<NativePlaylist>(infos);
}

void NativePlaylistsManager::AddGroup(const GroupInfos& infos) {
    NativePlaylist* p = Playlist(infos.playlist);
    if (!p) {
        valid = false;
        return;
    }
    p->AddGroup(infos);
    // The manager's flag then follows this playlist's flag after each build step.
    valid = p->IsValid();
}

void NativePlaylistsManager::AddPlaylistElement(const PlaylistElementInfos& infos) {
    NativePlaylist* p = Playlist(infos.playlist);
    if (!p) {
        valid = false;
        return;
    }
    p->AddPlaylistElement(infos);
    valid = p->IsValid();
}

PlaylistElement* NativePlaylistsManager::GetPlaylistElement(int playlist, int mode, int index) {
    NativePlaylist* p = Playlist(playlist);
    if (!p) return nullptr;
    // Mode 0 advances the playlist, 1 returns the current element and 2 looks one up by index; any
    // other mode gives null.
    switch (mode) {
    case 0: return p->GetPlaylistElement();
    case 1: return p->GetCurrentElement();
    case 2: return p->GetPlaylistElement(index);
    default: return nullptr;
    }
}

PlaylistElement* NativePlaylistsManager::PeekAtNextPlaylistElement(int playlist) {
    NativePlaylist* p = Playlist(playlist);
    return p ? p->PeekAtNextElement() : nullptr;
}

void NativePlaylistsManager::ResetPlaylist(int playlist) {
    if (NativePlaylist* p = Playlist(playlist)) p->Reset();
}

void NativePlaylistsManager::SetPlaylistToPreviousState(int playlist) {
    if (NativePlaylist* p = Playlist(playlist)) p->SetToPreviousState();
}

// Copies the progress of playlist from onto playlist to. Nothing happens when either slot is
// missing or their layouts differ.
void NativePlaylistsManager::TransposePlaylistParameters(int from, int to) {
    if (from == to) return;
    NativePlaylist* a = Playlist(from);
    NativePlaylist* b = Playlist(to);
    if (a && b) b->TakePosition(*a);
}

void NativePlaylistsManager::SetState(const NativePlaylistsManager& s) {
    valid = s.valid;
    // Pairs playlists slot by slot up to the shorter list, skipping any pair with an empty slot.
    for (size_t i = 0; i < playlists.size() && i < s.playlists.size(); ++i)
        if (playlists[i] && s.playlists[i]) playlists[i]->SetState(*s.playlists[i]);
}

// Returns null for an out-of-range index as well as for an empty slot.
NativePlaylist* NativePlaylistsManager::Playlist(int i) {
    return i >= 0 && i < int(playlists.size()) ? playlists[size_t(i)].get() : nullptr;
}

const NativePlaylist* NativePlaylistsManager::Playlist(int i) const {
    return i >= 0 && i < int(playlists.size()) ? playlists[size_t(i)].get() : nullptr;
}

}  // namespace kez
