// What one effect instance may cost, whatever its tracks say: the emitters alive (its own and
// the clones its particles carry), the particles pooled in all of them and the births of one
// frame. Every emitter of an instance shares one budget, which lives as long as one of them.
// Past a bound the instance is cut: it makes no more clones, pool slots or births (what lives
// plays on and ends), and its file is named once a run; every later instance of that file
// starts cut. Shipped effects stay far inside the bounds (the ball's trail pools some twenty
// particles and no effect bears more than 60 births a frame); a frame's births are held to a
// quarter of one emitter's pool, since a thousand large additive quads more in one frame is what
// the software rasteriser can draw in it.
#pragma once

#include <memory>
#include <string>

class EffectImpl;

class EffectBudget {
public:
    static constexpr int kMaxEmitters = 256;
    static constexpr int kMaxPooled = 4096;
    static constexpr int kMaxBirthsPerFrame = 1024;

    void SetName(const char* path);  // a file cut before starts this instance cut
    static void ForgetCutFiles();    // as at a run's start, but a file is still named once
    const std::string& GetName() const { return m_name; }

    void addEmitter() { ++m_emitters; }  // counts every emitter; a file's own cost its bytes
    bool mayClone();                     // whether one more emitter fits; false past the bound
    void dropEmitter() { --m_emitters; }
    bool takeSlot();  // one more pooled particle; false past the bound
    void dropSlots(int n) { m_pooled -= n; }
    void beginFrame(unsigned timeMs);  // a new scene time starts a new frame of births
    bool takeBirth();                  // false past the frame's bound

    bool IsCut() const { return m_cut; }
    int GetEmitters() const { return m_emitters; }
    int GetPooled() const { return m_pooled; }
    int GetPeakBirths() const { return m_peakBirths; }

private:
    void cut(const char* what);

    std::string m_name;
    int m_emitters = 0;
    int m_pooled = 0;
    int m_births = 0;
    int m_peakBirths = 0;
    unsigned m_frameTime = 0;
    bool m_framed = false;
    bool m_cut = false;
};

// The budget the emitters of `effect` share: the one they hold, else a new one, which lives only
// while an emitter holds it. Null effect: always a new one.
std::shared_ptr<EffectBudget> EffectBudgetOf(const EffectImpl* effect);
