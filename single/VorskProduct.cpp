// What makes Vorsk itself. Its name and plug-in code are declared once, with its
// deliverable in single/CMakeLists.txt, which passes them in here.

#include "single/VorskProduct.h"

#include "core/VorskEngine.h"
#include "panel/generated/VorskLayout.h"

const ProductDescriptor vorskProduct {
    { MARVANE_PLUGIN_NAME, MARVANE_PLUGIN_CODE, nullptr },
    "Vorsk", // stage name
    "v_",    // chain prefix
    VorskEngine::paramDefs,
    VorskEngine::presets,
    ProductDescriptor::engineOf<VorskEngine>,
    Gen::vorskLayout,
    { true, false, 1.0f }, // modulation trace filled; the compressor gain as it is
    0xff7b3a5e,            // stage tab
};
