/*
 * Each model here is a virtual base over the shared IParticleContext and reads and writes the same
 * Particles array, DeltaTime, random source and AnimationDatabase. Its constructor binds its
 * public fields to names with registerPParameter. generateParticles grows Particles with default
 * particles and returns an iterator to the first new one. The init* methods take a [first, last)
 * range and fill in fresh particles, and the apply* methods advance a range each update.
 * applyPLife erases the dead from Particles, so its range must lie in that array.
 */
#pragma once
// The models particular to the new system (PNPSParticle): births with a random rate term and a
// varied maximum, three-component sizes with an over-life curve, sprite-sheet cells and random
// colours, motion with random jitter and speed curves, screen-aligned spin with a pivot, and a
// life model that removes the dead in order. Variations are absolute: B + V (2u - 1).
//
// "SpeedScale", "MotionRandomScale" and "SpinScale" are numbers; their over-life curves live in
// their own slots ("SpeedScaleTrack", "MotionRandomScaleTrack", "SpinScaleTrack"), so that a
// number is never read as a record or the other way round.

#include "engine/ps/IParticleContext.h"
#include "engine/ps/PModelSupport.h"

#include <algorithm>

namespace pravik::ps {

// Spreads base evenly by up to variation either way as u goes from 0 to 1; for example base 10,
// variation 2 and u 0.25 give 10 + 2 * (-0.5) = 9.
inline float symmetricVariation(float base, float variation, float u) { return base + variation * (2.f * u - 1.f); }

// Turns BirthRate (particles per second) into whole births per update and caps the live count with
// a randomly varied MaxParticles.
template <class P>
class PNPSGenerationModel : public virtual IParticleContext<P> {
public:
    using typename IParticleContext<P>::ParticleItt;

    PNPSGenerationModel()
    {
        this->registerPParameter(BirthRate, "BirthRate");
        this->registerPParameter(BirthRateVariation, "BirthRateVariation");
        this->registerPParameter(MaxParticlesVariation, "MaxParticlesVariation");
        this->registerPParameter(MaxParticles, "MaxParticles");
    }

    // The maximum varies around the value last set from outside, never around its own previous
    // variation, and never goes below 0.
    void initGenerationModel() override
    {
        BirthAccumulator = 0.f;
        // Swapping with an empty array drops the storage as well as the particles, so the reserve
        // below starts fresh.
        typename IParticleContext<P>::ParticleArray().swap(this->Particles);
        // A MaxParticles equal to the value this method stored last is read as unchanged, so the
        // base stays put. Example: base 100, variation 10, u 0.75 gives 100 + 5 = 105; a second
        // init still varies around 100. Setting 200 from outside makes 200 the new base, but
        // setting exactly 105 does not.
        if (!m_hasBase || MaxParticles != m_varied) m_base = MaxParticles;
        m_hasBase = true;
        const float u = this->getPRand().Randf();
        // The sum is taken in long long so a large base plus variation cannot overflow int before
        // the clamp.
        const long long varied = (long long)m_base + truncInt((2.f * u - 1.f) * float(MaxParticlesVariation));
        MaxParticles = int(std::clamp<long long>(varied, 0, 2147483647));
        m_varied = MaxParticles;
        // Nothing is reserved for a maximum of 0, and the reservation never exceeds
        // PARTICLE_LIMIT.
        if (MaxParticles > 0) this->Particles.reserve(std::min<std::size_t>(std::size_t(MaxParticles), PARTICLE_LIMIT));
    }

