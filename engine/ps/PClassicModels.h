/*
 * Supplies the classic system's models as mixins that derive virtually from IParticleContext, so
 * one concrete system combines them over a single particle array, clock and parameter table.
 * IParticleSystem calls each init...Model hook on reset, each initP... hook on the newborn range,
 * and each applyP... hook on all survivors every frame. The init hooks draw from the shared
 * PSRandom in the frame's order (life, colour, size, then motion and spin), so spin's
 * velocity-based axis sees the velocity set by motion. P must carry every member these models
 * touch, such as BaseSize, Velocity, SpinAxis and TextureMatrix.
 */
#pragma once
// The models particular to the classic system (SParticle): births at a rate under a maximum,
// size with growth and fade times, colour and texture matrix from the material's tracks,
// direction and speed with relative variations, spin about an axis, and life. Every parameter
// is registered by name at construction. A draw is one PSRandom step; the number and order of
// draws per particle is part of the behaviour.

#include "engine/ps/IParticleContext.h"
#include "engine/ps/PModelSupport.h"

#include <algorithm>

namespace pravik::ps {

// B + B V (u - 0.5)
inline float relativeVariation(float base, float variation, float u) { return base + base * variation * (u - 0.5f); }

// Decides how many particles are born each frame from BirthRate (per second of DeltaTime) and caps
// the array at MaxParticles and PARTICLE_LIMIT.
template <class P>
class PGenerationModel : public virtual IParticleContext<P> {
public:
    using typename IParticleContext<P>::ParticleItt;

    PGenerationModel()
    {
        this->registerPParameter(BirthRate, "BirthRate");
        this->registerPParameter(MaxParticles, "MaxParticles");
    }

    // Swapping with an empty array releases the old capacity, which clear() would keep; the
    // reserve lets births up to the cap append without reallocating.
    void initGenerationModel() override
    {
        BirthAccumulator = 0.f;
        typename IParticleContext<P>::ParticleArray().swap(this->Particles);
        if (MaxParticles > 0) this->Particles.reserve(std::min<std::size_t>(std::size_t(MaxParticles), PARTICLE_LIMIT));
    }

    // A maximum lowered below the live count drops the surplus first, so the newborn always
    // start at the end.
    ParticleItt generateParticles() override
    {
        auto& particles = this->Particles;
        // A MaxParticles of zero or below means only PARTICLE_LIMIT applies.
        const std::size_t limit =
            MaxParticles > 0 ? std::min<std::size_t>(std::size_t(MaxParticles), PARTICLE_LIMIT) : PARTICLE_LIMIT;
        if (particles.size() > limit) particles.resize(limit);
        const std::size_t c = particles.size();
        const float d = this->DeltaTime;
        LastDeltaTime = d;
        // Fractional births carry over: with rate 30 and dt 0.05, a = 1.5 gives k = truncInt(1.5)
        // and the rest stays in BirthAccumulator for the next frame.
        const float a = BirthAccumulator + d * BirthRate;
        const int k = truncInt(a);
        // A NaN (a != a) or huge sum resets the carry to 0, so one bad rate or delta does not
        // poison later frames.
        BirthAccumulator = (a == a && std::abs(a) < 1e9f) ? a - float(k) : 0.f;
        if (k <= 0) return particles.end();
        // At the cap no particle is added; begin() + c then equals end(), an empty newborn range.
        const std::size_t target = std::min(c + std::size_t(k), limit);
        particles.resize(target, P());
        return particles.begin() + std::ptrdiff_t(c);
    }

    float BirthRate = 1.f;
    int MaxParticles = 1;
    // Delta of the last generateParticles call.
    float LastDeltaTime = 0.f;
    float BirthAccumulator = 0.f;
};

template <class P>
class PSizeModel : public virtual IParticleContext<P> {
public:
    using typename IParticleContext<P>::ParticleItt;

