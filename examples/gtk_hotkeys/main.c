/*
 * gtk_hotkeys - edit the six pan-and-zoom hotkeys in a GTK 3 dialog.
 *
 * Each hotkey has an entry field. The library shows the stored hotkeys in the
 * fields, normalises a field when it loses the focus, and judges its text;
 * a label beside each field tells what is wrong with it. Save writes the set.
 * When another program changes the set (or the language), the fields follow
 * it through the library's change notices, except a field the user has
 * changed since: that one keeps its text, and a note says so.
 *
 * The library reaches the fields through the two dialog-item services this
 * program lends it: the dialog's window handle is the GtkWindow itself, and
 * an item id is the field's index in the set.
 *
 * Options:
 *   --report         print every field's text and status on exit, and
 *                    whenever Ctrl+R is pressed
 *   --timeout SECS   quit on its own after SECS seconds
 * Escape or Ctrl+Q quits, Ctrl+S saves.
 */
#include <glib-unix.h>
#include <gtk/gtk.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "varnelox.h"

static const char* const kFieldNames[HOTKEYSET_COUNT] = {"PanLeft", "PanRight", "PanUp",
                                                         "PanDown", "ZoomIn",   "ZoomOut"};

/* What the program keeps for its dialog, attached to the window. */
typedef struct {
    GtkWidget* window;
    GtkWidget* entries[HOTKEYSET_COUNT];
    GtkWidget* problems[HOTKEYSET_COUNT];
    GtkWidget* saveResult;
    GtkWidget* note; /* says when the set changed elsewhere */
    /* Each field as last filled from the settings file or saved: its text
     * and hotkey. A field whose text differs is being edited. */
    gchar* shownText[HOTKEYSET_COUNT];
    HOTKEY shownHotkey[HOTKEYSET_COUNT];
    gboolean bReport; /* print the fields on exit */
    gboolean bClosed; /* the window is going: no more field work */
} HotkeyDialog;

static const char* const kDialogKey = "varnelox-hotkey-dialog";

static HotkeyDialog* DialogFromHandle(HWND hDlg) {
    if (hDlg == NULL || !GTK_IS_WINDOW(hDlg)) return NULL;
    return g_object_get_data(G_OBJECT(hDlg), kDialogKey);
}

static GtkWidget* FieldEntry(HWND hDlg, int16_t nItem) {
    HotkeyDialog* dialog = DialogFromHandle(hDlg);
    if (dialog == NULL || nItem < 0 || nItem >= HOTKEYSET_COUNT) return NULL;
    return dialog->entries[nItem];
}

/* ---- The dialog-item services lent to the library ---------------------- */

/* The library's text is 8-bit Windows-1252, as language modules carry it;
 * GTK's is UTF-8. */
static const char* const kLibraryCharset = "WINDOWS-1252";

static void GetItemText(HWND hDlg, int16_t nItem, char* lpszBuffer, int16_t nSize) {
    GtkWidget* entry = FieldEntry(hDlg, nItem);
    if (nSize <= 0) return;
    lpszBuffer[0] = '\0';
    if (entry == NULL) return;
    /* A character Windows-1252 lacks becomes "?", which names no key. */
    gchar* text = g_convert_with_fallback(gtk_entry_get_text(GTK_ENTRY(entry)), -1, kLibraryCharset,
                                          "UTF-8", "?", NULL, NULL, NULL);
    if (text == NULL) return;
    g_strlcpy(lpszBuffer, text, (gsize)nSize);
    g_free(text);
}

static void SetItemText(HWND hDlg, int16_t nItem, const char* lpszText) {
    GtkWidget* entry = FieldEntry(hDlg, nItem);
    if (entry == NULL) return;
    gchar* text =
        g_convert_with_fallback(lpszText, -1, "UTF-8", kLibraryCharset, "?", NULL, NULL, NULL);
    gtk_entry_set_text(GTK_ENTRY(entry), text != NULL ? text : "");
    g_free(text);
}

static const VARNELOXDIALOGITEMS kDialogItems = {GetItemText, SetItemText};

/* ---- Field status ------------------------------------------------------ */

static const char* ProblemText(int16_t nStatus) {
    switch (nStatus) {
        case HKFIELD_NOKEY:
            return "names no key";
        case HKFIELD_NOCTRLALT:
            return "needs Ctrl or Alt";
        default:
            return "";
    }
}

