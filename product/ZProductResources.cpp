/*
 * Hands the embedded resource block, by pointer and size, to the shared-resource registry.
 */
#include "product/ZProductResources.h"

#include "library/io/module/ZSharedResources.h"

void ZProductResources::Register() { ZSharedResources::RegisterEmbeddedResources(kBlock, kBlockSize); }
