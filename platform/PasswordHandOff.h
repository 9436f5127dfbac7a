#pragma once

#include <QString>

#include "Result.h"

// Hands a password to another program through a file that program reads once (PuTTY's -pwfile), so
// the password never appears in a process's arguments or environment. The file is a FIFO (0600) in a
// private folder (0700): the password is written when the program opens it, and the FIFO and its folder
// are removed right after, or after waitMs when nobody opened it. The writing runs on a thread of its own.
class PasswordHandOff {
public:
    static Result offer(const QString& password, QString& path, int waitMs = 60000);
    // Removes an offered file nobody has opened yet (the program it was meant for did not start).
    static void withdraw(const QString& path);
};
