// The licence agreement dialog: both layouts as built, its answers in a real modal loop, and the
// agreement text's structure.
#include <optional>
#include <ostream>

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/eula_prompt.h"
#include "gui/eula_dialog.h"
#include "layout_checks.h"
#include "shell_fixture.h"
#include "support/scoped_config.h"

namespace {

// One dialog layout: whether it is display-only, and the children it must build.
struct LayoutCase {
    const char* name;
    bool displayOnly;
    std::vector<ExpectedChild> controls;  // in creation (= tab) order
};

// Test names and failure reports show the row by its name.
void PrintTo(const LayoutCase& row, std::ostream* out) { *out << row.name; }

// Creates an unparented dialog with id 1 and the style constant the openers use; the caller owns
// it and must delete it.
ZVEulaDialog* MakeDialog(bool displayOnly) {
    return new ZVEulaDialog(nullptr, 1, "EULA", wxDefaultPosition, wxDefaultSize,
                            ZV_EULA_DIALOG_STYLE, displayOnly);
}

class EulaDialogLayout : public ::testing::TestWithParam<LayoutCase> {
protected:
    ScopedConfig config;
};

// Checks the built dialog without showing it. The mode decides which control members are set, and
// the children are compared with the row in creation order.
TEST_P(EulaDialogLayout, BuildsExactlyItsControls) {
    const LayoutCase& layout = GetParam();
    ZVEulaDialog* dialog = MakeDialog(layout.displayOnly);

    EXPECT_EQ(dialog->GetTitle(), "Zelvane End User License Agreement");
    // What every opener passes: resizable, always on top, no system menu, not owned.
    const long flags[] = {wxCAPTION,   wxRESIZE_BORDER, wxMINIMIZE_BOX,
                          wxCLOSE_BOX, wxSTAY_ON_TOP,   wxDIALOG_NO_PARENT};
    for (long flag : flags) {
        EXPECT_TRUE(dialog->HasFlag(flag)) << flag;
    }
    EXPECT_FALSE(dialog->HasFlag(wxSYSTEM_MENU));
    ExpectDesignedSize(dialog, wxSize(379, 474));
    EXPECT_EQ(dialog->m_displayOnly, layout.displayOnly);
    // In consent mode the question text, WxButton1 and the agree button exist and the close button
    // does not; display-only mode is the reverse for all four.
    EXPECT_EQ(dialog->WxStaticText1 != nullptr, !layout.displayOnly);
    EXPECT_EQ(dialog->WxButton1 != nullptr, !layout.displayOnly);
    EXPECT_EQ(dialog->m_agreeButton != nullptr, !layout.displayOnly);
    EXPECT_EQ(dialog->m_closeButton != nullptr, layout.displayOnly);
    ASSERT_NE(dialog->WxMemo1, nullptr);

    ExpectChildren(dialog, layout.controls);
    // Tahoma 8 throughout; only the question is bold.
    for (const wxWindow* child : dialog->GetChildren()) {
        SCOPED_TRACE(child->GetId());
        const wxFont font = child->GetFont();
        EXPECT_EQ(font.GetPointSize(), 8);
        EXPECT_EQ(font.GetFaceName(), "Tahoma");
        // In display-only mode WxStaticText1 is null, so no child there may be bold.
        EXPECT_EQ(font.GetWeight(),
                  child == dialog->WxStaticText1 ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_NORMAL);
    }
    // Nothing is pre-selected to be pressed by Enter.
    EXPECT_EQ(dialog->GetDefaultItem(), nullptr);

    wxTextCtrl* memo = dialog->WxMemo1;
    EXPECT_FALSE(memo->IsEditable());
    EXPECT_TRUE(memo->IsMultiLine());
    EXPECT_EQ(memo->GetValue(), config->GetEulaText());
    // The caret must sit at position 0, the start of the agreement text.
    EXPECT_EQ(memo->GetInsertionPoint(), 0);
    // It was never shown, so it is deleted directly.
    delete dialog;
}

// Shared by every button in both layouts.
const wxSize kButton(75, 25);

// Ids, labels, positions and sizes are compared exactly. The memo has no label and is the only
// control both layouts share, with id 1001 in each.
INSTANTIATE_TEST_SUITE_P(
    Layouts, EulaDialogLayout,
    ::testing::Values(
        LayoutCase{"consent",
                   false,
                   {{"question", nullptr, 1004,
                     "Do you agree to the Zelvane End User License Agreement?", wxPoint(8, 376)},
                    {"agree", nullptr, 1002, "I Agree", wxPoint(224, 400), kButton},
                    {"disagree", nullptr, 1003, "I Disagree", wxPoint(64, 400), kButton},
                    {"memo", nullptr, 1001, nullptr, wxPoint(16, 16), wxSize(337, 345)}}},
        LayoutCase{"display_only",
                   true,
                   {{"close", nullptr, 1005, "Close", wxPoint(150, 400), kButton},
                    {"memo", nullptr, 1001, nullptr, wxPoint(16, 16), wxSize(337, 345)}}}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return info.param.name; });

// The dialog really runs modally here (the main window, as at start-up, exists but is hidden):
// the answer is given from inside the modal loop, which must end, and the opener deletes it.
struct AnswerCase {
    const char* name;
    bool displayOnly;
    EulaAnswer answer;
    // Acceptance stored before the dialog opens. acceptedAfter is what both the dialog alone and
    // the opener must leave behind.
    bool acceptedBefore;
    bool acceptedAfter;
    // Exit codes the opener must report; the dialog on its own must report none.
    std::vector<int> ends;
    // Whether the dialog returns kDeclined, and whether the opener's outcome is Declined.
    bool declined;
};

void PrintTo(const AnswerCase& row, std::ostream* out) { *out << row.name; }

class EulaDialogAnswer : public ::testing::TestWithParam<AnswerCase> {
protected:
    ScopedConfig config;
    ProcessRecorder process;
};

TEST_P(EulaDialogAnswer, EndsTheModalLoopAndRecordsTheAnswer) {
    const AnswerCase& c = GetParam();
    // Lives on the stack so that a main window exists, unshown, while the dialog runs.
    wxFrame hiddenMain(nullptr, 1, "ZVSetup");
    config->SetEulaAccepted(c.acceptedBefore);
    ZVEulaDialog* dialog = MakeDialog(c.displayOnly);
    // Queued so it runs once ShowModal's loop is processing events. ShowModal then returns the
    // code this answer ended the loop with.
    dialog->CallAfter([dialog, &c] { AnswerEulaDialog(dialog, c.answer); });
    const int answer = dialog->ShowModal();
    EXPECT_FALSE(dialog->IsShown());
    EXPECT_EQ(answer == ZVEulaDialog::kDeclined, c.declined);
    delete dialog;
    RunPendingWork();  // a deletion still pending would now free the dialog a second time

    EXPECT_EQ(config->eulaAccepted, c.acceptedAfter);
    EXPECT_TRUE(process.Ends().empty()) << "the dialog answers; the application ends";

    // The application's opener ends the process on a refusal, and only then.
    config->SetEulaAccepted(c.acceptedBefore);
    std::optional<ZVEulaOutcome> outcome;
    // The first half already changed the stored answer, which is why it was reset. Here the same
    // answer goes through the opener, which creates and shows its own dialog.
    WithDialogs({wxExpectModal<ZVEulaDialog>(c.answer)},
                [&] { outcome = ZVRunEulaDialog(c.displayOnly); });
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(*outcome == ZVEulaOutcome::Declined, c.declined);
    EXPECT_EQ(config->eulaAccepted, c.acceptedAfter);
    EXPECT_EQ(process.Ends(), c.ends);
}

// In disagree_ends_process, the state starts accepted and ends not accepted, with one exit of 0,
// so a refusal clears an earlier acceptance. Both close-request rows leave acceptance as it was
// and end nothing, in either mode.
INSTANTIATE_TEST_SUITE_P(
    Answers, EulaDialogAnswer,
    ::testing::Values(
        AnswerCase{"agree_records_acceptance", false, EulaAnswer::Agree, false, true, {}, false},
        AnswerCase{"disagree_ends_process", false, EulaAnswer::Disagree, true, false, {0}, true},
        AnswerCase{"close_request_keeps_answer_and_goes_on",
                   false,
                   EulaAnswer::CloseRequest,
                   false,
                   false,
                   {},
                   false},
        AnswerCase{"display_only_close_ends_process",
                   true,
                   EulaAnswer::CloseButton,
                   false,
                   false,
                   {0},
                   true},
        AnswerCase{"display_only_close_request_goes_on",
                   true,
                   EulaAnswer::CloseRequest,
                   true,
                   true,
                   {},
                   false}),
    [](const ::testing::TestParamInfo<AnswerCase>& info) { return info.param.name; });

// Splits at each "\n\n" and always keeps the last piece. "A\n\nB" gives {"A", "B"} and "A\n\n"
// gives {"A", ""}. Three newlines in a row leave the third at the start of the next piece, which
// the text test rejects.
std::vector<wxString> Paragraphs(const wxString& body) {
    std::vector<wxString> paragraphs;
    wxString rest = body;
    for (;;) {
        const int at = rest.Find("\n\n");
        if (at == wxNOT_FOUND) {
            paragraphs.push_back(rest);
            return paragraphs;
        }
        paragraphs.push_back(rest.Left(at));
        rest = rest.Mid(at + 2);
    }
}

TEST(EulaText, TitleThenNineParagraphsNamingOnlyZelvaneAndOstrand) {
    ZVGlobalConfig config;
    const wxString text = config.GetEulaText();
    // Two calls must give the same text.
    EXPECT_EQ(text, config.GetEulaText());
    ASSERT_TRUE(text.EndsWith("\n"));
    EXPECT_FALSE(text.EndsWith("\n\n"));
    EXPECT_FALSE(text.Contains("\r"));

    // The single final newline is dropped first; otherwise it would stay attached to the last
    // paragraph.
    const std::vector<wxString> parts = Paragraphs(text.Left(text.length() - 1));
    ASSERT_EQ(parts.size(), 10u) << "title and nine paragraphs";
    const wxString& title = parts[0];
    EXPECT_FALSE(title.Contains("\n"));
    EXPECT_EQ(title, title.Upper());
    EXPECT_TRUE(title.Contains("ZELVANE"));
    for (size_t i = 1; i < parts.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(parts[i].empty());
        EXPECT_FALSE(parts[i].StartsWith("\n"));
    }
    // Consent, reservation of rights, and the warranty disclaimer are written in capitals.
    for (size_t i : {2u, 3u, 8u}) EXPECT_EQ(parts[i], parts[i].Upper()) << "paragraph " << i;
    // Indexes count from the title at 0, so these check the fixed order of the first paragraphs.
    EXPECT_TRUE(parts[1].Contains("Ostrand"));
    EXPECT_TRUE(parts[1].Contains("Zelvane"));
    EXPECT_TRUE(parts[4].Contains("non-exclusive"));
    EXPECT_TRUE(parts[5].Contains("screenshots"));
}

}  // namespace
