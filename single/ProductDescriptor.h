#pragma once

#include "core/EngineBase.h"
#include "core/ParamDef.h"
#include "panel/PanelStyle.h"
#include "panel/generated/Layout.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>
#include <vector>

/** What hosts and users call one deliverable. The name and the code are the
    build's: CMake declares them once per deliverable, names the bundles after
    them and hands them to the compile of the source that defines the
    deliverable's identity (as MARVANE_PLUGIN_NAME and MARVANE_PLUGIN_CODE), so
    the code and the bundles cannot disagree. */
struct PluginIdentity
{
    const char* name;     ///< "Tamsel FX": the bundles' and the hosts' name, mixed case
    const char* code;     ///< "Tmsl": the four-character plug-in (subtype) code
    const char* subtitle; ///< the line under the title where a header shows one, or null

    /** The name in capitals ("TAMSEL FX"): the processor's name and the title
        on the panels. */
    juce::String title() const;
};

/** One effect, whole: everything that makes Tamsel, Vorsk or Gurrow itself,
    read by the generic single-effect processor and editor, the chain and the
    panel, none of which asks an effect's name. One constant per effect, in
    single/<Effect>Product.cpp; a deliverable links only the descriptors it
    names, and with each its engine and layout.

    The engine type itself is not here: SingleProcessor<E> holds E by value
    (and checks that E's tables are the descriptor's), the chain makes its
    engines through makeEngine. */
struct ProductDescriptor
{
    PluginIdentity plugin;

    /** "Tamsel": the chain's parameter names start with it and a blank, and
        the stage orders are named with it. */
    const char* stageName;

    /** "t_": the chain's id prefix for this effect's parameters. */
    const char* chainPrefix;

    /** The engine's 28 parameter definitions and its factory presets. */
    const std::vector<ParamDef>& (*paramDefs)();
    const std::vector<FactoryPreset>& (*presets)();

    /** A new engine of this effect, unprepared and unbound. */
    std::unique_ptr<EngineBase> (*makeEngine)();

    /** The panel: where everything sits and the colours, then what it paints
        differently. */
    const Gen::ProductLayout& layout;
    PanelStyle panelStyle;

    /** The colour of this effect's tab in the chain's header (0xAARRGGBB). */
    uint32_t stageColour;

    /** "tamsel": the layout's id, which also keys the help texts. */
    const char* id() const noexcept { return layout.id; }

    /** makeEngine for an engine class E. */
    template<class E>
    static std::unique_ptr<EngineBase> engineOf()
    {
        return std::make_unique<E>();
    }
};
