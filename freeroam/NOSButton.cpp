/*
 * Registers the button component with an empty list of fields and methods.
 */
#include "freeroam/NOSButton.h"

KESTREL_REGISTER(NOSButton) {}
