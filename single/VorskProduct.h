#pragma once

#include "single/ProductDescriptor.h"

/** The Vorsk effect: engine, tables, layout, painting and names. */
extern const ProductDescriptor vorskProduct;
