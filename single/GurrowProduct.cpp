// What makes Gurrow itself. Its name and plug-in code are declared once, with its
// deliverable in single/CMakeLists.txt, which passes them in here.

#include "single/GurrowProduct.h"

#include "core/GurrowEngine.h"
#include "panel/generated/GurrowLayout.h"

const ProductDescriptor gurrowProduct {
    { MARVANE_PLUGIN_NAME, MARVANE_PLUGIN_CODE, nullptr },
    "Gurrow", // stage name
    "g_",     // chain prefix
    GurrowEngine::paramDefs,
    GurrowEngine::presets,
    ProductDescriptor::engineOf<GurrowEngine>,
    Gen::gurrowLayout,
    { false, true, 1.5f }, // turning spirals; the resonator level raised by half
    0xffd9893a,            // stage tab
};
