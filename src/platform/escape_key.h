// The Esc key poll for long computations: an application-wide watcher of the key.
#pragma once

// Installs the watcher on the running application (once; later calls do
// nothing). The program does it at start-up so that a press before the first
// poll is seen; EscapePressed installs it too when nobody did.
void InstallEscapeWatcher();

// Lets every pending window event run, then tells whether Esc is held down now
// or was pressed since the previous call. A short tap between two polls
// therefore still counts. Reading clears the "pressed since" record.
bool EscapePressed();
