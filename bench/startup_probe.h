// Start-up timing probe for the two programs the start-up benchmark compares: when the frame is
// shown and the event queue has run dry (the first idle event after showing), print the
// monotonic clock in nanoseconds and end at once.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include <wx/frame.h>

inline void ZVBenchReportWhenShown(wxFrame* frame) {
    frame->Bind(wxEVT_IDLE, [frame](wxIdleEvent& event) {
        if (frame->IsShown()) {
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            std::printf("%lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
            std::fflush(stdout);
            std::_Exit(0);
        }
        event.Skip();
    });
}
