#pragma once

#include <QString>

// True when the text is not a port: not an integer, or outside 1..65535.
bool IsInvalidPort(const QString& text);

// The text of a program launch code (codes of 32 and above mean the launch succeeded and give an empty text).
QString CodeWinExecParse(int code);