    PSizeModel()
    {
        this->registerPParameter(TargetSize, "TargetSize");
        this->registerPParameter(SizeVariation, "SizeVariation");
        this->registerPParameter(GrowthTime, "SizeGrowthTime");
        this->registerPParameter(FadeTime, "SizeFadeTime");
    }
    void initPSizeModel() override {}
    // Always one draw per particle. With TargetSize 2, SizeVariation 0.5 and u 0.9, BaseSize = 2 +
    // 2*0.5*0.4 = 2.4; a positive growth time starts the particle at size 0.
    void initPSize(ParticleItt first, ParticleItt last) override
    {
        PSRandom& r = this->getPRand();
        for (ParticleItt p = first; p != last; ++p) {
            p->BaseSize = relativeVariation(TargetSize, SizeVariation, r.Randf());
            p->Size = GrowthTime > 0.f ? 0.f : p->BaseSize;
        }
    }
    // The fade test runs after the growth test, so fade wins where both apply. With Life 2, Age
    // 1.8 and FadeTime 0.5, the 0.2 s left give Size = 0.4 * BaseSize.
    void applyPSize(ParticleItt first, ParticleItt last) override
    {
        for (ParticleItt p = first; p != last; ++p) {
            p->Size = p->BaseSize;
            if (GrowthTime > 0.f && p->Age < GrowthTime) p->Size = p->BaseSize * p->Age / GrowthTime;
            if (FadeTime > 0.f && (p->Life - p->Age) < FadeTime) p->Size = p->BaseSize * (p->Life - p->Age) / FadeTime;
        }
    }

    float TargetSize = 1.f;
    float SizeVariation = 0.f;
    float GrowthTime = 0.f;
    float FadeTime = 0.f;
};

template <class P>
class PColorModel : public virtual IParticleContext<P> {
public:
    using typename IParticleContext<P>::ParticleItt;

    PColorModel()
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
    }
    void initPColorModel() override {}
    // Only the diffuse track counts; a texture track alone answers false.
    bool hasColorAnimationTrack() override { return DiffuseColorTrack != nullptr; }
    // No draw is made without a track. Each draw happens only when base times variation is
    // nonzero, so a zero base or a zero variation consumes no random number; that is 0 to 2 draws
    // per particle.
    void initPColor(ParticleItt first, ParticleItt last) override
    {
        if (!TextureTransformTrack && !DiffuseColorTrack) return;
        PSRandom& r = this->getPRand();
        for (ParticleItt p = first; p != last; ++p) {
            p->AnimOffset = AnimOffset * AnimOffsetVariation != 0.f
                                ? relativeVariation(AnimOffset, AnimOffsetVariation, r.Randf())
                                : AnimOffset;
            p->AnimLength = AnimLength * AnimLengthVariation != 0.f
                                ? relativeVariation(AnimLength, AnimLengthVariation, r.Randf())
                                : AnimLength;
        }
    }
    // Maps age to track time in milliseconds. Mapping type 1 stretches life over AnimLength times
    // the multiplier: offset 0, Age 1, Life 4, length 2 and multiplier 1 give 0.5 s, so t = 500.
    void applyPColor(ParticleItt first, ParticleItt last) override
    {
        if (!TextureTransformTrack && !DiffuseColorTrack) return;
        // The cache and the transform hint carry over from one particle to the next within one
        // call, while the diffuse hint is derived from t afresh for each particle.
        collada::SKeySearchCache cache;
        int transformHint = 0;
        for (ParticleItt p = first; p != last; ++p) {
            const float seconds = KeyMappingType == 1
                                      ? p->AnimOffset + p->Age * p->AnimLength / p->Life * AnimScaleMultiplier
                                      : p->AnimOffset + p->Age;
            const int t = truncInt(seconds * 1000.f);
            if (TextureTransformTrack) {
                float v[5] = {0.f, 0.f, 0.f, 1.f, 1.f};
                // v holds the defaults passed in (20 bytes for 5 floats), and the texture matrix
                // is rebuilt only when readTrack answers true.
                if (readTrack(TextureTransformTrack, this->AnimationDatabase, cache, t, transformHint, false, v, 20))
                    textureMatrix(v, p->TextureMatrix);
            }
            if (DiffuseColorTrack) {
                int hint = truncInt(float(t) / 33.333332f);
                readTrack(DiffuseColorTrack, this->AnimationDatabase, cache, t, hint, true, &p->Color, 4, true);
            }
        }
    }

