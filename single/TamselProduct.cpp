// What makes Tamsel itself. Its name and plug-in code are declared once, with its
// deliverable in single/CMakeLists.txt, which passes them in here.

#include "single/TamselProduct.h"

#include "core/TamselEngine.h"
#include "panel/generated/TamselLayout.h"

const ProductDescriptor tamselProduct {
    { MARVANE_PLUGIN_NAME, MARVANE_PLUGIN_CODE, nullptr },
    "Tamsel", // stage name
    "t_",     // chain prefix
    TamselEngine::paramDefs,
    TamselEngine::presets,
    ProductDescriptor::engineOf<TamselEngine>,
    Gen::tamselLayout,
    { false, false, 1.5f }, // plain trace screen; the engine level raised by half
    0xffd98b7a,             // stage tab
};
