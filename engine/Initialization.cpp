/*
 * Keeps a process-wide list of start-up steps and a counter. The first init runs each step with
 * true in registration order, and the exit that brings the count back to zero runs them with false
 * in reverse.
 */
#include "engine/Initialization.h"

namespace pravik {

std::int32_t InitializationCount = 0;

std::vector<InitStep>& getInitializationSteps()
{
    // A function-local static, so steps registered during static initialization still find the
    // vector built.
    static std::vector<InitStep> steps;
    return steps;
}

std::size_t registerInitStep(InitStep step)
{
    auto& steps = getInitializationSteps();
    steps.push_back(step);
    return steps.size();
}

bool init()
{
    if (InitializationCount == 0)
        for (InitStep step : getInitializationSteps()) step(true);
    return ++InitializationCount == 1;
}

bool exit()
{
    // An exit without a matching init would otherwise shut down what never started.
    if (InitializationCount <= 0) return false;
    if (InitializationCount == 1) {
        const auto& steps = getInitializationSteps();
        for (auto it = steps.rbegin(); it != steps.rend(); ++it) (*it)(false);
    }
    return --InitializationCount == 0;
}

}  // namespace pravik