    PTrack TextureTransformTrack = nullptr;
    PTrack DiffuseColorTrack = nullptr;
    int KeyMappingType = 0;
    float AnimOffset = 0.f;
    float AnimOffsetVariation = 0.f;
    float AnimLength = 0.f;
    float AnimLengthVariation = 0.f;
    float AnimScaleMultiplier = 0.f;
    float AnimScaleMultiplierVariation = 0.f;
};

template <class P>
class PMotionModel : public virtual IParticleContext<P> {
public:
    using typename IParticleContext<P>::ParticleItt;

    PMotionModel()
    {
        this->registerPParameter(Direction, "Direction");
        this->registerPParameter(DirectionVariation, "DirectionVariation");
        this->registerPParameter(Speed, "Speed");
        this->registerPParameter(SpeedVariation, "SpeedVariation");
    }
    void initPMotionModel() override {}
    // The world matrix is copied once per call; without one a default-constructed matrix is used.
    void initPMotion(ParticleItt first, ParticleItt last) override
    {
        PSRandom& r = this->getPRand();
        const core::CMatrix4<float>* w = this->getWorldMatrixPtr();
        const core::CMatrix4<float> world = w ? *w : core::CMatrix4<float>();
        for (ParticleItt p = first; p != last; ++p) {
            // The speed draw comes before any direction draw. With Speed 10, variation 0.2 and u
            // 0.75, s = 10*0.2*0.25 = 0.5, giving a speed of 10.5.
            const float s = Speed * SpeedVariation != 0.f ? Speed * SpeedVariation * (r.Randf() - 0.5f) : 0.f;
            core::vector3d<float> d;
            // A zero Direction gives a random direction from three draws, which is not turned by
            // the world matrix.
            if (Direction == core::vector3d<float>(0.f, 0.f, 0.f)) {
                const float u1 = r.Randf(), u2 = r.Randf(), u3 = r.Randf();
                d = normalizedOrZero({u1 - 0.5f, u2 - 0.5f, u3 - 0.5f});
            } else {
                d = Direction;
                if (DirectionVariation > 0.f) {
                    // With a variation of 0.5, a = 90, so each of the three angles given to
                    // turnRandomly lies between -45 and 45.
                    const float a = 180.f * DirectionVariation;
                    const float u1 = r.Randf(), u2 = r.Randf(), u3 = r.Randf();
                    d = turnRandomly(d, -a / 2 + a * u1, -a / 2 + a * u2, -a / 2 + a * u3);
                }
                // Only the fixed direction goes through the world matrix's rotation part, then it
                // is normalised.
                d = normalizedOrZero(rotate3x3(world, d));
            }
            p->Velocity = d * (Speed + s);
        }
    }
    // Explicit step: position advances by the velocity times this frame's delta.
    void applyPMotion(ParticleItt first, ParticleItt last) override
    {
        const float dt = this->DeltaTime;
        for (ParticleItt p = first; p != last; ++p) p->Position += p->Velocity * dt;
    }

    core::vector3d<float> Direction;
    float DirectionVariation = 0.f;
    float Speed = 0.f;
    float SpeedVariation = 0.f;
};

template <class P>
class PSpinModel : public virtual IParticleContext<P> {
public:
    using typename IParticleContext<P>::ParticleItt;