static int16_t FieldIndex(GtkWidget* entry) {
    return (int16_t)GPOINTER_TO_INT(g_object_get_data(G_OBJECT(entry), "field-index"));
}

/* Reads the field back and shows what is wrong with it, if anything. */
static int16_t CheckField(HotkeyDialog* dialog, int16_t nItem, HOTKEY* pHotkey) {
    HOTKEY hotkey;
    const int16_t nStatus = READHOTKEYFROMDLG(dialog->window, nItem, &hotkey);
    gtk_label_set_text(GTK_LABEL(dialog->problems[nItem]), ProblemText(nStatus));
    if (pHotkey != NULL) *pHotkey = hotkey;
    return nStatus;
}

/* Also runs while the library sets a field's text, from inside its call:
 * the library allows that. */
static void OnFieldChanged(GtkEditable* editable, gpointer data) {
    HotkeyDialog* dialog = data;
    if (dialog->bClosed) return;
    CheckField(dialog, FieldIndex(GTK_WIDGET(editable)), NULL);
    gtk_label_set_text(GTK_LABEL(dialog->saveResult), "");
}

static gboolean OnFieldFocusOut(GtkWidget* entry, GdkEvent* event, gpointer data) {
    HotkeyDialog* dialog = data;
    (void)event;
    if (dialog->bClosed) return FALSE;
    HKFIELDKILLFOCUS(dialog->window, FieldIndex(entry));
    CheckField(dialog, FieldIndex(entry), NULL);
    return FALSE; /* the entry's own handling goes on */
}

/* ---- Loading and saving ------------------------------------------------ */

/* The field now holds what the settings file holds for it. */
static void RememberShown(HotkeyDialog* dialog, int16_t nItem, HOTKEY hotkey) {
    g_free(dialog->shownText[nItem]);
    dialog->shownText[nItem] = g_strdup(gtk_entry_get_text(GTK_ENTRY(dialog->entries[nItem])));
    dialog->shownHotkey[nItem] = hotkey;
}

static void ShowStoredHotkey(HotkeyDialog* dialog, int16_t nItem, HOTKEY hotkey) {
    SENDHOTKEYTODLG(dialog->window, nItem, &hotkey);
    RememberShown(dialog, nItem, hotkey);
}

static void ShowStoredSet(HotkeyDialog* dialog) {
    HOTKEYSET set;
    READHOTKEYSET(&set);
    for (int16_t i = 0; i < HOTKEYSET_COUNT; ++i) ShowStoredHotkey(dialog, i, set.ahk[i]);
}

static void Save(HotkeyDialog* dialog) {
    HOTKEYSET set;
    int bAllAcceptable = 1;
    for (int16_t i = 0; i < HOTKEYSET_COUNT; ++i) {
        if (CheckField(dialog, i, &set.ahk[i]) != HKFIELD_OK) bAllAcceptable = 0;
    }
    const char* result;
    if (!bAllAcceptable)
        result = "Not saved: correct the marked fields";
    else if (WRITEHOTKEYSET(&set) != 0) {
        result = "Saved";
        for (int16_t i = 0; i < HOTKEYSET_COUNT; ++i) RememberShown(dialog, i, set.ahk[i]);
        gtk_label_set_text(GTK_LABEL(dialog->note), "");
    } else
        result = "Not saved: the settings file could not be written";
    gtk_label_set_text(GTK_LABEL(dialog->saveResult), result);
}

static void OnSaveClicked(GtkButton* button, gpointer data) {
    (void)button;
    Save(data);
}

/* ---- Following changes made elsewhere ---------------------------------- */

static gboolean FieldEdited(const HotkeyDialog* dialog, int16_t nItem) {
    return g_strcmp0(gtk_entry_get_text(GTK_ENTRY(dialog->entries[nItem])),
                     dialog->shownText[nItem]) != 0;
}

/* Shows the stored set in every field that the user has not changed; a
 * field being edited keeps its text, and the note names it when the stored
 * hotkey moved under it. After a language change every untouched field is
 * shown again, in the new display names. */
