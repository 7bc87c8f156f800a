// The batch tool's progress on standard error: a bar with the share done, and the closing summary line.
#include "batch/progress_bar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unistd.h>

TProgressBar::TProgressBar(bool Quiet) : FQuiet(Quiet), FTerminal(::isatty(2) == 1) {}

void TProgressBar::Update(const std::string& Title, double Share, const std::string& Label)
{
    if (FQuiet) return;
    if (!(Share >= 0.0)) Share = 0.0;
    Share = std::min(Share, 1.0);
    constexpr int Width = 30;
    const int filled = static_cast<int>(std::lround(Share * Width));
    std::string bar(filled, '#');
    bar.append(Width - filled, '-');
    // On a terminal the bar redraws in place; into a file or a pipe every
    // update is a line of its own, so a log stays readable.
    std::fprintf(stderr, "%s%-7s [%s] %3d%%  %s%s", FTerminal ? "\r" : "", Title.c_str(), bar.c_str(),
                 static_cast<int>(std::floor(Share * 100.0)), Label.c_str(), FTerminal ? "\x1b[K" : "\n");
    std::fflush(stderr);
    FOpen = FTerminal;
}

void TProgressBar::Finish()
{
    if (FOpen) std::fputc('\n', stderr);
    FOpen = false;
}