    PSpinModel()
    {
        this->registerPParameter(SpinTime, "SpinTime");
        this->registerPParameter(SpinTimeVariation, "SpinVariation");
        this->registerPParameter(SpinPhase, "SpinPhase");
        this->registerPParameter(SpinPhaseVariation, "SpinPhaseVariation");
        this->registerPParameter(SpinAxis, "SpinAxis");
        this->registerPParameter(SpinAxisVariation, "SpinAxisVariation");
        this->registerPParameter(SpinAxisType, "SpinAxisType");
    }
    void initPSpinModel() override {}
    // Time and phase each draw only when base times variation is nonzero. Axis type 0 takes three
    // draws for a random axis, type 2 starts from the velocity that initPMotion already set, and
    // any other type uses SpinAxis; a turn costs three more draws only when SpinAxisVariation is
    // positive.
    void initPSpin(ParticleItt first, ParticleItt last) override
    {
        PSRandom& r = this->getPRand();
        for (ParticleItt p = first; p != last; ++p) {
            p->SpinTime = SpinTime * SpinTimeVariation != 0.f
                              ? relativeVariation(SpinTime, SpinTimeVariation, r.Randf())
                              : SpinTime;
            p->SpinAngle = SpinPhase * SpinPhaseVariation != 0.f
                               ? relativeVariation(SpinPhase, SpinPhaseVariation, r.Randf())
                               : SpinPhase;
            if (SpinAxisType == 0) {
                const float u1 = r.Randf(), u2 = r.Randf(), u3 = r.Randf();
                p->SpinAxis = normalizedOrZero({u1 - 0.5f, u2 - 0.5f, u3 - 0.5f});
            } else {
                core::vector3d<float> axis = SpinAxisType == 2 ? p->Velocity : SpinAxis;
                if (SpinAxisVariation > 0.f) {
                    const float a = 180.f * SpinAxisVariation;
                    const float u1 = r.Randf(), u2 = r.Randf(), u3 = r.Randf();
                    axis = turnRandomly(axis, -a / 2 + a * u1, -a / 2 + a * u2, -a / 2 + a * u3);
                }
                p->SpinAxis = normalizedOrZero(axis);
            }
        }
    }
    // The angle grows one full turn per SpinTime seconds: SpinTime 2 and dt 0.5 add a quarter
    // turn, and SpinTime 0 leaves the particle unspun.
    void applyPSpin(ParticleItt first, ParticleItt last) override
    {
        const float dt = this->DeltaTime;
        for (ParticleItt p = first; p != last; ++p)
            if (p->SpinTime != 0.f) p->SpinAngle += (6.2831855f / p->SpinTime) * dt;
    }

    float SpinTime = 0.f;
    float SpinTimeVariation = 0.f;
    float SpinPhase = 0.f;
    float SpinPhaseVariation = 0.f;
    core::vector3d<float> SpinAxis;
    float SpinAxisVariation = 0.f;
    // Axis source: 0 random, 2 the particle's velocity, and any other value the fixed SpinAxis.
    int SpinAxisType = 0;
};

template <class P>
class PLifeModel : public virtual IParticleContext<P> {
public:
    using typename IParticleContext<P>::ParticleItt;

    PLifeModel()
    {
        this->registerPParameter(Life, "Life");
        this->registerPParameter(LifeVariation, "LifeVariation");
    }
    void initPLifeModel() override {}
    // Always one draw per particle, and the variation is absolute: Life 3, LifeVariation 1 and u
    // 0.2 give 2.7 s. A life of zero or less is already dead at age 0 and is removed in the frame
    // of its birth.
    void initPLife(ParticleItt first, ParticleItt last) override
    {
        PSRandom& r = this->getPRand();
        for (ParticleItt p = first; p != last; ++p) {
            p->Age = 0.f;
            p->Life = Life + LifeVariation * (r.Randf() - 0.5f);
        }
    }
    // Newborn particles are aged by the full delta in the frame they are born, because the frame
    // runs this step after their initialisation.
    void applyPLife(ParticleItt first, ParticleItt last) override
    {
        const float dt = this->DeltaTime;
        for (ParticleItt p = first; p != last; ++p) p->Age += dt;
    }

    float Life = 0.f;
    float LifeVariation = 0.f;
};

}  // namespace pravik::ps
