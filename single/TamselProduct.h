#pragma once

#include "single/ProductDescriptor.h"

/** The Tamsel effect: engine, tables, layout, painting and names. */
extern const ProductDescriptor tamselProduct;
