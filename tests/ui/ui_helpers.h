// Test helper: makes a window the active one, with or without a window manager.
#pragma once

#include <QApplication>
#include <QTest>
#include <QWidget>

// Under a bare X server nobody hands out the focus, so when asking for it does
// not work, the window is made Qt's active window directly. Menu shortcuts
// and key events then behave as for a user at the keyboard.
inline bool MakeActive(QWidget* Window)
{
    Window->activateWindow();
    if (!QTest::qWaitForWindowActive(Window, 1000)) QApplication::setActiveWindow(Window);
    return QTest::qWaitForWindowActive(Window, 1000);
}
