// The program's one settings store, made first at start-up and written back last at shutdown.
#pragma once

#include "app/settings.h"

// The single instance, reached by every part of the desktop program. It exists
// while a TOptionsModule lives.
extern TVelmora4DOptions* Velmora4DOptions;

// Owns Velmora4DOptions for the run: construction finds and reads the settings
// file of this executable with the user's decimal separator; destruction
// writes it back (when it may be written) and clears the instance.
class TOptionsModule {
public:
    TOptionsModule();
    ~TOptionsModule();
    TOptionsModule(const TOptionsModule&) = delete;
    TOptionsModule& operator=(const TOptionsModule&) = delete;

private:
    TVelmora4DOptions FOptions;
};

// The user's number format from the system locale.
TNumberFormat UserNumberFormat();
