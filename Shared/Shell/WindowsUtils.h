#pragma once

#include <QString>

// Questions about the machine: its names, its network domain, whether the workstation belongs to the
// developers' own domain, and whether the program runs with administrator rights.

// Index 0: the computer name; 1: the domain (the host's DNS domain, else the NIS domain, else
// empty). Other indexes give empty. A failing system call leaves the value empty.
void GetNetParam(int index, QString& value);
void GetComputerName(QString& name);
QString GetComputerName();
void GetDomainName(QString& name);
// Whether the domain equals, with case, the developers' domain: the machine setting
// "DeveloperDomain" under "\Software\Brindell\TAV\" (default "BRD").
bool IsDeveloperDomain();
// Whether the program runs with administrator rights: as root, or as a member of the group named by
// the machine setting "AdministratorGroup" under "\Software\Brindell\TAV\" (default "sudo"). Never
// raises; any failure answers false.
bool IsUserAnAdminCompat();
