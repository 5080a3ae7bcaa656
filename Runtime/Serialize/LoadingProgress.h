#pragma once
// Progress of a loading batch, reported into a float the caller watches (may be absent).

struct LoadingProgress
{
    float* output = nullptr;
    float scale = 1.0f;
    float total = 0.0f;
    float done = 0.0f;

    // done never passes total; a batch with nothing to do reports 1.
    void Step(float n)
    {
        done = done + n < total ? done + n : total;
        if (output != nullptr)
            *output = total == 0.0f ? 1.0f : done * scale / total;
    }
};
