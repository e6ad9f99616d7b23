#include "gamedata/leading_integer.h"

#include <wx/wxcrt.h>

#include <algorithm>
#include <climits>

namespace {

// Above every base for a character that is no digit at all.
const int kNoDigit = 99;

int DigitValue(wxUniChar c) {
    if (c >= wxT('0') && c <= wxT('9')) return static_cast<int>(c.GetValue() - wxT('0'));
    if (c >= wxT('a') && c <= wxT('z')) return static_cast<int>(c.GetValue() - wxT('a')) + 10;
    if (c >= wxT('A') && c <= wxT('Z')) return static_cast<int>(c.GetValue() - wxT('A')) + 10;
    return kNoDigit;
}

}  // namespace

int ZVLeadingInteger(const wxString& text, int base) {
    size_t i = 0;
    while (i < text.length() && wxIsspace(text[i])) ++i;
    bool negative = false;
    if (i < text.length() && (text[i] == wxT('+') || text[i] == wxT('-'))) {
        negative = text[i] == wxT('-');
        ++i;
    }
    // strtol takes the prefix only when a digit of the number follows it.
    if (base == 16 && i + 2 < text.length() && text[i] == wxT('0') &&
        (text[i + 1] == wxT('x') || text[i + 1] == wxT('X')) && DigitValue(text[i + 2]) < 16) {
        i += 2;
    }
    const long long limit = static_cast<long long>(INT_MAX) + 1;  // INT_MIN's magnitude
    long long value = 0;
    for (; i < text.length(); ++i) {
        const int digit = DigitValue(text[i]);
        if (digit >= base) break;
        value = std::min(limit, value * base + digit);
    }
    if (negative) return value > INT_MAX ? INT_MIN : -static_cast<int>(value);
    return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}
