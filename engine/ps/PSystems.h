#pragma once
// The four particle systems that exist: classic and new, each with billboard or generic
// (particle mesh) baking. The caller owns the result and deletes it.

#include "engine/ps/PClassicModels.h"
#include "engine/ps/PEmitterModel.h"
#include "engine/ps/PForcesModel.h"
#include "engine/ps/PNPSModels.h"
#include "engine/ps/PRenderDataBillboardModel.h"
#include "engine/ps/PSManager.h"

namespace pravik::ps {

template <class Bakers>
IParticleSystem<SParticle>* createClassicSystem()
{
    using P = SParticle;
    return PSManager::getInstance()
        .createParticleSystem<P, PGenerationModel<P>, PSizeModel<P>, PColorModel<P>, PEmitterModel<P>, PMotionModel<P>,
                              PForcesModel<P>, PSpinModel<P>, PLifeModel<P>, PRenderDataBillboardModel<P, Bakers>>();
}

template <class Bakers>
IParticleSystem<PNPSParticle>* createNewSystem()
{
    using P = PNPSParticle;
    return PSManager::getInstance()
        .createParticleSystem<P, PNPSGenerationModel<P>, PNPSSizeModel<P>, PNPSColorModel<P>, PEmitterModel<P>,
                              PNPSMotionModel<P>, PForcesModel<P>, PNPSSpinModel<P>, PNPSLifeModel<P>,
                              PRenderDataBillboardModel<P, Bakers>>();
}

}  // namespace pravik::ps
