#pragma once

#include "src/Platform/Rtl/Exceptions.h"

#include <QString>

// A text of up to 4096 characters enciphered as one block of 4096 bytes (the text, a zero byte, random
// filler) with Blowfish in ECB mode, written as base64: always 5464 characters in 72 lines. There is
// no integrity check: deciphering with the wrong key gives whatever the bytes hold up to their first
// zero byte, as the web service that reads these blocks expects.

// A text too long for the block, a key the cipher cannot use or a block too long to decipher.
TAV_DECLARE_EXCEPTION(ECypherError, Exception)

constexpr int CypherBlockSize = 4096;

// Raises ECypherError "Data to large to encrypt" for a text longer than 4096 characters, and for a
// key shorter than 8 or longer than 65 characters (the cipher would run on its bare tables instead).
QString EncryptString(const QString& text, const QString& key);
// Raises ECypherError for such a key and for a text decoding to more than 4096 bytes.
QString DecryptString(const QString& text, const QString& key);
