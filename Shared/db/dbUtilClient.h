#pragma once

#include <QString>

// Details of the current client's registry row (0 the ID, 1 name, 2 kind, 3 e-mail, 4 and 5 the
// address lines, 6 state, 7 postcode, 8 phone, 9 fax, 10 mobile, 11 and 12 the contact's names,
// 13 customer number); any other number gives an empty text. A missing row raises EClientNotFound.
QString GetClientBudgetField(int detail);
QString GetClientDetail(int ignored, int detail);
QString GetClientDetail(int detail);
// The name of the main dataset (ID 1); empty when there is none or anything fails.
QString GetClientName();
// GetClientName without the characters that cannot stand in a file name.
QString GetClientFileName();
// The main window's caption: the client's name, with full the version and the program's modes.
QString GetMainFormCaption(bool full, bool escapeAmpersands);
// Stamps the program's version and edition flags into the current dataset's configuration.
void WriteProgramFeaturesToPrivateConfig();
