/*
 * Builds an interactive music container from synthesized stereo PCM and stores it in the data
 * folder. Helpers add triangle chord pads, single notes and kick or noise drums as voices of a
 * Synth. The intro, loop and ending builders render those voices to mono PCM, which stereo widens
 * to interleaved frames of a fixed length. composeInteractiveMusic then fills a native::Music with
 * four segments, three playlists, three named states, two rules and a nine-entry transition table,
 * and serializes it.
 */
#include "InteractiveMusic.h"

#include <cmath>
#include <vector>

#include "DataFolder.h"
#include "Synth.h"
#include "tools/formats/NativeMusic.h"

namespace qdata {

namespace {

constexpr int kRate = 32000;
constexpr float kBeat = 0.5f;  // 120 beats a minute

// Semitones above A 220 of the four chords, one a bar of four beats (A minor, F, C, G).
const int kChords[4][3] = {{0, 3, 7}, {-4, 0, 3}, {3, 7, 10}, {-2, 2, 5}};

// Equal temperament from 220 Hz: 12 gives 440 Hz, -12 gives 110 Hz, and 7 gives about 329.6 Hz.
float pitch(int semitones) { return 220.0f * std::pow(2.0f, float(semitones) / 12.0f); }

void pad(Synth& s, float start, int chord, float length, float gain)
{
    // Adds one voice per chord tone, so each pad sounds three overlapping voices.
    for (int n : kChords[chord]) {
        Voice v;
        v.wave = Wave::Triangle;
        v.start = start;
        v.length = length;
        v.freqFrom = v.freqTo = pitch(n);
        v.gain = gain;
        v.attack = 0.05f;
        v.release = 0.2f;
        s.add(v);
    }
}

void note(Synth& s, Wave wave, float start, int semitones, float length, float gain)
{
    Voice v;
    v.wave = wave;
    v.start = start;
    v.length = length;
    v.freqFrom = v.freqTo = pitch(semitones);
    v.gain = gain;
    v.attack = 0.01f;
    // The release scales with the note: a quarter-beat note of 0.125 s fades over 0.05 s.
    v.release = length * 0.4f;
    s.add(v);
}

void drum(Synth& s, float start, bool kick)
{
    Voice v;
    // A kick is a 0.18 s sine sweeping from 140 Hz down to 45 Hz; otherwise the drum is a 0.08 s
    // noise burst at a fixed 3000.
    v.wave = kick ? Wave::Sine : Wave::Noise;
    v.start = start;
    v.length = kick ? 0.18f : 0.08f;
    v.freqFrom = kick ? 140.0f : 3000.0f;
    v.freqTo = kick ? 45.0f : 3000.0f;
    v.gain = kick ? 0.7f : 0.25f;
    v.attack = 0.002f;
    v.release = v.length * 0.8f;
    s.add(v);
}

std::vector<int16_t> stereo(const std::vector<int16_t>& mono, size_t frames)
{
    // Zero-filled, so frames past the end of the mono input stay silent, and mono samples beyond
    // `frames` are dropped.
    std::vector<int16_t> out(frames * 2, 0);
    for (size_t f = 0; f < frames && f < mono.size(); ++f) {
        out[2 * f] = mono[f];
        // The right channel is 7/8 of the left, so a sample of 8000 becomes 7000.
        out[2 * f + 1] = int16_t(mono[f] * 7 / 8);  // a little to the left
    }
    return out;
}

// Two bars of the progression; `action` adds a bass, arpeggios and drums over the same chords.
std::vector<int16_t> loop(bool action)
{
    Synth s(kRate, action ? 5 : 3);
    for (int bar = 0; bar < 2; ++bar)
        for (int half = 0; half < 2; ++half) {
            const int chord = bar * 2 + half;
            // Each chord lasts two beats: bar 1, half 1 plays chord 3 from (4 + 2) * 0.5 = 3.0 s.
            const float t = float(bar * 4 + half * 2) * kBeat;
            pad(s, t, chord, 2 * kBeat, action ? 0.12f : 0.2f);
            if (!action) {
                note(s, Wave::Sine, t + kBeat, kChords[chord][2] + 12, kBeat, 0.15f);
                continue;
            }
            // The bass is the chord root an octave down: chord 1's root of -4 becomes -16, about
            // 87.3 Hz.
            note(s, Wave::Square, t, kChords[chord][0] - 12, 2 * kBeat, 0.2f);
            // Eight sixteenths cycle through the chord tones 0, 1, 2, 0, 1, 2, 0, 1, an octave up.
            for (int i = 0; i < 8; ++i)
                note(s, Wave::Saw, t + float(i) * kBeat / 4, kChords[chord][i % 3] + 12, kBeat / 4, 0.08f);
            // Four eighths per chord, alternating kick and noise: a kick at t and t + 0.5 s, noise
            // at t + 0.25 s and t + 0.75 s.
            for (int b = 0; b < 4; ++b)
                drum(s, t + float(b) * kBeat / 2, b % 2 == 0);
        }
    // 128000 frames is 4 s, which is four chords of two half-second beats each.
    return stereo(s.pcm(0.6f), size_t(4 * kRate));
}

std::vector<int16_t> intro()
{
    Synth s(kRate, 2);
    pad(s, 0.02f, 0, 4 * kBeat, 0.25f);
    for (int i = 0; i < 4; ++i)
        note(s, Wave::Sine, 0.02f + float(i) * kBeat, kChords[0][i % 3] + 12, kBeat, 0.15f);
    return stereo(s.pcm(0.5f), size_t(2 * kRate));
}

// An upbeat of a quarter second, the final chord on the entry cue, and a ringing tail.
std::vector<int16_t> ending()
{
    Synth s(kRate, 4);
    note(s, Wave::Sine, 0.0f, 7, 0.125f, 0.2f);
    note(s, Wave::Sine, 0.125f, 10, 0.125f, 0.2f);
    pad(s, 0.25f, 0, 2.7f, 0.25f);
    note(s, Wave::Triangle, 0.25f, -12, 2.5f, 0.3f);
    drum(s, 0.25f, true);
    // 96000 frames is 3 s. The upbeat's two eighths end at 0.25 s, which is 8000 frames, where the
    // chord, bass and kick start.
    return stereo(s.pcm(0.6f), size_t(3 * kRate));
}

}  // namespace

std::string composeInteractiveMusic()
{
    namespace native = formats::native;
    native::Music m;
    m.formatTag = 1;
    m.channels = 2;
    m.rate = kRate;
    // Segment indices: 0 is the intro, 1 the calm loop, 2 the action loop and 3 the ending. Its
    // 8000 and 80000 frames are 0.25 s and 2.5 s.
    m.segments = {{intro(), {}}, {loop(false), {}}, {loop(true), {}}, {ending(), {8000, 80000}}};
    // Playlists 0 and 1 alike: the intro once, then their loop for as long as the state lasts.
    for (int p = 0; p < 2; ++p) {
        m.playlists.push_back({0, 1});
        m.groups.push_back({p, 0, 0, 1, -1});
        m.groups.push_back({p, 0, 0, 1, -1});
        m.elements.push_back({p, 0, 0, 0, 0, 0, 1, 1});
        // 1 + p selects segment 1 for playlist 0 and segment 2 for playlist 1.
        m.elements.push_back({p, 1, 1, 1 + p, 0, 0, -1, 1});
    }
    m.playlists.push_back({0, 1});
    m.groups.push_back({2, 0, 0, 1, -1});
    m.elements.push_back({2, 0, 0, 3, 1, 1, 1, 1});
    // Names paired with 0, 1 and 2, the order in which the playlists were pushed.
    m.states = {{"calm", 0}, {"action", 1}, {"ending", 2}};
    native::Rule crossFade;
    crossFade.positionMode = 1;
    crossFade.fadeInDuration = crossFade.fadeInEnd = crossFade.fadeOutDuration = 0.5f;
    native::Rule toEnding;
    toEnding.syncPoint = 6;
    toEnding.playPreEntry = 1;
    m.rules = {crossFade, toEnding};
    // The last values are 0 or 1, the positions of crossFade and toEnding in `rules`. They are 1
    // for every entry that goes into or out of state 2, except state 2 to itself.
    m.transitions = {{0, 0, -1, 0}, {0, 1, 0, 0},  {0, 2, 1, 1},  {1, 0, 0, 0}, {1, 1, -1, 0},
                     {1, 2, 1, 1},  {2, 0, -1, 1}, {2, 1, -1, 1}, {2, 2, -1, 0}};
    return native::write(m);
}

void addInteractiveMusic(DataFolder& folder) { folder.put("3/Music/m_interactive.kzn", composeInteractiveMusic()); }

}  // namespace qdata
