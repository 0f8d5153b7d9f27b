#pragma once

#include "platform/UnitAbi.h"

#include <juce_core/juce_core.h>

#include <optional>

/** One `<Name>.component` bundle as its Info.plist describes it:

        <Name>.component/Contents/Info.plist
        <Name>.component/Contents/<platform>/<CFBundleExecutable><suffix>

    and the component it declares (the first entry of "AudioComponents"). */
struct ComponentBundle
{
    juce::File folder;        ///< the .component folder
    juce::File library;       ///< the shared library inside it
    juce::String name;        ///< product name ("Tamsel FX")
    juce::String fullName;    ///< "Maker: Product" as declared
    juce::String factoryName; ///< exported factory the bundle names
    juce::String versionText; ///< "1.0.0"
    MvComponentDescription description {};

    /** Reads a bundle folder; nothing, with `error` set, when it is no usable
        component bundle. Loads nothing. */
    static std::optional<ComponentBundle> read (const juce::File& folder, juce::String& error);

    /** Every readable bundle directly inside `directory`, sorted by name.
        A folder named like a bundle that is none is left out, and when
        `skipped` is given, one line for it goes there ("<folder>: <why>"). */
    static std::vector<ComponentBundle> findIn (const juce::File& directory, juce::StringArray* skipped = nullptr);

    /** Loads the library (once per process) and asks the named factory for
        its component; null with `error` set on any failure. */
    const MvUnitInterface* load (juce::String& error) const;

    /** "aufx" from a four-character code. */
    static juce::String codeText (uint32_t code);
};
