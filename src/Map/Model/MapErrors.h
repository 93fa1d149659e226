#pragma once

#include "src/Platform/Rtl/Exceptions.h"

// The exceptions of the map model: each carries its message only.
TAV_DECLARE_EXCEPTION(EMapError, Exception)              // general
TAV_DECLARE_EXCEPTION(EMapLockError, Exception)          // layer locks
TAV_DECLARE_EXCEPTION(EMapOutOfBoundsError, Exception)   // a point outside a restricted map
TAV_DECLARE_EXCEPTION(EMapReadOnly, Exception)           // editing a view-only map
TAV_DECLARE_EXCEPTION(ERestrictedObjectType, Exception)  // an object type a layer refuses
TAV_DECLARE_EXCEPTION(EAdministratorOnlyError, Exception) // administrator functions
