/*
 * Registers a marker component that has no fields or behaviour of its own.
 */
#include "racing/race/setup/ZUVOObjectDepthPointFinder.h"

KESTREL_REGISTER(ZUVOObjectDepthPointFinder) {}