    ParticleItt generateParticles() override
    {
        auto& particles = this->Particles;
        // A MaxParticles of 0 or less means no cap of its own, only PARTICLE_LIMIT.
        const std::size_t limit =
            MaxParticles > 0 ? std::min<std::size_t>(std::size_t(MaxParticles), PARTICLE_LIMIT) : PARTICLE_LIMIT;
        // Drops the newest particles when the maximum has been lowered below the live count.
        if (particles.size() > limit) particles.resize(limit);
        const std::size_t c = particles.size();
        const float d = this->DeltaTime;
        LastDeltaTime = d;
        // The accumulator carries fractional births between updates. With rate 30 and d 0.05, a =
        // 1.5, so one particle is born and 0.5 carries over; the next update gives a = 2.0 and two
        // births.
        const float a = BirthAccumulator + d * BirthRate;
        const int k1 = truncInt(a);
        // The jitter lies within ±d * BirthRateVariation and is drawn on every call, even when the
        // variation is 0.
        const float r = (2.f * this->getPRand().Randf() - 1.f) * d * BirthRateVariation;
        const int k2 = truncInt(r);
        const long long k = (long long)k1 + k2;
        // The remainder keeps the fractional part of both the rate term and the jitter. A NaN
        // remainder (rest != rest) or one of 1e9 or more resets to 0 so one bad frame cannot
        // poison later births.
        const float rest = (a + r) - float(k);
        BirthAccumulator = (rest == rest && std::abs(rest) < 1e9f) ? rest : 0.f;
        // Returning end() gives the caller an empty range of new particles.
        if (k <= 0) return particles.end();
        // k is capped at 2^30 before the size_t conversion, and the total at limit. A full array
        // yields begin() + c == end(), again an empty range.
        const std::size_t target = std::min<std::size_t>(c + std::size_t(std::min<long long>(k, 1 << 30)), limit);
        // New particles are value-initialised copies of P() for the init* methods to fill.
        particles.resize(target, P());
        return particles.begin() + std::ptrdiff_t(c);
    }

    float BirthRate = 1.f;
    float BirthRateVariation = 0.f;
    int MaxParticlesVariation = 0;
    int MaxParticles = 1;
    float LastDeltaTime = 0.f;
    float BirthAccumulator = 0.f;

private:
    int m_base = 0, m_varied = 0;
    bool m_hasBase = false;
};

template <class P>
class PNPSSizeModel : public virtual IParticleContext<P> {
public:
    using typename IParticleContext<P>::ParticleItt;

    PNPSSizeModel()
    {
        this->registerPParameter(TargetSize, "TargetSize");
        this->registerPParameter(SizeVariation, "SizeVariation");
        this->registerPParameter(SizeScaleOverLife, "SizeScaleOverLife");
        this->registerPParameter(SizeScaleTrack, "SizeScaleTrack");
        this->registerPParameter(SizeScale, "SizeScale");
    }
    void initPSizeModel() override {}
    // Each axis is varied with its own random draw, so sizes are not kept in proportion.
    void initPSize(ParticleItt first, ParticleItt last) override
    {
        PSRandom& r = this->getPRand();
        for (ParticleItt p = first; p != last; ++p) {
            const float u1 = r.Randf(), u2 = r.Randf(), u3 = r.Randf();
            p->BaseSize = {symmetricVariation(TargetSize.X, SizeVariation.X, u1),
                           symmetricVariation(TargetSize.Y, SizeVariation.Y, u2),
                           symmetricVariation(TargetSize.Z, SizeVariation.Z, u3)};
            p->Size = p->BaseSize * SizeScale;
        }
    }
    void applyPSize(ParticleItt first, ParticleItt last) override
    {
        // The curve is used only when the flag is positive and a track is bound; otherwise every
        // particle gets the constant SizeScale.
        const bool curve = SizeScaleOverLife > 0 && SizeScaleTrack;
        // One search cache is shared by all particles in this pass.
        collada::SKeySearchCache cache;
        for (ParticleItt p = first; p != last; ++p) {
            core::vector3d<float> s = SizeScale;
            if (curve) {
                // Components the track read leaves unwritten stay 0, which gives a zero size on
                // that axis.
                float v[3] = {0.f, 0.f, 0.f};
                // 12 is the byte size of v, three floats.
                readOverLife(SizeScaleTrack, this->AnimationDatabase, cache, p->Age, p->Life, v, 12);
                s = {v[0], v[1], v[2]};
            }
            p->Size = p->BaseSize * s;
        }
    }

    core::vector3d<float> TargetSize;
    core::vector3d<float> SizeVariation;
    int SizeScaleOverLife = 0;
    PTrack SizeScaleTrack = nullptr;
    core::vector3d<float> SizeScale;
};

template <class P>
class PNPSColorModel : public virtual IParticleContext<P> {
public:
    using typename IParticleContext<P>::ParticleItt;

