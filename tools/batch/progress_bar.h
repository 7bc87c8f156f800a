// The batch tool's progress on standard error: a bar with the share done, and the closing summary line.
#pragma once

#include <string>

class TProgressBar {
public:
    explicit TProgressBar(bool Quiet);
    // One update, Share from 0 to 1; Label names the step ("ring 12").
    void Update(const std::string& Title, double Share, const std::string& Label);
    // Ends the bar's line, if one is open.
    void Finish();

private:
    bool FQuiet;
    bool FTerminal;
    bool FOpen = false;
};