static void FollowStoredSet(HotkeyDialog* dialog, gboolean bLanguageChanged) {
    HOTKEYSET stored;
    READHOTKEYSET(&stored);
    GString* kept = g_string_new(NULL);
    gboolean bUpdated = FALSE;
    for (int16_t i = 0; i < HOTKEYSET_COUNT; ++i) {
        const gboolean bMoved = !HOTKEYSEQUAL(&stored.ahk[i], &dialog->shownHotkey[i]);
        if (FieldEdited(dialog, i)) {
            if (bMoved) g_string_append_printf(kept, "%s%s", kept->len ? ", " : "", kFieldNames[i]);
            continue;
        }
        if (bMoved || bLanguageChanged) ShowStoredHotkey(dialog, i, stored.ahk[i]);
        if (bMoved) bUpdated = TRUE;
    }
    if (kept->len != 0) {
        gchar* note =
            g_strdup_printf("The hotkeys were changed elsewhere. Kept as you typed: %s", kept->str);
        gtk_label_set_text(GTK_LABEL(dialog->note), note);
        g_free(note);
    } else if (bUpdated) {
        gtk_label_set_text(GTK_LABEL(dialog->note),
                           "The hotkeys were changed elsewhere and are shown as stored now");
    }
    g_string_free(kept, TRUE);
}

/* The library's watch descriptor is readable: something in the settings
 * directory changed. */
static gboolean OnSettingsChanged(gint fd, GIOCondition condition, gpointer data) {
    HotkeyDialog* dialog = data;
    (void)fd;
    (void)condition;
    const uint32_t dwChanged = VarneloxSettingsChanges();
    if (!dialog->bClosed &&
        (dwChanged & (VARNELOX_CHANGED_PANZOOM | VARNELOX_CHANGED_LANGUAGE)) != 0)
        FollowStoredSet(dialog, (dwChanged & VARNELOX_CHANGED_LANGUAGE) != 0);
    return G_SOURCE_CONTINUE;
}

/* ---- Report for tests -------------------------------------------------- */

/* One line per field, each led by the tag: name, text, problem. */
static void PrintReport(const HotkeyDialog* dialog, const char* tag) {
    for (int i = 0; i < HOTKEYSET_COUNT; ++i) {
        printf("%s\t%s\t%s\t%s\n", tag, kFieldNames[i],
               gtk_entry_get_text(GTK_ENTRY(dialog->entries[i])),
               gtk_label_get_text(GTK_LABEL(dialog->problems[i])));
    }
    printf("%s\tsave\t%s\n", tag, gtk_label_get_text(GTK_LABEL(dialog->saveResult)));
    printf("%s\tnote\t%s\n", tag, gtk_label_get_text(GTK_LABEL(dialog->note)));
    fflush(stdout);
}

static gboolean OnKeyPress(GtkWidget* window, GdkEventKey* event, gpointer data) {
    const gboolean bCtrl = (event->state & GDK_CONTROL_MASK) != 0;
    if (event->keyval == GDK_KEY_Escape || (bCtrl && event->keyval == GDK_KEY_q)) {
        gtk_widget_destroy(window);
        return TRUE;
    }
    if (bCtrl && event->keyval == GDK_KEY_s) {
        /* Leave the field first, as a click on Save would, and come back. */
        GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(window));
        gtk_window_set_focus(GTK_WINDOW(window), NULL);
        Save(data);
        if (focus != NULL) gtk_widget_grab_focus(focus);
        return TRUE;
    }
    if (bCtrl && event->keyval == GDK_KEY_r && ((HotkeyDialog*)data)->bReport) {
        PrintReport(data, "now");
        return TRUE;
    }
    return FALSE;
}

/* ---- Building the dialog ----------------------------------------------- */

