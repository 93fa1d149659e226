#pragma once

#include <QString>

// The user's secrets, each under a key ("SMTPPassword"): kept by the desktop's secret service
// (libsecret) when a session bus runs, else in a file of the user's own that only the user may read
// or write (mode 0600, under the user's configuration folder). Secrets are never written anywhere
// else, and nothing here logs them. Where no session bus runs (a server, the tests) the file is used
// at once, without waiting for a bus.

QString LookupSecret(const QString& key);
// Stores the secret (an empty one removes it); label is what the desktop's keyring shows for it.
// A store that fails raises Exception with the reason.
void StoreSecret(const QString& key, const QString& value, const QString& label = QString());
void ClearSecret(const QString& key);

// Keeps the secrets in this file instead of the desktop's service (tests; an empty name goes back to
// the choice above).
void UseSecretFile(const QString& fileName);
// The file used when there is no secret service.
QString SecretFileName();
// Whether the desktop's service holds the secrets (false: the file).
bool SecretServiceInUse();
