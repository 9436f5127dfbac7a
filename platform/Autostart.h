#pragma once

#include <QString>

#include "Result.h"

// The per-user entry that starts a program when the user logs in (an XDG autostart desktop file).
class Autostart {
public:
    // entryName: file name without ".desktop"; folder empty: the user's autostart folder.
    explicit Autostart(const QString& entryName, const QString& folder = QString());

    QString fileName() const { return m_fileName; }
    bool isEnabled() const;
    // Writes the entry starting programPath without arguments.
    Result enable(const QString& displayName, const QString& programPath) const;
    // Removes the entry; succeeds when there is none.
    Result disable() const;

    // programPath quoted for an Exec line (double quotes; backslash, quote, backtick and dollar escaped).
    static QString quoteExec(const QString& programPath);

private:
    QString m_fileName;
};
