#pragma once

// Counts the connections this process has keyed with a password. Each one derives the key from the
// password, which is the costly part of opening an encrypted file (tens of milliseconds), so a caller can
// see how often that happens.
class KeyDerivations {
public:
    static int count();
    // Called by SqlDatabase each time it keys a connection.
    static void add();
};
