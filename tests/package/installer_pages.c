/* Walks the pages of the installer or the uninstaller as a user would, by their control ids, and
 * prints each page's title on a line of its own, then the label of the finish page's check box.
 * On the finish page it clears that box ("Run ZVSetup") so that nothing is started.
 *   installer_pages.exe <window title> <program> [argument]
 * The uninstaller starts a copy of itself and ends, so the pages are found by the window's title,
 * not by the process started. Exit status 0 once the last page was left, 1 otherwise. */
#include <stdio.h>
#include <wchar.h>
#include <windows.h>

/* The modern user interface's controls: the outer window's Next button and header title; the
 * welcome and finish pages' own title, and the finish page's check box; the progress page's bar. */
enum {
    kNext = 1,
    kProgressBar = 1004,
    kHeaderTitle = 1037,
    kPageTitle = 1201,
    kFinishCheckBox = 1203
};
/* How often, and how many times, a changed window is looked for: the pages change in the
 * installer's own time, which under emulation is slow. A window not found for kGonePolls polls in
 * a row has closed. */
enum { kPollMs = 100, kPolls = 3000, kGonePolls = 30 };

/* The installer's window: its title begins with the given one (after the first page the
 * installer adds to it what it calls the page's subcaption). */
struct Search {
    const wchar_t* title;
    HWND found;
};

static BOOL CALLBACK MatchTitle(HWND window, LPARAM lParam) {
    struct Search* search = (struct Search*)lParam;
    wchar_t title[256], kind[64];
    GetWindowTextW(window, title, 256);
    GetClassNameW(window, kind, 64);
    if (wcscmp(kind, L"#32770") == 0 && IsWindowVisible(window) &&
        wcsncmp(title, search->title, wcslen(search->title)) == 0) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

static HWND FindInstaller(const wchar_t* title) {
    struct Search search = {title, NULL};
    EnumWindows(MatchTitle, (LPARAM)&search);
    return search.found;
}

static void TextOf(HWND window, wchar_t* text, int size) {
    text[0] = 0;
    if (window && IsWindowVisible(window)) GetWindowTextW(window, text, size);
}

/* Whether the button is the last page's, which ends the program. */
static BOOL IsClose(HWND button) {
    wchar_t label[64];
    TextOf(button, label, 64);
    return wcsstr(label, L"Close") != NULL;
}

/* The page shown now: its inner dialog's title (welcome, finish) or the header's. */
static void PageTitle(HWND outer, wchar_t* title, int size, HWND* page) {
    *page = FindWindowExW(outer, NULL, L"#32770", NULL);
    TextOf(*page ? GetDlgItem(*page, kPageTitle) : NULL, title, size);
    if (!title[0]) TextOf(GetDlgItem(outer, kHeaderTitle), title, size);
}

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) {
        fputs("usage: installer_pages.exe <window title> <program> [argument]\n", stderr);
        return 2;
    }
    wchar_t command[2048];
    swprintf(command, 2048, L"\"%ls\" %ls", argv[2], argc > 3 ? argv[3] : L"");
    STARTUPINFOW startup;
    ZeroMemory(&startup, sizeof startup);
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process;
    if (!CreateProcessW(NULL, command, NULL, NULL, FALSE, 0, NULL, NULL, &startup, &process)) {
        fprintf(stderr, "cannot start %ls (%lu)\n", argv[2], GetLastError());
        return 1;
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);

    wchar_t last[256] = L"";
    int missing = 0;
    for (int polls = 0; polls < kPolls; ++polls) {
        HWND outer = FindInstaller(argv[1]);
        if (!outer) {
            /* Gone after its last page. */
            if (last[0] && ++missing == kGonePolls) return 0;
            Sleep(kPollMs);
            continue;
        }
        missing = 0;
        wchar_t title[256];
        HWND page = NULL;
        PageTitle(outer, title, 256, &page);
        HWND next = GetDlgItem(outer, kNext);
        /* A progress page that another page follows moves on by itself once its work is done; a
         * click there could land on that page, the finish page, with its box still ticked. The
         * last page (the uninstaller's) waits for its Close button like any other. */
        if (page && GetDlgItem(page, kProgressBar) && !IsClose(next)) {
            Sleep(kPollMs);
            continue;
        }
        if (!title[0] || wcscmp(title, last) == 0 || !next || !IsWindowEnabled(next)) {
            Sleep(kPollMs);
            continue;
        }
        wcscpy(last, title);
        wprintf(L"%ls\n", title);
        HWND box = page ? GetDlgItem(page, kFinishCheckBox) : NULL;
        if (box && IsWindowVisible(box)) {
            wchar_t label[256];
            TextOf(box, label, 256);
            wprintf(L"%ls\n", label);
            SendMessageW(box, BM_SETCHECK, BST_UNCHECKED, 0);
        }
        fflush(stdout);
        /* As the button tells its window when it is pressed. */
        SendMessageW(outer, WM_COMMAND, MAKEWPARAM(kNext, BN_CLICKED), (LPARAM)next);
    }
    fputs("the pages did not change in time\n", stderr);
    return 1;
}
