#pragma once

#include <optional>

namespace juce
{
class AudioProcessorEditor;
}

/** The size the component client gives an editor when a host asks for one:
    the editor's own limits and fixed aspect ratio decide, as a host's window
    would when resized from its corner.

    The functions keep no state; limitsOf() on the message thread, the rest
    on any thread. */
struct EditorSize
{
    /** The largest width or height a host may ask for. */
    static constexpr int largest = 16384;

    int width = 0;
    int height = 0;

    bool operator== (const EditorSize& other) const { return width == other.width && height == other.height; }

    /** What an editor allows. */
    struct Limits
    {
        int width = 0; ///< the editor's size now
        int height = 0;
        bool constrained = false; ///< whether the editor has a constrainer and the limits below hold
        int minWidth = 0;
        int maxWidth = 0;
        int minHeight = 0;
        int maxHeight = 0;
        double fixedAspectRatio = 0.0; ///< width / height; 0 when the editor keeps none
    };

    static Limits limitsOf (juce::AudioProcessorEditor& editor);

    /** Whether a host may ask for width x height: neither negative nor above
        `largest`. Zero stands for "whatever fits": a zero width keeps the
        editor's width, a zero height follows the aspect ratio. */
    static bool isRequest (int width, int height);

    /** The size the editor takes for a request isRequest() accepts: the
        width limited to the editor's range, the height from the aspect
        ratio (the fixed one, else the editor's own shape) when the request
        leaves it open or the ratio is fixed, then limited, with the width
        following a limited height at a fixed ratio. Each side is at least 1
        and at most `largest` whatever the editor's limits say, so a host
        can always paint it. Nothing for any other request. */
    static std::optional<EditorSize> forRequest (int width, int height, const Limits& limits);
};