    PNPSColorModel()
    {
        this->registerPParameter(TextureTransformTrack, "TextureTransformTrack");
        this->registerPParameter(DiffuseColorTrack, "DiffuseColorTrack");
        this->registerPParameter(KeyMappingType, "AnimKeyMappingType");
        this->registerPParameter(AnimOffset, "AnimOffset");
        this->registerPParameter(AnimOffsetVariation, "AnimOffsetVariation");
        this->registerPParameter(AnimLength, "AnimLength");
        this->registerPParameter(AnimLengthVariation, "AnimLengthVariation");
        this->registerPParameter(AnimScaleMultiplier, "AnimScaleMultiplier");
        this->registerPParameter(AnimScaleMultiplierVariation, "AnimScaleMultiplierVariation");
        this->registerPParameter(TintStrength, "TintStrength");
        this->registerPParameter(TintColor, "TintColor");
        this->registerPParameter(Visibility, "Visibility");
        this->registerPParameter(RandomColor, "RandomColor");
        this->registerPParameter(CellsAcross, "TextureSubDiviseH");
        this->registerPParameter(CellsDown, "TextureSubDiviseV");
        this->registerPParameter(RandomCell, "TextureSubDiviseRandomPick");
        this->registerPParameter(FlipU, "FlipU");
        this->registerPParameter(FlipV, "FlipV");
    }
    void initPColorModel() override {}
    bool hasColorAnimationTrack() override { return DiffuseColorTrack != nullptr; }
    // Random draws happen in a fixed order: per particle a cell draw and two animation draws as
    // needed, then, in a second pass, three colour draws per particle.
    void initPColor(ParticleItt first, ParticleItt last) override
    {
        PSRandom& r = this->getPRand();
        // A count below 1 (a zero byte in a file) is one cell.
        const int across = std::max(CellsAcross, 1), down = std::max(CellsDown, 1);
        const long long cells = (long long)across * down;
        for (ParticleItt p = first; p != last; ++p) {
            // With a 1x1 grid TexRect keeps the value it already has (the full texture for a new
            // particle), although flips still apply.
            if (across > 1 || down > 1) {
                long long n;
                // The min guards the case where the random product reaches cells exactly.
                if (RandomCell > 0) n = std::min<long long>(truncInt(r.Randf() * float(cells)), cells - 1);
                else {
                    // Sequential picks go round the grid in row-major order. NextCell persists
                    // across calls, and the unsigned cast keeps a wrapped negative counter in
                    // range.
                    n = (long long)(unsigned(NextCell)) % cells;
                    ++NextCell;
                }
                // Example: across 4, down 2 and n 5 give col 1 and row 1, so the rect is u 0.25 to
                // 0.5 and v 0.5 to 1.0.
                const long long col = n % across, row = n / across;
                p->TexRect[0] = float(col) / float(across);
                p->TexRect[1] = float(row) / float(down);
                p->TexRect[2] = float(col + 1) / float(across);
                p->TexRect[3] = float(row + 1) / float(down);
            }
            // Flipping swaps the from and to coordinates of the rect.
            if (FlipU != 0) std::swap(p->TexRect[0], p->TexRect[2]);
            if (FlipV != 0) std::swap(p->TexRect[1], p->TexRect[3]);
            if (TextureTransformTrack || DiffuseColorTrack) {
                // Unlike symmetricVariation, this variation is relative and half-width. Offset 2
                // with variation 0.5 ranges over 2 ± 0.5. A zero product skips the random draw
                // altogether.
                p->AnimOffset = AnimOffset * AnimOffsetVariation != 0.f
                                    ? AnimOffset + AnimOffset * AnimOffsetVariation * (r.Randf() - 0.5f)
                                    : AnimOffset;
                p->AnimLength = AnimLength * AnimLengthVariation != 0.f
                                    ? AnimLength + AnimLength * AnimLengthVariation * (r.Randf() - 0.5f)
                                    : AnimLength;
            }
        }
        if (RandomColor != 0)
            for (ParticleItt p = first; p != last; ++p) {
                const float u1 = r.Randf(), u2 = r.Randf(), u3 = r.Randf();
                // Each channel is a truncated u * 255, and alpha is always opaque.
                p->Color =
                    video::SColor(std::uint8_t(u1 * 255.f), std::uint8_t(u2 * 255.f), std::uint8_t(u3 * 255.f), 255);
            }
    }
    void applyPColor(ParticleItt first, ParticleItt last) override
    {
        // Without either track nothing changes per update, so colours and texture matrices set at
        // init stay fixed.
        if (!TextureTransformTrack && !DiffuseColorTrack) return;
        collada::SKeySearchCache cache;
        // The transform hint is carried from particle to particle, while the colour hint below is
        // recomputed for each particle.
        int transformHint = 0;
        const int transformLength = trackLength(TextureTransformTrack, this->AnimationDatabase, cache);
        const int colourLength = trackLength(DiffuseColorTrack, this->AnimationDatabase, cache);
        for (ParticleItt p = first; p != last; ++p) {
            // KeyMappingType 1 maps by the fraction of life lived plus the offset; any other value
            // maps by age in seconds plus the offset.
            const float f = KeyMappingType == 1 ? p->Age / p->Life + p->AnimOffset : p->AnimOffset + p->Age;
            if (TextureTransformTrack) {
                // These defaults stand for any value the read does not fill; the matrix is rebuilt
                // only when the read reports success.
                float v[5] = {0.f, 0.f, 0.f, 1.f, 1.f};
                // The key index is the track length scaled by f and truncated; for example length
                // 30 and f 0.5 give key 15.
                if (readTrack(TextureTransformTrack, this->AnimationDatabase, cache,
                              truncInt(float(transformLength) * f), transformHint, false, v, 20))
                    textureMatrix(v, p->TextureMatrix);
            }
            if (DiffuseColorTrack) {
                // The hint is f * 1000 / 33.333332, about 30 f.
                int hint = truncInt(f * 1000.f / 33.333332f);
                // Four bytes are read straight into the particle's Color.
                readTrack(DiffuseColorTrack, this->AnimationDatabase, cache, truncInt(float(colourLength) * f), hint,
                          true, &p->Color, 4, true);
            }
        }
    }

