#pragma once

#include <QString>

#include "Result.h"

// The port scanner's own settings, kept in "PortScan.Ini" in the data folder, section SETTINGS, booleans
// written as "1"/"0". A missing file, key or unreadable value gives the default.
struct PortScanSettings {
    bool ShowOnlyOpenPorts = false;  // SHOWONLYOPENPORTS
    bool SaveHostHistory = true;     // SAVEHOSTHISTORY
    int ConnectTimeout = 100;        // CONNECTTIMEOUT, milliseconds, 1..120000
    int ParallelProbes = 1;          // PARALLELPROBES, 1..256; 1 probes strictly one port after another

    static constexpr int kMaxTimeout = 120000;
    static constexpr int kMaxParallelProbes = 256;

    static QString iniFileName(const QString& dataFolder) { return dataFolder + QStringLiteral("PortScan.Ini"); }

    // Reads the file; values out of range count as missing.
    static PortScanSettings ReadIni(const QString& iniFile);
    // Writes the four keys, keeping every other line of the file; the file is private to the user.
    Result WriteIni(const QString& iniFile) const;

    // The time-out field of the settings window: digits only, 1 to 120000.
    static bool readTimeout(const QString& text, int& out);
    static QString timeoutError() { return QStringLiteral("Port scanning timeout is from 1 to 120000!"); }
};
