// Checks of a dialog's fixed layout shared by the dialog tests: its children in creation order
// (which is the keyboard order) with their ids, labels, positions and sizes, and the fixed-size
// buttons.
#pragma once

#include <algorithm>
#include <initializer_list>
#include <vector>

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/window.h>

struct ExpectedChild {
    const char* name;
    const wxWindow* control;  // null: not checked
    int id;
    const char* label;  // null: not checked
    wxPoint position;
    wxSize size = wxDefaultSize;  // wxDefaultSize: not checked
};

// The window's children are exactly these, created in this order.
inline void ExpectChildren(const wxWindow* window, const std::vector<ExpectedChild>& expected) {
    const wxWindowList& children = window->GetChildren();
    ASSERT_EQ(children.size(), expected.size());
    auto want = expected.begin();
    for (const wxWindow* child : children) {
        const ExpectedChild& c = *want++;
        SCOPED_TRACE(c.name);
        if (c.control) {
            EXPECT_EQ(child, c.control) << "creation order is the keyboard order";
        }
        EXPECT_EQ(child->GetId(), c.id);
        if (c.label) {
            EXPECT_EQ(child->GetLabel(), c.label);
        }
        EXPECT_EQ(child->GetPosition(), c.position);
        if (c.size != wxDefaultSize) {
            EXPECT_EQ(child->GetSize(), c.size);
        }
        // Nothing is cut off by the window's edge, whatever the host's fonts make of the text.
        EXPECT_TRUE(wxRect(window->GetClientSize()).Contains(child->GetRect()))
            << "at " << child->GetRect().x << "," << child->GetRect().y << " size "
            << child->GetSize().x << "x" << child->GetSize().y << " in "
            << window->GetClientSize().x << "x" << window->GetClientSize().y;
    }
}

// The window's size as the layout was drawn, per host. Windows has the fonts it was drawn for
// (Tahoma 8), so the designed size holds to the pixel. Elsewhere Tahoma is usually missing and
// the fallback font is wider: the height holds, and the window is at least as wide as designed,
// wider where a text would otherwise be cut off (ExpectChildren checks that nothing is).
inline void ExpectDesignedSize(const wxWindow* window, wxSize designed) {
#ifdef __WXMSW__
    EXPECT_EQ(window->GetSize(), designed);
#else
    EXPECT_EQ(window->GetSize().y, designed.y);
    EXPECT_GE(window->GetSize().x, designed.x);
#endif
}

// Fixed-size buttons keep their height and at least their width, and never cut off their label.
inline void ExpectFixedButtons(std::initializer_list<const wxButton*> buttons) {
    for (const wxButton* button : buttons) {
        SCOPED_TRACE(button->GetLabel());
        EXPECT_EQ(button->GetSize().y, 25);
        EXPECT_GE(button->GetSize().x, std::max(75, button->GetBestSize().x));
    }
}
