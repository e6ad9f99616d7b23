// Checks of a dialog's layout shared by the dialog tests: its children in creation order (which
// is the keyboard order) with their ids and labels, and either the positions and sizes of a fixed
// layout or what a layout by sizers promises.
#pragma once

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include <wx/listctrl.h>
#include <wx/window.h>

struct ExpectedChild {
    const char* name;
    const wxWindow* control;  // null: not checked
    int id;
    const char* label;  // null: not checked
    wxPoint position;
    wxSize size = wxDefaultSize;  // wxDefaultSize: not checked
};

// Nothing is cut off by the window's edge, whatever the host's fonts make of the text.
inline void ExpectInside(const wxWindow* window, const wxWindow* child) {
    EXPECT_TRUE(wxRect(window->GetClientSize()).Contains(child->GetRect()))
        << "at " << child->GetRect().x << "," << child->GetRect().y << " size "
        << child->GetSize().x << "x" << child->GetSize().y << " in " << window->GetClientSize().x
        << "x" << window->GetClientSize().y;
}

// The window's children are exactly these rows, created in this (the keyboard's) order, with their
// ids and labels, each inside the window; `more` checks each child further against its row.
template <typename Row, typename More>
void ExpectEachChild(const wxWindow* window, const std::vector<Row>& expected, More more) {
    const wxWindowList& children = window->GetChildren();
    ASSERT_EQ(children.size(), expected.size());
    auto want = expected.begin();
    for (const wxWindow* child : children) {
        const Row& c = *want++;
        SCOPED_TRACE(c.name);
        if (c.control) {
            EXPECT_EQ(child, c.control) << "creation order is the keyboard order";
        }
        EXPECT_EQ(child->GetId(), c.id);
        if (c.label) {
            EXPECT_EQ(child->GetLabel(), c.label);
        }
        ExpectInside(window, child);
        more(c, child);
    }
}

// A fixed layout: each child also at its position, and of its size where the row gives one.
inline void ExpectChildren(const wxWindow* window, const std::vector<ExpectedChild>& expected) {
    ExpectEachChild(window, expected, [](const ExpectedChild& c, const wxWindow* child) {
        EXPECT_EQ(child->GetPosition(), c.position);
        if (c.size != wxDefaultSize) {
            EXPECT_EQ(child->GetSize(), c.size);
        }
    });
}

struct ExpectedControl {
    const char* name;
    const wxWindow* control;
    int id;
    const char* label;  // null: not checked
};

// A window laid out by sizers: each child also lies over no other and has at least the size it
// asks for, so that no text is cut whatever the host's font and scale.
inline void ExpectLaidOut(const wxWindow* window, const std::vector<ExpectedControl>& expected) {
    ExpectEachChild(window, expected, [window](const ExpectedControl&, const wxWindow* child) {
        EXPECT_GE(child->GetSize().x, child->GetBestSize().x);
        EXPECT_GE(child->GetSize().y, child->GetBestSize().y);
        for (const wxWindow* other : window->GetChildren()) {
            if (other != child) {
                EXPECT_FALSE(child->GetRect().Intersects(other->GetRect())) << other->GetName();
            }
        }
    });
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

inline wxString ColumnHeader(const wxListCtrl* list, int column) {
    wxListItem item;
    item.SetMask(wxLIST_MASK_TEXT);
    list->GetColumn(column, item);
    return item.GetText();
}

// Every column is as wide as its header and its widest cell (the first column's cells begin with
// the game's 32-pixel icon); returns the sum of the widths.
inline int ExpectColumnsFitTheirText(const wxListCtrl* list) {
    int sum = 0;
    for (int column = 0; column < list->GetColumnCount(); ++column) {
        SCOPED_TRACE(column);
        const int width = list->GetColumnWidth(column);
        sum += width;
        EXPECT_LE(list->GetTextExtent(ColumnHeader(list, column)).x, width);
        const int icon = column == 0 ? 32 : 0;
        for (long row = 0; row < list->GetItemCount(); ++row) {
            EXPECT_LE(icon + list->GetTextExtent(list->GetItemText(row, column)).x, width)
                << list->GetItemText(row, column);
        }
    }
    return sum;
}
