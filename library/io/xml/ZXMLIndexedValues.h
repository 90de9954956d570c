// ZXMLIndexedValues.h
//
// Arrays stored as numbered keys: value i of an array lives under the key prefix + (first
// + i) in decimal, either as an attribute of the element or, in older or hand-written
// trees, as a child element of that name whose "value" attribute holds it.
//
//   StoreIndexedDoubles(context, steps, 8, "Item", 0, 1.0);   // "Item0" .. "Item7"
//
// Saving writes an attribute for each value away from the default (doubles by 1e-10 or
// more); loading takes a child of that name first (a missing "value" throws "Could not
// find required attribute (value)."), then the attribute, then the default. Allocates;
// the thread that runs the owner's Store.
#pragma once

#include <cstdint>

struct ZXMLStoreContext;

void StoreIndexedDoubles(const ZXMLStoreContext& context, double* values, int32_t count, const char* prefix,
                         int32_t first, double fallback);
void StoreIndexedInts(const ZXMLStoreContext& context, int32_t* values, int32_t count, const char* prefix,
                      int32_t first, int32_t fallback);
// Floats the old way: saving writes every value as a single-precision attribute; loading
// parses the child's "value" or the attribute as text (',' serves as the decimal point,
// no text gives 0) and rounds it to single precision.
void StoreIndexedFloats(const ZXMLStoreContext& context, float* values, int32_t count, const char* prefix,
                        int32_t first);