static void BuildDialog(HotkeyDialog* dialog) {
    dialog->window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(dialog->window), "Pan and zoom hotkeys");
    gtk_container_set_border_width(GTK_CONTAINER(dialog->window), 12);
    g_object_set_data(G_OBJECT(dialog->window), kDialogKey, dialog);

    GtkWidget* grid = gtk_grid_new();
    gtk_grid_set_row_spacing(GTK_GRID(grid), 6);
    gtk_grid_set_column_spacing(GTK_GRID(grid), 12);
    gtk_container_add(GTK_CONTAINER(dialog->window), grid);

    for (int i = 0; i < HOTKEYSET_COUNT; ++i) {
        GtkWidget* name = gtk_label_new(kFieldNames[i]);
        gtk_widget_set_halign(name, GTK_ALIGN_START);
        GtkWidget* entry = gtk_entry_new();
        gtk_entry_set_width_chars(GTK_ENTRY(entry), 28);
        g_object_set_data(G_OBJECT(entry), "field-index", GINT_TO_POINTER(i));
        GtkWidget* problem = gtk_label_new("");
        gtk_widget_set_halign(problem, GTK_ALIGN_START);
        gtk_label_set_xalign(GTK_LABEL(problem), 0.0f);
        gtk_label_set_width_chars(GTK_LABEL(problem), 18);
        dialog->entries[i] = entry;
        dialog->problems[i] = problem;
        gtk_grid_attach(GTK_GRID(grid), name, 0, i, 1, 1);
        gtk_grid_attach(GTK_GRID(grid), entry, 1, i, 1, 1);
        gtk_grid_attach(GTK_GRID(grid), problem, 2, i, 1, 1);
        g_signal_connect(entry, "changed", G_CALLBACK(OnFieldChanged), dialog);
        g_signal_connect(entry, "focus-out-event", G_CALLBACK(OnFieldFocusOut), dialog);
    }

    GtkWidget* save = gtk_button_new_with_label("Save");
    dialog->saveResult = gtk_label_new("");
    gtk_widget_set_halign(dialog->saveResult, GTK_ALIGN_START);
    gtk_label_set_xalign(GTK_LABEL(dialog->saveResult), 0.0f);
    gtk_grid_attach(GTK_GRID(grid), save, 1, HOTKEYSET_COUNT, 1, 1);
    gtk_grid_attach(GTK_GRID(grid), dialog->saveResult, 2, HOTKEYSET_COUNT, 1, 1);
    g_signal_connect(save, "clicked", G_CALLBACK(OnSaveClicked), dialog);
    dialog->note = gtk_label_new("");
    gtk_widget_set_halign(dialog->note, GTK_ALIGN_START);
    gtk_grid_attach(GTK_GRID(grid), dialog->note, 0, HOTKEYSET_COUNT + 1, 3, 1);
    g_signal_connect(dialog->window, "key-press-event", G_CALLBACK(OnKeyPress), dialog);
}

static gboolean OnTimeout(gpointer data) {
    HotkeyDialog* dialog = data;
    fprintf(stderr, "gtk_hotkeys: timed out\n");
    if (!dialog->bClosed) gtk_widget_destroy(dialog->window);
    return G_SOURCE_REMOVE;
}

static void OnDestroy(GtkWidget* window, gpointer data) {
    (void)window;
    HotkeyDialog* dialog = data;
    if (dialog->bReport) PrintReport(dialog, "exit");
    dialog->bClosed = TRUE;
    VarneloxSetDialogItems(NULL);
    gtk_main_quit();
}

int main(int argc, char** argv) {
    gtk_init(&argc, &argv);
    static HotkeyDialog dialog;
    int bReport = 0;
    int nTimeoutSeconds = 0;
    for (int i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "--report") == 0) {
            bReport = 1;
        } else if (strcmp(argv[i], "--timeout") == 0 && i + 1 < argc) {
            nTimeoutSeconds = atoi(argv[++i]);
        } else {
            fprintf(stderr, "usage: %s [--report] [--timeout SECONDS]\n", argv[0]);
            return 2;
        }
    }

    BuildDialog(&dialog);
    dialog.bReport = bReport;
    /* The report runs before the entries go. */
    g_signal_connect(dialog.window, "destroy", G_CALLBACK(OnDestroy), &dialog);
    VarneloxSetDialogItems(&kDialogItems);
    ShowStoredSet(&dialog);
    /* Changes made elsewhere arrive in the main loop; without a watch the
     * dialog simply does not follow them. */
    const int nWatch = VarneloxSettingsWatchFd();
    if (nWatch >= 0) g_unix_fd_add(nWatch, G_IO_IN, OnSettingsChanged, &dialog);

    if (nTimeoutSeconds > 0) g_timeout_add_seconds((guint)nTimeoutSeconds, OnTimeout, &dialog);
    gtk_widget_show_all(dialog.window);
    gtk_main();
    return 0;
}
