#pragma once

// The whole run time in one include.
#include "src/Platform/Rtl/Component.h"
#include "src/Platform/Rtl/Currency.h"
#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Rtl/Dialogs.h"
#include "src/Platform/Rtl/Encoding.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/FileIO.h"
#include "src/Platform/Rtl/FormatSettings.h"
#include "src/Platform/Rtl/Object.h"
#include "src/Platform/Rtl/RtlMath.h"
#include "src/Platform/Rtl/Set.h"
#include "src/Platform/Rtl/StringList.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Rtl/Variant.h"
