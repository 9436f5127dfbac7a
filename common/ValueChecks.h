#pragma once

#include <QString>

// Checks of values typed by the user. Each one matches the whole text; nothing is trimmed.

// Dotted-quad IPv4 address with each part 0..255 and no leading zeros.
bool IsValidIPv4(const QString& text);
// Host name: dot-separated labels of letters, digits and inner hyphens (single labels allowed).
bool IsValidHostName(const QString& text);
// IPv4 address or host name.
bool IsValidHost(const QString& text);
// Decimal integer from 1 to 65535.
bool IsValidPort(const QString& text);
// Six two-digit hexadecimal groups joined by ':' or '-'.
bool IsValidMAC(const QString& text);
