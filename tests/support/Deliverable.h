#pragma once

#include "core/GurrowEngine.h"
#include "core/TamselEngine.h"
#include "core/VorskEngine.h"
#include "panel/generated/GurrowLayout.h"
#include "panel/generated/TamselLayout.h"
#include "panel/generated/VorskLayout.h"
#include "single/GurrowProduct.h"
#include "single/TamselProduct.h"
#include "single/VorskProduct.h"

/** What each single-effect deliverable pairs with its engine: the descriptor
    its factory passes, and what that should show: its layout, its title and
    its number of programs. */
template<class E>
struct Deliverable;

template<>
struct Deliverable<TamselEngine>
{
    static const ProductDescriptor& product() { return tamselProduct; }
    static const Gen::ProductLayout& layout() { return Gen::tamselLayout; }
    static constexpr const char* title = "TAMSEL FX";
    static constexpr int programs = 10;
};

template<>
struct Deliverable<VorskEngine>
{
    static const ProductDescriptor& product() { return vorskProduct; }
    static const Gen::ProductLayout& layout() { return Gen::vorskLayout; }
    static constexpr const char* title = "VORSK FX";
    static constexpr int programs = 8;
};

template<>
struct Deliverable<GurrowEngine>
{
    static const ProductDescriptor& product() { return gurrowProduct; }
    static const Gen::ProductLayout& layout() { return Gen::gurrowLayout; }
    static constexpr const char* title = "GURROW FX";
    static constexpr int programs = 9;
};