    PTrack TextureTransformTrack = nullptr;
    PTrack DiffuseColorTrack = nullptr;
    int KeyMappingType = 1;
    float AnimOffset = 0.f;
    float AnimOffsetVariation = 0.f;
    float AnimLength = 0.f;
    float AnimLengthVariation = 0.f;
    float AnimScaleMultiplier = 1.f;
    float AnimScaleMultiplierVariation = 0.f;
    std::uint32_t TintStrength = 0;
    std::uint32_t TintColor = 0;
    std::uint32_t Visibility = 0;
    int RandomColor = 0;
    int CellsAcross = 1;
    int CellsDown = 1;
    int RandomCell = 0;
    int NextCell = 0;
    int FlipU = 0;
    int FlipV = 0;
};

template <class P>
class PNPSMotionModel : public virtual IParticleContext<P> {
public:
    using typename IParticleContext<P>::ParticleItt;

    PNPSMotionModel()
    {
        this->registerPParameter(Direction, "Direction");
        this->registerPParameter(DirectionVariation, "DirectionVariation");
        this->registerPParameter(MotionRandom, "MotionRandom");
        this->registerPParameter(MotionRandomVariation, "MotionRandomVariation");
        this->registerPParameter(SpeedScaleOverLife, "SpeedScaleOverLife");
        this->registerPParameter(MotionRandomScaleOverLife, "MotionRandomScaleOverLife");
        this->registerPParameter(SpeedScale, "SpeedScale");
        this->registerPParameter(MotionRandomScale, "MotionRandomScale");
        this->registerPParameter(Speed, "Speed");
        this->registerPParameter(SpeedVariation, "SpeedVariation");
        this->registerPParameter(SpeedScaleTrack, "SpeedScaleTrack");
        this->registerPParameter(MotionRandomScaleTrack, "MotionRandomScaleTrack");
    }
    void initPMotionModel() override {}
    void initPMotion(ParticleItt first, ParticleItt last) override
    {
        PSRandom& r = this->getPRand();
        // Without a world matrix a default-constructed matrix is used for the direction turn.
        const core::CMatrix4<float>* w = this->getWorldMatrixPtr();
        const core::CMatrix4<float> world = w ? *w : core::CMatrix4<float>();
        // This offset is drawn once per call, so all particles born in the same call share the
        // same random-motion amplitude.
        const float m = symmetricVariation(0.f, MotionRandomVariation, r.Randf());
        // When direction and its variation are both zero, each particle flies in a random
        // direction instead.
        const bool still = Direction == core::vector3d<float>() && DirectionVariation == core::vector3d<float>();
        for (ParticleItt p = first; p != last; ++p) {
            // The speed jitter is drawn only for a nonzero SpeedVariation; the three draws below
            // happen for every particle in either branch.
            const float s = SpeedVariation != 0.f ? SpeedVariation * (2.f * r.Randf() - 1.f) : 0.f;
            const float u1 = r.Randf(), u2 = r.Randf(), u3 = r.Randf();
            if (still) {
                // The direction comes from a point in a cube, normalised. The rare exact centre
                // gives zero velocity, and AlignDirection is left as it was.
                p->Velocity = normalizedOrZero({u1 - 0.5f, u2 - 0.5f, u3 - 0.5f}) * (Speed + s);
            } else {
                // The varied direction is turned by the world matrix's rotation part and then
                // normalised, so speed does not depend on the variation's size.
                const core::vector3d<float> d =
                    normalizedOrZero(rotate3x3(world, {symmetricVariation(Direction.X, DirectionVariation.X, u1),
                                                       symmetricVariation(Direction.Y, DirectionVariation.Y, u2),
                                                       symmetricVariation(Direction.Z, DirectionVariation.Z, u3)}));
                p->AlignDirection = d;
                p->Velocity = d * (Speed + s);
            }
            p->MotionRandom = MotionRandom + m;
        }
    }
    void applyPMotion(ParticleItt first, ParticleItt last) override
    {
        PSRandom& r = this->getPRand();
        const float dt = this->DeltaTime;
        collada::SKeySearchCache cache;
        const bool speedCurve = SpeedScaleOverLife > 0 && SpeedScaleTrack;
        const bool randomCurve = MotionRandomScaleOverLife > 0 && MotionRandomScaleTrack;
        for (ParticleItt p = first; p != last; ++p) {
            // The speed scale multiplies the step only; Velocity itself is never changed by this
            // model.
            float g = SpeedScale;
            if (speedCurve) {
                g = 0.f;
                // A track read that writes nothing leaves g at 0, which freezes the particle's
                // travel.
                readOverLife(SpeedScaleTrack, this->AnimationDatabase, cache, p->Age, p->Life, &g, 4);
            }
            p->Position += (p->Velocity * dt) * g;
            float h = MotionRandomScale;
            if (randomCurve) {
                h = 0.f;
                readOverLife(MotionRandomScaleTrack, this->AnimationDatabase, cache, p->Age, p->Life, &h, 4);
            }
            const float u1 = r.Randf(), u2 = r.Randf(), u3 = r.Randf();
            // The jitter adds up to ±0.5 * dt * h * MotionRandom on each axis, drawn fresh every
            // update.
            p->Position += core::vector3d<float>(u1 - 0.5f, u2 - 0.5f, u3 - 0.5f) * (dt * h * p->MotionRandom);
        }
    }

