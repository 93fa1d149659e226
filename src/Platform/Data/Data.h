#pragma once

// The whole dataset layer in one include.
#include "src/Platform/Rtl/Component.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Data/DataErrors.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Data/Engine.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Data/MemTable.h"
#include "src/Platform/Data/Params.h"
