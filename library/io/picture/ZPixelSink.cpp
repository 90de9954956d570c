#include "library/io/picture/ZPixelSink.h"

ZPixelSink::~ZPixelSink() = default;

void ZPixelSink::Finish() {}
