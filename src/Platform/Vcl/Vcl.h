#pragma once

// The whole interface layer in one include.
#include "src/Platform/Vcl/ActnList.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/CheckLst.h"
#include "src/Platform/Vcl/Clipbrd.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/Controls.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/Dialogs.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Forms.h"
#include "src/Platform/Vcl/Graphics.h"
#include "src/Platform/Vcl/ImgList.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/Spin.h"
#include "src/Platform/Vcl/StdCtrls.h"
