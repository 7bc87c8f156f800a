// Start-up and shutdown of the desktop program around its message loop.
#pragma once

#include <QWidget>
#include <functional>
#include <memory>

// Makes the settings store, then the main window through MakeMainWindow, runs
// the message loop until the window closes, destroys the window and only then
// the settings store, so the settings file is written after the window has
// gone. Needs a running QApplication; returns the loop's exit code.
int RunVelmora4D(const std::function<std::unique_ptr<QWidget>()>& MakeMainWindow);
