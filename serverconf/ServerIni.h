#pragma once

// TarnwickServer's INI file, read and written with the project's one INI class.
#include "IniFile.h"

using ServerIni = IniFile;