    core::vector3d<float> Direction;
    core::vector3d<float> DirectionVariation;
    float MotionRandom = 0.f;
    float MotionRandomVariation = 0.f;
    int SpeedScaleOverLife = 0;
    int MotionRandomScaleOverLife = 0;
    float SpeedScale = 0.f;
    float MotionRandomScale = 0.f;
    float Speed = 0.f;
    float SpeedVariation = 0.f;
    PTrack SpeedScaleTrack = nullptr;
    PTrack MotionRandomScaleTrack = nullptr;
};

template <class P>
class PNPSSpinModel : public virtual IParticleContext<P> {
public:
    using typename IParticleContext<P>::ParticleItt;

    PNPSSpinModel()
    {
        this->registerPParameter(SpinSpeed, "SpinTime");
        this->registerPParameter(SpinSpeedVariation, "SpinVariation");
        this->registerPParameter(SpinPhase, "SpinPhase");
        this->registerPParameter(SpinPhaseVariation, "SpinPhaseVariation");
        this->registerPParameter(SpinAxis, "SpinAxis");
        this->registerPParameter(SpinAxisVariation, "SpinAxisVariation");
        this->registerPParameter(StartAngleType, "StartAngleType");
        this->registerPParameter(KeepAlignedToMotion, "SpinKeepAlignedToMotion");
        this->registerPParameter(ViewRotation, "ViewRotMatrix");
        this->registerPParameter(SpinPivotPoint, "SpinPivotPoint");
        this->registerPParameter(SpinScaleOverLife, "SpinScaleOverLife");
        this->registerPParameter(SpinScale, "SpinScale");
        this->registerPParameter(SpinAxisInLocalSpace, "SpinAxisInLocalSpace");
        this->registerPParameter(AlignUpToVelocity, "AlignUpToVelocity");
        this->registerPParameter(KeepAlignUpToVelocity, "KeepAlignUpToVelocity");
        this->registerPParameter(UpVector, "UpVector");
        this->registerPParameter(SpinScaleTrack, "SpinScaleTrack");
    }
    bool isSpinAxisInLocalSpace() const override { return SpinAxisInLocalSpace > 0; }
    bool isAlignUp() const override { return AlignUpToVelocity > 0; }
    bool isKeepAlignUp() const override { return KeepAlignUpToVelocity > 0; }
    // Always points at the member, never null.
    const core::vector3d<float>* getUpVector() const override { return &UpVector; }

