#pragma once

#include <QString>

// Whether the current user is an administrator. The rights of the user are worked out after every
// switch of dataset; until then the user is not one.
bool IsAdminUser();
// What working out the user's rights decided.
void SetUserIsAdmin(bool admin);
// The name of this computer as the network knows it; empty when it cannot be told.
QString GetServerName();
