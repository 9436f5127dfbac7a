#pragma once

class QMenu;
class QToolButton;
class QWidget;

// A text-only tool button of the file manager's top bars: its arrow and its body both open `dropDown`
// (the body at the mouse pointer). At least 80 pixels wide.
QToolButton* menuSplitButton(QWidget* parent, const char* name, QMenu* dropDown);