    // The signed angle between a vector as the camera sees it and the screen's up axis.
    float screenAngle(const core::vector3d<float>& w) const
    {
        const core::CMatrix4<float>& v = ViewRotation;
        // x and y are the vector's first two components after the upper 3x3 of ViewRotation; depth
        // is dropped.
        float x = w.X * v[0] + w.Y * v[4] + w.Z * v[8];
        float y = w.X * v[1] + w.Y * v[5] + w.Z * v[9];
        const float sq = x * x + y * y;
        // A vector seen end-on leaves x = y = 0, and acos(0) then returns π/2.
        if (sq != 0.f) {
            const float l = std::sqrt(sq);
            x /= l;
            y /= l;
        }
        // Screen up (0, 1) gives 0, right (1, 0) gives π/2, left gives -π/2, and down gives π. The
        // clamp absorbs rounding past ±1.
        const float s = std::acos(std::clamp(y, -1.f, 1.f));
        return x < 0.f ? -s : s;
    }

    void initPSpinModel() override {}
    void initPSpin(ParticleItt first, ParticleItt last) override
    {
        PSRandom& r = this->getPRand();
        const core::CMatrix4<float>* world = this->getWorldMatrixPtr();
        for (ParticleItt p = first; p != last; ++p) {
            p->BaseSpinSpeed =
                SpinSpeed + (SpinSpeedVariation != 0.f ? SpinSpeedVariation * (2.f * r.Randf() - 1.f) : 0.f);
            p->SpinSpeed = p->BaseSpinSpeed * SpinScale;
            // The pivot uses Size and BaseSize as they stand at this point; applyPSpin recomputes
            // it on every update.
            p->Pivot = pivotOf(*p);
            const float q = SpinPhaseVariation != 0.f ? SpinPhaseVariation * (2.f * r.Randf() - 1.f) : 0.f;
            // Degrees become radians: a phase of 90 gives π/2.
            const float phase = (SpinPhase + q) / 180.f * PS_PI;
            // Type 2 follows the velocity's screen angle plus the phase. Type 0 is a random angle
            // in [0, 2π), and type 1 is the phase alone. Any other type leaves SpinAngle and
            // StartAngle untouched.
            if (StartAngleType == 2) {
                p->SpinAngle = screenAngle(p->Velocity) + phase;
                p->StartAngle = phase;
            } else if (StartAngleType == 0 || StartAngleType == 1) {
                p->SpinAngle = StartAngleType == 0 ? 2.f * r.Randf() * PS_PI : phase;
                // Stores the angle as an offset from the velocity's screen angle so that
                // applyPSpin can keep it.
                if (KeepAlignedToMotion > 0) p->StartAngle = p->SpinAngle - screenAngle(p->Velocity);
            }
            const float u1 = r.Randf(), u2 = r.Randf(), u3 = r.Randf();
            p->SpinAxis = normalizedOrZero({symmetricVariation(SpinAxis.X, SpinAxisVariation.X, u1),
                                            symmetricVariation(SpinAxis.Y, SpinAxisVariation.Y, u2),
                                            symmetricVariation(SpinAxis.Z, SpinAxisVariation.Z, u3)});
            // The axis is turned into world space only when the flag is set and a world matrix
            // exists; it is not normalised again.
            if (SpinAxisInLocalSpace != 0 && world) p->SpinAxis = rotate3x3(*world, p->SpinAxis);
        }
    }
    void applyPSpin(ParticleItt first, ParticleItt last) override
    {
        const float dt = this->DeltaTime;
        const bool curve = SpinScaleOverLife > 0 && SpinScaleTrack;
        collada::SKeySearchCache cache;
        for (ParticleItt p = first; p != last; ++p) {
            p->Pivot = pivotOf(*p);
            // Aligned particles ignore spin speed: their angle is rebuilt from the velocity, and
            // the speed update is skipped.
            if (KeepAlignedToMotion > 0) {
                p->SpinAngle = p->StartAngle + screenAngle(p->Velocity);
                continue;
            }
            float k = SpinScale;
            if (curve) {
                k = 0.f;
                readOverLife(SpinScaleTrack, this->AnimationDatabase, cache, p->Age, p->Life, &k, 4);
            }
            p->SpinSpeed = p->BaseSpinSpeed * k;
            // Degrees per second become radians per update; 180 with dt 0.5 adds π/2. The angle is
            // never wrapped.
            if (p->SpinSpeed != 0.f) p->SpinAngle += (p->SpinSpeed / 180.f * PS_PI) * dt;
        }
    }

