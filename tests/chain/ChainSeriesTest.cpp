/*
 * Checks that the chain at a given program gives exactly the same samples as the three
 * single-effect processors run one after another. Singles puts each single processor at the
 * program's preset for its stage and bypasses the stages the program turns off. It then lines the
 * processors up in the program's order row. The test feeds eight blocks at varying gain to both
 * and compares every sample exactly.
 */
#include "chain/ChainFixture.h"
#include "single/GurrowProduct.h"
#include "single/SingleProcessor.h"
#include "single/TamselProduct.h"
#include "single/VorskProduct.h"

namespace
{
using ChainSeriesTest = ChainFixture;

/** The three single-effect processors, each at the program's preset for its
    effect and bypassed where the program turns the stage off. */
struct Singles
{
    explicit Singles (const ChainPreset& program)
    {
        juce::AudioProcessor* all[numStages] { &tamsel, &vorsk, &gurrow };
        for (int s = 0; s < numStages; ++s)
        {
            all[s]->setCurrentProgram (program.stagePreset[s]);
            all[s]->prepareToPlay (ChainFixture::rate, ChainFixture::blockSize);
            // A stage the program turns off is matched by setting that single processor's bypass
            // parameter to 1.
            if (!program.stageOn[s])
                for (auto* param : all[s]->getParameters())
                    if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (param))
                        if (ranged->getParameterID() == "bypass")
                            ranged->setValueNotifyingHost (1.0f);
        }
        for (int k = 0; k < numStages; ++k)
            inOrder[k] = all[orders[program.orderIndex][k]];
    }

    void process (juce::AudioBuffer<float>& buffer)
    {
        juce::MidiBuffer midi;
        for (auto* p : inOrder)
            p->processBlock (buffer, midi);
    }

    SingleProcessor<TamselEngine> tamsel { tamselProduct };
    SingleProcessor<VorskEngine> vorsk { vorskProduct };
    SingleProcessor<GurrowEngine> gurrow { gurrowProduct };
    juce::AudioProcessor* inOrder[numStages] {};
};

TEST_F (ChainSeriesTest, ProgramSoundsLikeTheSingleEffectsInSeries)
{
    for (const int program : { 0, 2, 4 })
    {
        SCOPED_TRACE (program);
        ChainProcessor p;
        p.setCurrentProgram (program);
        p.prepareToPlay (rate, blockSize);
        Singles singles (chainPresets[program]);

        for (int blockIndex = 0; blockIndex < 8; ++blockIndex)
        {
            auto b = ProcessorCases::block (2, blockSize);
            // Gain cycles through 1.0, 1.25 and 1.5, so the state carried between blocks meets
            // changing input.
            b.applyGain (1.0f + 0.25f * static_cast<float> (blockIndex % 3));
            auto expected = b;
            singles.process (expected);
            juce::MidiBuffer midi;
            p.processBlock (b, midi);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    ASSERT_EQ (b.getSample (ch, i), expected.getSample (ch, i))
                        << "block " << blockIndex << " channel " << ch << " sample " << i;
        }
    }
}
} // namespace
