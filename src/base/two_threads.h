// Work in two shares run side by side on two threads, or one after the other where no thread can be started.
#pragma once

#include <system_error>
#include <thread>

// Runs F(0) on a thread of its own and F(1) on this one, and returns once
// both are done. A system out of threads refuses the second one; then F(0)
// and after it F(1) run here, so the shares must never wait for each other.
// F must not throw.
template <class F>
void OnTwoThreads(F&& f)
{
    std::thread other;
    try {
        other = std::thread([&] { f(0); });
    } catch (const std::system_error&) {
        f(0);
    }
    f(1);
    if (other.joinable()) other.join();
}
