#pragma once

#include "single/ProductDescriptor.h"

/** The Gurrow effect: engine, tables, layout, painting and names. */
extern const ProductDescriptor gurrowProduct;