    float SpinSpeed = 0.f;
    float SpinSpeedVariation = 0.f;
    float SpinPhase = 0.f;
    float SpinPhaseVariation = 0.f;
    core::vector3d<float> SpinAxis;
    core::vector3d<float> SpinAxisVariation;
    int StartAngleType = 0;
    int KeepAlignedToMotion = 0;
    core::CMatrix4<float> ViewRotation;
    core::vector3d<float> SpinPivotPoint;
    int SpinScaleOverLife = 0;
    float SpinScale = 0.f;
    int SpinAxisInLocalSpace = 0;
    int AlignUpToVelocity = 0;
    int KeepAlignUpToVelocity = 0;
    core::vector3d<float> UpVector;
    PTrack SpinScaleTrack = nullptr;

private:
    // The pivot scaled by size / base size; a zero base size gives 0 on that axis.
    core::vector3d<float> pivotOf(const P& p) const
    {
        // A zero base size would divide by zero, so that axis gets 0.
        auto axis = [](float pivot, float size, float base) { return base != 0.f ? pivot * (size / base) : 0.f; };
        return {axis(SpinPivotPoint.X, p.Size.X, p.BaseSize.X), axis(SpinPivotPoint.Y, p.Size.Y, p.BaseSize.Y),
                axis(SpinPivotPoint.Z, p.Size.Z, p.BaseSize.Z)};
    }
};

template <class P>
class PNPSLifeModel : public virtual IParticleContext<P> {
public:
    using typename IParticleContext<P>::ParticleItt;

    PNPSLifeModel()
    {
        this->registerPParameter(Life, "Life");
        this->registerPParameter(LifeVariation, "LifeVariation");
    }
    void initPLifeModel() override {}
    void initPLife(ParticleItt first, ParticleItt last) override
    {
        PSRandom& r = this->getPRand();
        for (ParticleItt p = first; p != last; ++p) {
            p->Age = 0.f;
            // The spread is half-width around Life: Life 2 with variation 1 gives 1.5 to 2.5. A
            // life of 0 or less dies on the first update.
            p->Life = Life + LifeVariation * (r.Randf() - 0.5f);
        }
    }
    // Ages every particle and removes the dead in one stable pass.
    void applyPLife(ParticleItt first, ParticleItt last) override
    {
        const float dt = this->DeltaTime;
        ParticleItt out = first;
        for (ParticleItt p = first; p != last; ++p) {
            p->Age += dt;
            // A particle dies once its age reaches its life, or when its age is negative.
            if (!(p->Age >= p->Life || p->Age < 0.f)) {
                // Live particles are copied down over dead ones, keeping their order, which also
                // keeps the farthest-first sort.
                if (out != p) *out = *p;
                ++out;
            }
        }
        // Erases only the vacated block; first and last must be iterators into Particles.
        this->Particles.erase(out, last);
    }

    float Life = 0.f;
    float LifeVariation = 0.f;
};

}  // namespace pravik::ps
