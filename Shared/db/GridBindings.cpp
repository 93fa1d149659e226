#include "src/Db/kxDBTables.h"
#include "src/Platform/Vcl/DBGrids.h"

// The data-aware grids take the field-to-editor bindings (ControlType lines) that the program's
// tables and queries carry, so a grid over such a dataset shows its check boxes and drop-downs
// without repeating them.
namespace {

const bool GridBindingsInstalled = [] {
    DataSetControlTypes = [](TDataSet* dataSet) -> const TStringList* {
        auto* props = dynamic_cast<TkxDataSetProperties*>(dataSet);
        return props && props->ControlType().Count() > 0 ? &props->ControlType() : nullptr;
    };
    return true;
}();

} // namespace
