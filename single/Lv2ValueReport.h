#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** An LV2 host learns a plug-in's parameter values only from what the
    plug-in reports: JUCE's LV2 client sends a patch:Set with the next run
    for each parameter it has been told of, and the host otherwise starts
    from the defaults the bundle names. A new instance, which holds its
    first program rather than the defaults, and a restore, which tells only
    of the values that changed, would leave the host showing other values
    than the plug-in holds. So under that client the processor tells of
    every value, changed or not, when it is prepared and after a restore.
    Under any other client this does nothing. Not on the audio thread. */
void reportValuesToLv2Host (juce::AudioProcessor& processor);
