/*
 * Defines the virtual destructor through which derived splitters are destroyed.
 */
#include "plugin/multiband/ZMultibandSplitter.h"

ZMultibandSplitter::~ZMultibandSplitter() = default;
