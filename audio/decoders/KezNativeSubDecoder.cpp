/*
 * Runs a native cursor's interactive music. A state request (SetState with an int) looks up the
 * rule from the last state and either switches at once through UpdateSegmentsStates or sets
 * switchPosition, which Decode watches. UpdateSegmentsStates shifts the slots (current to old, old
 * to dying), fetches the next playlist element and sets up each slot's fade. Decode reads one slot
 * directly or mixes all slots into a static 32-bit accumulator shared by every instance, then
 * releases finished slots and rematches ADPCM buffers. PassEnded handles a slot's loops and, for
 * the current slot, the move to the next element.
 */
#include "audio/decoders/KezNativeSubDecoder.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "audio/KezMemory.h"
#include "audio/StreamInterface.h"

namespace kez {

namespace {

// The unit of slot gains (1.0), and also the bound that Frames keeps its results within.
constexpr int32_t kFullScale = 1 << 30;

// Saturates 64-bit position and fade arithmetic into int32_t fields.
int32_t clamp32(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// Saturating decrement. A negative loop count keeps going down from -1 without reaching 0 or
// wrapping, so it never runs out.
void countDown(int32_t& value) {
    if (value > INT32_MIN) --value;
}

// With fadeRemaining 0 and step 0, MixSegmentInBuffer adds the slot at full level.
void clearFade(SegmentState& s) { s.fadeDelay = s.fadeLength = s.fadeRemaining = s.fadeStep = s.gain = 0; }

// A default slot with no segment and an idle state, carrying only its life number.
SegmentState idleSlot(int life) {
    SegmentState s;
    s.life = life;
    return s;
}

}  // namespace

// One accumulator serves every instance. MixMultipleSegments grows it on demand, and only Clean
// frees it.
int32_t* KezNativeSubDecoder::s_pMixingBuffer = nullptr;
int KezNativeSubDecoder::s_nbMixingBufferBytes = 0;

void KezNativeSubDecoder::Clean() {
    KezFree(s_pMixingBuffer);
    s_pMixingBuffer = nullptr;
    s_nbMixingBufferBytes = 0;
}

KezNativeSubDecoder::KezNativeSubDecoder(StreamCursorInterface* stream, const NativeMusicData* music,
                                         NativePlaylistsManager* lists)
    : streamCursor(stream), data(music), playlists(lists) {
    const NativeFormat& f = music->chunks.format;
    formatTag = f.formatTag;
    channels = int16_t(f.channels);
    sampleRate = f.sampleRate;
    blockAlign = int16_t(f.blockAlign);
    audioDataOffset = music->chunks.audioDataOffset;
    current = idleSlot(1);
    old = idleSlot(2);
    dying = idleSlot(3);
}

// Truncates rate × seconds toward zero, and NaN gives 0. For example, 44100 Hz and 0.5 s give
// 22050 frames, and the clamp keeps later sums within int32_t.
int KezNativeSubDecoder::Frames(float seconds) const {
    const float v = float(sampleRate) * seconds;
    if (!(v == v)) return 0;
    return int(std::clamp(v, -float(kFullScale), float(kFullScale)));
}

// Skips the seek when Tell already matches. Offsets outside 0..INT32_MAX fail because Seek takes
// an int.
bool KezNativeSubDecoder::SeekStreamTo(int64_t offset) {
    if (!streamCursor || offset < 0 || offset > INT32_MAX) return false;
    if (streamCursor->Tell() == offset) return true;
    return streamCursor->Seek(int(offset), 0) == 0;
}

// Returns to the state before any request: every playlist restarts, all slots are idle, the
// history is cleared, and the next request counts as the first.
void KezNativeSubDecoder::Reset() {
    for (int i = 0; i < playlists->GetNbPlaylists(); ++i) playlists->ResetPlaylist(i);
    hasData = true;
    activeSegments = 0;
    switchPosition = -1;
    startOffset = 0;
    lastRuleIndex = requestedRuleIndex = -1;
    olderPlaylist = lastPlaylist = targetPlaylist = -1;
    olderState = lastState = requestedState = -1;
    resetPending = true;
    current = idleSlot(1);
    old = idleSlot(2);
    dying = idleSlot(3);
    olderElement = lastElement = nextElement = PlaylistElement{};
    std::fill(bufferInUse, bufferInUse + 3, 0);
    ResetBuffers();
}

// --- requests and switches ------------------------------------------------------------------

void KezNativeSubDecoder::SetState(int s) {
    // An unknown state is ignored. If nothing has played yet, it also ends the data, since no
    // state can start.
    if (s < 0 || s >= int(data->statePlaylists.size())) {
        if (lastState < 0) hasData = false;  // nothing can ever start
        return;
    }
    requestedState = s;
    if (lastState >= 0) {
        // A pair the file does not list has no rule.
        TransitionParams t;
        // The rule comes from transitions[lastState][s]. A missing row or column leaves t
        // default-constructed.
        const auto& list = data->transitions.size() > size_t(lastState) ? data->transitions[size_t(lastState)]
                                                                        : std::vector<TransitionParams>();
        if (size_t(s) < list.size()) t = list[size_t(s)];
        requestedRuleIndex = t.ruleIndex;
        resetPending = t.resetPlaylist != 0;
    }
    targetPlaylist = data->statePlaylists[size_t(s)];
    // A change without a rule, made while a state plays, waits for the next UpdateSegmentsStates.
    // That call comes from PassEnded when the current slot runs out of passes, or from Decode at
    // switchPosition.
    if (requestedRuleIndex >= 0) InterpretTransitionRule(requestedRuleIndex);
    else if (lastState == -1) UpdateSegmentsStates();
}

void KezNativeSubDecoder::InterpretTransitionRule(int r) {
    const TransitionRule& rule = data->rules[size_t(r)];
    // An immediate rule switches at once, and so does any rule when nothing is playing.
    if (rule.syncPoint == 0 || current.segment < 0) {
        UpdateSegmentsStates();
        return;
    }
    const PlaylistElement* n = playlists->PeekAtNextPlaylistElement(targetPlaylist);
    if (!n || n->segment < 0) {
        UpdateSegmentsStates();
        return;
    }
    // Switches where the current segment reaches cue 2, moved earlier by the next segment's cue 1
    // when that segment plays its lead-in. For example, cue 2 at 88200 and cue 1 at 4410 give
    // 83790.
    switchPosition = clamp32(int64_t(Cues(current.segment)[2]) - (n->playPreEntry == 1 ? Cues(n->segment)[1] : 0));
}

void KezNativeSubDecoder::UpdateSegmentsStates() {
    const TransitionRule* rule = nullptr;
    bool haveElement = true;
    // Only a real state change with a rule applies that rule. A repeated request, a first state or
    // a rule-less change takes the playlist's next element.
    if (requestedState != lastState && lastState >= 0 && requestedRuleIndex >= 0) {
        rule = &data->rules[size_t(requestedRuleIndex)];
        ApplyTransitionRule(*rule);
    } else {
        // The same state goes on, the first state starts, or a change without a rule: the next
        // element of the target playlist, reset first when the transition asks for it.
        if (requestedState != lastState && lastState >= 0 && resetPending) {
            playlists->ResetPlaylist(targetPlaylist);
            resetPending = false;
        }
        const PlaylistElement* e = playlists->GetPlaylistElement(targetPlaylist, 0, -1);
        if (!e) {
            nextElement.segment = -1;
            UpdateCurrentSegmentState(nullptr, false);
            haveElement = false;
        } else {
            nextElement = *e;
        }
    }
    if (haveElement) {
        if (nextElement.segment >= 0) {
            const bool extra = IsExtraSegmentNeeded(rule);
            // The slot count grows to at most 3. At 3, dying must be copied from old before old is
            // overwritten from current, so the order of these calls matters.
            if (extra && activeSegments <= 2) ++activeSegments;
            if (activeSegments == 3) {
                UpdateDyingSegmentState(rule);
                UpdateOldSegmentState(rule);
            } else if (activeSegments == 2) {
                UpdateOldSegmentState(rule);
            }
            UpdateCurrentSegmentState(rule, extra);
            // A current slot that starts mid-segment, or any slot when buffers are used, must
            // rebuild its decode position before it reads.
            if (current.samplePosition != 0 || UsesBuffers()) current.resync = true;
            switchPosition = -1;
            // On the last pass the switch point is set ahead. It comes early by cue 1 when the
            // next element plays its lead-in, or at cue 2 when this element plays its tail, so the
            // next element starts while the tail sounds.
            if (current.loopsLeft == 1) {
                const PlaylistElement* n = playlists->PeekAtNextPlaylistElement(targetPlaylist);
                if (n && n->segment >= 0) {
                    if (n->playPreEntry == 1) switchPosition = Cues(current.segment)[2] - Cues(n->segment)[1];
                    else if (nextElement.playPostExit == 1) switchPosition = Cues(current.segment)[2];
                }
            }
        } else {
            UpdateCurrentSegmentState(rule, false);
        }
    }
    // The history shifts by one request whether or not an element was found, and then buffers are
    // matched to the new slots.
    olderState = lastState;
    lastState = requestedState;
    olderPlaylist = lastPlaylist;
    lastPlaylist = targetPlaylist;
    olderElement = lastElement;
    lastElement = nextElement;
    lastRuleIndex = requestedRuleIndex;
    AssignBuffers();
}

// Returns 1 when the current slot has not yet taken over, and 2 otherwise. Not taken over means,
// with kept position, its gain is still below old's, or it is still inside its lead-in before cue
// 1. A return of 1 means the old slot's playlist should carry on.
int KezNativeSubDecoder::GetNextDyingSegmentLifeState() const {
    if (activeSegments <= 1) return 2;
    if (lastElement.keepPosition == 1) {
        if (requestedState == lastState) return 2;
        return current.gain < old.gain ? 1 : 2;
    }
    if (lastElement.playPreEntry == 1 && current.segment >= 0 && current.samplePosition < Cues(current.segment)[1])
        return 1;
    return 2;
}

void KezNativeSubDecoder::ApplyTransitionRule(const TransitionRule& rule) {
    const int d = GetNextDyingSegmentLifeState();
    const PlaylistElement* e = nullptr;
    // Mode 1 keeps the position: the target playlist takes the parameters of the playlist that
    // carries on. When that is old's playlist, old and current swap so old becomes current again.
    if (rule.positionMode == 1) {
        if (d == 2) {
            playlists->TransposePlaylistParameters(lastPlaylist, targetPlaylist);
        } else {
            if (lastPlaylist == olderPlaylist) playlists->SetPlaylistToPreviousState(lastPlaylist);
            playlists->TransposePlaylistParameters(olderPlaylist, targetPlaylist);
            SwapOldAndCurrentSegments();
        }
        e = playlists->GetPlaylistElement(targetPlaylist, 1, -1);
        // Without a fade-out, slots in old and dying that are still playing or ending are cut at
        // once.
        if (Frames(rule.fadeOutDuration) <= 0) {
            for (SegmentState* s : {&old, &dying})
                if (s->playState > 2) {
                    s->playState = 0;
                    activeSegments = std::max(0, activeSegments - 1);
                }
        }
    } else {
        if (resetPending) {
            playlists->ResetPlaylist(targetPlaylist);
            resetPending = false;
        }
        e = playlists->GetPlaylistElement(targetPlaylist, 0, -1);
    }
    if (!e) {
        nextElement.segment = -1;
        return;
    }
    nextElement = *e;
    // The rule overrides the element's own position and lead-in flags.
    nextElement.keepPosition = rule.positionMode;
    nextElement.playPreEntry = rule.playPreEntry;
}

bool KezNativeSubDecoder::IsExtraSegmentNeeded(const TransitionRule* rule) const {
    // The first segment always needs a slot. Later, a synced or faded rule, a tail after cue 2 or
    // a lead-in before cue 1 keeps the outgoing slot sounding beside the new one.
    if (activeSegments == 0) return true;
    if (rule) return rule->syncPoint != 0 || rule->fadeOutDuration > 0;
    return lastElement.playPostExit == 1 || nextElement.playPreEntry == 1;
}

void KezNativeSubDecoder::UpdateOldSegmentState(const TransitionRule* rule) {
    old = current;
    old.life = 2;
    // Without a rule or a fade-out, the old slot plays once to the end of its pass at full level.
    auto ending = [&] {
        clearFade(old);
        old.playState = 4;
        old.loopCount = old.loopsLeft = 1;
    };
    if (!rule) return ending();
    old.playPostExit = rule->playPostExit;
    const bool wasFading = old.fadeLength > 0;
    int64_t len = Frames(rule->fadeOutDuration);
    if (len <= 0) return ending();
    const int64_t base = Frames(rule->fadeOutDelay);
    const int64_t p = old.samplePosition;
    const std::vector<int32_t>& cues = Cues(old.segment);
    int64_t delay, reference;
    bool capped;
    // An immediate rule starts the fade after its delay from the present position, and bounds it
    // only on the last pass. Other sync points anchor the fade at a cue.
    if (rule->syncPoint == 0) {
        delay = base;
        reference = p;
        capped = old.loopsLeft == 1;
    } else {
        int64_t cue = 0;
        // Sync 4 takes the first cue past the position at any index, sync 5 only cues from index
        // 3, and sync 6 takes cue 2. If no cue lies ahead, cue stays 0, which can make the delay
        // negative.
        if (rule->syncPoint == 4 || rule->syncPoint == 5) {
            for (size_t i = rule->syncPoint == 4 ? 0 : 3; i < cues.size(); ++i)
                if (cues[i] > p) {
                    cue = cues[i];
                    break;
                }
        } else if (rule->syncPoint == 6) {
            cue = cues[2];
        }
        // For example, a base delay of 0, position 1000 and cue 3000 give a delay of 2000 frames.
        delay = base - p + cue;
        reference = cue;
        capped = true;
    }
    // A delay that has already passed is taken off the length, so the fade still ends where it
    // would have.
    if (delay < 0) {
        len = std::max<int64_t>(0, len + delay);
        delay = 0;
    }
    // The fade may not outlast the slot. For example, end 5000, reference 3000 and length 4410
    // give a length of 2001.
    if (capped) {
        const int64_t end = rule->playPostExit == 1 ? cues.back() : cues[2];
        len = std::max<int64_t>(0, std::min(len, end - reference + 1));
    }
    old.fadeDelay = clamp32(delay);
    old.fadeLength = old.fadeRemaining = clamp32(len);
    // A slot that was already fading continues from its present gain instead of jumping back to
    // full. For example, full scale over 22050 frames gives a step of -48695.
    if (!wasFading) old.gain = kFullScale;
    old.fadeStep = len > 0 ? -old.gain / int32_t(len) : 0;
    if (capped) {
        old.playState = 4;
        old.loopCount = old.loopsLeft = 1;
    }
}

void KezNativeSubDecoder::UpdateDyingSegmentState(const TransitionRule* rule) {
    dying = old;
    dying.life = 3;
    // The dying slot always ends within its pass. If old had no fade, it gets a 256-frame fade
    // from full level, and a rule's fade-out length replaces either value.
    dying.playState = 4;
    int64_t len = dying.fadeRemaining;
    if (old.fadeLength == 0) {
        dying.gain = kFullScale;
        len = 256;
    }
    if (rule) len = Frames(rule->fadeOutDuration);
    if (dying.segment >= 0) {
        const std::vector<int32_t>& cues = Cues(dying.segment);
        const int64_t end = dying.playPostExit == 1 ? cues.back() : cues[2];
        // Bounded by the frames left to the end of its pass, tail included.
        len = std::min(len, end - dying.samplePosition + 1);
    }
    len = std::max<int64_t>(0, len);
    dying.fadeLength = dying.fadeRemaining = clamp32(len);
    if (len > 0) dying.fadeStep = -dying.gain / int32_t(len);
}

void KezNativeSubDecoder::UpdateCurrentSegmentState(const TransitionRule* rule, bool) {
    current.life = 1;
    if (nextElement.segment < 0) {
        current.loopCount = current.loopsLeft = 1;
        current.playState = 4;
        switchPosition = -1;
        clearFade(current);
        return;
    }
    const int s = nextElement.segment;
    const std::vector<int32_t>& cues = Cues(s);
    current.segment = s;
    // With a kept position the new segment plays from the same frame. Its loop and end settings
    // are left as before, and only the byte position is recomputed.
    if (nextElement.keepPosition == 1) {
        current.bytePosition = GetBytePositionFromSampleOffset(unsigned(current.samplePosition));
    } else {
        // The lead-in plays from cue 0; otherwise the pass starts at cue 1.
        current.loopStart = nextElement.playPreEntry == 1 ? cues[0] : cues[1];
        current.endSample = cues[2];
        current.loopCount = current.loopsLeft = nextElement.loopCount;
        current.playPostExit = nextElement.playPostExit;
        // A negative startOffset means the switch point was passed late, so the segment starts at
        // frame -startOffset instead of its loop start.
        current.samplePosition = startOffset >= 0 ? current.loopStart : -startOffset;
        current.bytePosition = GetBytePositionFromSampleOffset(unsigned(current.samplePosition));
        current.playState = 3;
    }
    int64_t len = rule ? Frames(rule->fadeInDuration) : 0;
    if (len <= 0) {
        clearFade(current);
        return;
    }
    int64_t delay, reference;
    // An immediate rule starts the fade fadeInEnd - fadeInDuration seconds in. For example, end
    // 1.0 s and length 0.5 s at 44100 Hz give a delay and length of 22050, with a step of 2^30 /
    // 22050 = 48695.
    if (rule->syncPoint == 0) {
        delay = Frames(rule->fadeInEnd - rule->fadeInDuration);
        reference = nextElement.keepPosition != 0   ? current.samplePosition
                    : nextElement.playPreEntry != 0 ? 0
                                                    : cues[1];
    } else if (rule->syncPoint == 6 && nextElement.keepPosition == 0) {
        const int64_t e = cues[1];
        const int64_t t = Frames(rule->fadeInEnd);
        if (nextElement.playPreEntry == 1) {
            delay = t + e - len + startOffset;
            reference = 0;
        } else {
            delay = t - len + startOffset;
            reference = e;
        }
    } else {
        // Other cases keep the slot's existing fadeDelay.
        delay = current.fadeDelay;
        reference = 0;
    }
    if (delay < 0) {
        len = std::max<int64_t>(0, len + delay);
        delay = 0;
    }
    // On the last pass the fade is bounded by the frames left to the end.
    if (current.loopsLeft == 1) {
        const int64_t end = rule->playPostExit == 1 ? cues.back() : cues[2];
        len = std::min(len, end - reference + 1);
    }
    len = std::max<int64_t>(0, len);  // a fade cut below nothing is no fade
    current.fadeDelay = clamp32(delay);
    current.fadeLength = current.fadeRemaining = clamp32(len);
    current.fadeStep = len > 0 ? kFullScale / int32_t(len) : 0;
    // A fade-in starts silent and climbs to full scale.
    current.gain = 0;
}

void KezNativeSubDecoder::SwapOldAndCurrentSegments() {
    std::swap(old, current);
    current.life = 1;
    old.life = 2;
}

void KezNativeSubDecoder::StopSegment(SegmentState* slot) {
    // Releases the slot's buffer. A finished slot leaves the active count, stopping the current
    // slot ends the data, and the slot ends with life 0.
    slot->decodingBuffer = -1;
    if (slot->playState == 1) activeSegments = std::max(0, activeSegments - 1);
    if (slot->life == 1) hasData = false;
    *slot = idleSlot(0);
}

// Every sounding slot owns one buffer: a slot that kept the buffer it was copied with goes on
// decoding into it, and a new current segment that would share one takes a free buffer.
void KezNativeSubDecoder::AssignBuffers() {
    // The first pass keeps each sounding slot's valid buffer, with the earlier slot (dying, then
    // old, then current) winning a shared one. The second pass gives free buffers to the rest and
    // marks them for rebuild. Buffers left without a slot are emptied.
    if (!UsesBuffers()) return;
    SegmentState* slots[3] = {&dying, &old, &current};
    bool used[3] = {};
    for (SegmentState* s : slots) {
        const bool sounding = s->segment >= 0 && s->playState >= 3;
        if (!sounding) {
            s->decodingBuffer = -1;
            continue;
        }
        const int b = s->decodingBuffer;
        if (b >= 0 && b < 3 && !used[b]) used[b] = true;
        else s->decodingBuffer = -1;
    }
    for (SegmentState* s : slots) {
        if (s->segment < 0 || s->playState < 3 || s->decodingBuffer >= 0) continue;
        for (int i = 0; i < 3; ++i)
            if (!used[i]) {
                used[i] = true;
                s->decodingBuffer = i;
                s->resync = true;
                break;
            }
    }
    for (int i = 0; i < 3; ++i) {
        if (bufferInUse[i] && !used[i]) ResetBuffers(i);
        bufferInUse[i] = used[i] ? 1 : 0;
    }
}

// --- the end of a pass ----------------------------------------------------------------------

bool KezNativeSubDecoder::PassEnded(SegmentState* slot, bool isCurrent, bool dryRun) {
    // At the first end of a pass of a looped element, later passes loop from cue 1 and skip the
    // lead-in at cue 0. The unsigned cast also lets negative, endless counts in, while counts 0
    // and 1 are left alone.
    if (uint32_t(slot->loopCount) >= 2 && slot->loopsLeft == slot->loopCount) slot->loopStart = Cues(slot->segment)[1];
    countDown(slot->loopsLeft);
    // After the last pass, a tail extends the pass to the last cue and the current slot moves to
    // the next element. The checks below read the slot after that update.
    if (slot->loopsLeft == 0) {
        if (slot->playPostExit == 1) slot->endSample = Cues(slot->segment).back();
        if (isCurrent) UpdateSegmentsStates();
    }
    if (slot->segment < 0 || slot->playState < 3) return false;
    if (slot->samplePosition <= slot->endSample) return true;
    // Only playing slots with passes left loop; ending slots finish at endSample.
    if (slot->playState == 3 && slot->loopsLeft != 0) {
        if (Seek(-1, slot, dryRun) == 0) return true;
    }
    // Ending, out of passes, or the loop start cannot be reached: the slot is finished.
    slot->playState = 1;
    return false;
}

// --- decoding -------------------------------------------------------------------------------

int KezNativeSubDecoder::Decode(void* buffer, int bytes) {
    const int f = channels * 2;
    if (f <= 0 || bytes <= 0) return 0;
    // Only whole 16-bit frames are handled, and a null buffer means a dry run.
    const int n = bytes - bytes % f;
    const bool dryRun = buffer == nullptr;
    // A switch point within this call applies now, with startOffset as its frame offset into the
    // call. For example, switch point 83790, position 83000 and 1024 frames give an offset of 790,
    // while a point already passed gives a negative offset.
    if (switchPosition >= 0 && current.segment >= 0 &&
        int64_t(switchPosition) <= int64_t(current.samplePosition) + n / f) {
        startOffset = switchPosition - current.samplePosition;
        UpdateSegmentsStates();
    }
    int produced = 0;
    // A lone slot is read directly unless it is fading or starts after an offset.
    if (activeSegments >= 2 || (activeSegments == 1 && (current.fadeRemaining > 0 || startOffset > 0)))
        produced = MixMultipleSegments(buffer, n, dryRun);
    else if (activeSegments == 1) produced = ReadSlot(buffer, n, &current, false);
    // A switch point reached late applies to this pass only.
    startOffset = 0;
    // Cut and finished slots are released, and the buffers are rematched.
    for (SegmentState* s : {&dying, &old, &current})
        if (s->playState <= 1) StopSegment(s);
    AssignBuffers();
    // A dry run decoded nothing into the buffers, so every sounding slot must rebuild.
    if (dryRun && UsesBuffers())
        for (SegmentState* s : {&dying, &old, &current})
            if (s->playState >= 3) s->resync = true;
    return produced;
}

int KezNativeSubDecoder::EmulateDecode(int bytes) { return Decode(nullptr, bytes); }

int KezNativeSubDecoder::MixMultipleSegments(void* buffer, int bytes, bool dryRun) {
    if (!dryRun) {
        // The accumulator holds one int32_t per output sample, which takes 2 * bytes bytes. If
        // allocation fails, every slot is marked finished and nothing is produced.
        if (s_nbMixingBufferBytes < 2 * bytes) {
            KezFree(s_pMixingBuffer);
            s_pMixingBuffer = static_cast<int32_t*>(KezAlloc(unsigned(2 * bytes)));
            if (!s_pMixingBuffer) {
                s_nbMixingBufferBytes = 0;
                current.playState = old.playState = dying.playState = 1;
                return 0;
            }
            s_nbMixingBufferBytes = 2 * bytes;
        }
        std::memset(s_pMixingBuffer, 0, size_t(s_nbMixingBufferBytes));
    }
    auto* samples = static_cast<int16_t*>(buffer);
    int d = 0;
    // Each slot decodes into the output buffer as scratch and is added to the accumulator before
    // the next slot overwrites it. Only the current slot gets the switch offset.
    if (dying.playState >= 3) {
        d = ReadSlot(buffer, bytes, &dying, false);
        MixSegmentInBuffer(samples, d, &dying);
    }
    if (old.playState >= 3) {
        const int e = ReadSlot(buffer, bytes, &old, false);
        d = std::max(d, e);
        MixSegmentInBuffer(samples, e, &old);
    }
    const int c = ReadSlot(buffer, bytes, &current, true);
    MixSegmentInBuffer(samples, c, &current);
    if (!dryRun) {
        const int values = bytes / (channels * 2) * channels;
        // The summed slots are clamped to 16 bits and written back into the output buffer.
        for (int i = 0; i < values; ++i) samples[i] = int16_t(std::clamp(s_pMixingBuffer[i], -32768, 32767));
    }
    // Returns the longest read of any slot.
    return std::max(d, c);
}

// Adds a slot's decoded frames to the accumulator with its ramp; null samples: bookkeeping only.
void KezNativeSubDecoder::MixSegmentInBuffer(const int16_t* samples, int bytes, SegmentState* slot) {
    const int ch = channels;
    // The frames of this call go first to the delay, then to the ramp, then at full level once the
    // ramp has finished.
    int k = bytes / (ch * 2);
    const int32_t delay = slot->fadeDelay, remaining = slot->fadeRemaining;
    int32_t step = slot->fadeStep, g = slot->gain;
    slot->fadeDelay = std::max(0, delay - k);
    int frame = 0;
    auto addFull = [&](int count) {
        if (samples)
            for (int i = frame * ch; i < (frame + count) * ch; ++i) s_pMixingBuffer[i] += samples[i];
    };
    if (delay > 0) {
        const int m = std::min(k, delay);
        // During the delay a fade-out still sounds at full level, while a fade-in stays silent.
        if (step < 0) addFull(m);
        frame += m;
        k -= m;
    }
    if (remaining > 0) {
        const int r = std::min(k, remaining);
        // A dying slot must finish in this call, so its ramp is squeezed into the frames
        // available: gain g over k frames.
        if (k < remaining && slot->life == 3 && k > 0) step = -g / k;
        if (samples) {
            for (int j = 0; j < r; ++j, ++frame) {
                // gs is the gain in 2^15 units, so gs * sample fits in 32 bits. For example, half
                // gain (2^29) gives 16384, and a sample of 1000 then adds 500.
                const int32_t gs = g >> 15;
                for (int c = 0; c < ch; ++c) {
                    const int i = frame * ch + c;
                    s_pMixingBuffer[i] += (gs * samples[i]) >> 15;
                }
                g += step;
            }
        } else {
            // In a dry run the gain moves by the whole ramp at once.
            g = clamp32(int64_t(g) + int64_t(r) * step);
            frame += r;
        }
        k -= r;
        slot->fadeRemaining = std::max(0, remaining - r);
        slot->gain = g;
        slot->fadeStep = step;
    }
    if (slot->fadeRemaining == 0) {
        clearFade(*slot);
        // A finished fade-out ends the slot. A finished fade-in, or a slot with no ramp, adds the
        // remaining frames at full level.
        if (step < 0) slot->playState = 1;
        else addFull(k);
    }
    // The dying slot always ends after one call.
    if (slot->life == 3) slot->playState = 1;
}

// --- saved states ---------------------------------------------------------------------------

void KezNativeSubDecoder::GetState(NativeSubDecoderState* r) {
    // Saves the playlists and the progress base subobject, copied by slicing.
    r->playlists.SetState(*playlists);
    static_cast<NativeSubDecoderProgress&>(*r) = *this;
}

void KezNativeSubDecoder::SetState(NativeSubDecoderState* r) {
    playlists->SetState(r->playlists);
    static_cast<NativeSubDecoderProgress&>(*this) = *r;
    if (UsesBuffers()) {
        // Buffers hold no saved audio: every sounding slot rebuilds its block from the data.
        for (SegmentState* s : {&dying, &old, &current})
            if (s->playState >= 3) s->resync = true;
        AssignBuffers();
    }
}

}  // namespace kez
