#pragma once

// What a header the IDL compiler makes from an IDL that imports automation.idl includes for
// that import: our own declarations of the standard automation types and interfaces.
#include "../OleInterfaces.h"
