// The error codes the toolbox raises. They are part of the C interface, so
// they are defined once, in its public header; inner code takes them from
// here, the one inner include of that header.
#pragma once

#include "toolbox/api/pelmux.h"
