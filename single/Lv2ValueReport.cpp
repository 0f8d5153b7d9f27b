/*
 * Re-sends each parameter's current value to its listeners, under LV2 only.
 */
#include "single/Lv2ValueReport.h"

void reportValuesToLv2Host (juce::AudioProcessor& processor)
{
    if (processor.wrapperType != juce::AudioProcessor::wrapperType_LV2)
        return;

    // Sent even when unchanged.
    for (auto* param : processor.getParameters())
        param->sendValueChangedMessageToListeners (param->getValue());
}
