#pragma once

// The system's livestock activities at the numbers the program ships them with: a dataset made with
// earlier numbers has its system rows (found by name) and every record that names them moved to the
// shipped numbers, and the system rows it lacks added. Nothing moves while a livestock diary record
// names activity 1, 9 or 13, whose meaning changed. One transaction.
void RenumberSystemLivestockActivities();
