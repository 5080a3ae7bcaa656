#pragma once
// Which elements of a human pose an operation or a layer touches: 59 bits, all of word0 and the
// low 27 bits of word1.

#include <cstdint>

namespace rezizuv
{
struct HumanPoseMask
{
    uint32_t word0 = 0;
    uint32_t word1 = 0;

    static const char* GetTypeString() { return "HumanPoseMask"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(word0, "word0");
        transfer.Transfer(word1, "word1");
    }
};
} // namespace rezizuv
