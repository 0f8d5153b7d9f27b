#pragma once

namespace dsp
{
/** One-pole smoother over N values. The first step after priming is cleared
    jumps straight to the targets, so a freshly prepared engine starts without
    a glide. */
template<int N>
class Smoother
{
public:
    float v[N] {};
    bool primed = false;

    void step (const float* targets, float coeff)
    {
        if (!primed)
        {
            for (int i = 0; i < N; ++i)
                v[i] = targets[i];
            primed = true;
            return;
        }

        for (int i = 0; i < N; ++i)
            v[i] = (targets[i] - v[i]) * coeff + v[i];
    }
};
} // namespace dsp
