// The central system's suppliers taken into the contact list. Compiled on its own: the contact kinds'
// names are those of other areas' constants too.

#include "Setup/inv_Lists.h"

#include <QString>

namespace Exchange {

void ImportQNBSupplierContacts()
{
    ImportContacts(QStringLiteral("QV_Suppliers"), QStringLiteral("Supplier"), TContactTypes{ctVendor});
}

} // namespace Exchange
