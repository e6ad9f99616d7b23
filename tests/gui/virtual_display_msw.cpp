#include "virtual_display.h"

// Windows has one desktop per session and it is already there (under Wine, on the display the
// test script gives Wine).
VirtualDisplay::VirtualDisplay() : m_name("desktop") {}

VirtualDisplay::~VirtualDisplay() = default;
