/*
 * gtk_hotkeys - the suite's hotkey settings dialog, in GTK 3.
 *
 * Two pages: the six pan-and-zoom hotkeys (BRIMOLAX.INI), and the four
 * mode-switch hotkeys with their sizes, five number fields each (SELDRIN.INI).
 * The fields are filled with what is stored, as the library reads it; a
 * stored value that does not read as a hotkey is named in its field's note,
 * and Save asks before it replaces it. The library shows the hotkeys in the
 * fields, normalises a field when it loses the focus (unless that would
 * change more than letter case and blanks: the field is then marked with
 * what it reads as), and judges its text; a note beside each field tells
 * what is wrong with it, a hotkey used twice included, in the toolkit's
 * error style. Save writes each set that was changed, Defaults fills the
 * fields with the defaults (Save writes them), Cancel closes without saving.
 * Changes made elsewhere are followed in every field that is not being
 * edited.
 *
 * The files, sections, roles, their labels, the defaults and the ranges of
 * the sizes are the library's own (hotkey_sets/set_rules.h, pure data in C).
 *
 * A field also takes a hotkey by being pressed: while it has the focus, a
 * key with Ctrl or Alt is recorded as its hotkey (the library reads the key
 * event's keysym and modifiers), BackSpace clears a field that shows a
 * hotkey, and Escape gives up the field's change since it got the focus;
 * text can still be typed. The dialog's mnemonics and accelerators do not
 * fire from keys pressed in a field. Closing or Cancel with unsaved changes
 * asks first.
 *
 * The library reaches the fields through the two dialog-item services this
 * program lends it: the dialog's window handle is the GtkWindow itself, and
 * an item id is the field's index: 0 to 5 the pan-and-zoom roles, 6 to 9 the
 * mode-switch entries, and 10 a field no one sees, where the library shows
 * a field's normal form for the dialog to compare.
 *
 * Options:
 *   --report         print every field's text and problem on exit, on
 *                    SIGUSR1, and whenever Ctrl+R is pressed outside a field;
 *                    and a line when the dialog asks before closing
 *   --timeout SECS   quit on its own after SECS seconds
 * Outside a field Escape or Ctrl+Q quits, Ctrl+S saves, Alt+P and Alt+M show
 * the pages.
 */
#include <glib-unix.h>
#include <gtk/gtk.h>
#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* The library's rules of the sets (hotkey_sets/set_rules.h, which ships beside
 * this file). */
#include "set_rules.h"
#include "varnelox.h"

#define FIRST_MODESWITCH_ITEM HOTKEYSET_COUNT
#define HOTKEY_FIELD_COUNT (HOTKEYSET_COUNT + SELDRINHOTKEYSET_COUNT)
/* The field no one sees. */
#define SCRATCH_ITEM HOTKEY_FIELD_COUNT
/* An entry's numbers: width and height of both sizes, then the mode. */
#define SIZE_FIELD_COUNT 5
/* The most a stored value is read. */
#define STORED_TEXT_SIZE 256

/* The name in the report (a role's settings key) and the label people read. */
static const char* FieldName(int nItem) {
    static const char* const kEntryNames[SELDRINHOTKEYSET_COUNT] = {"Entry1", "Entry2", "Entry3",
                                                                    "Entry4"};
    return nItem < FIRST_MODESWITCH_ITEM ? PanZoomKeyNames[nItem]
                                         : kEntryNames[nItem - FIRST_MODESWITCH_ITEM];
}

static const char* FieldLabel(int nItem) {
    static const char* const kEntryLabels[SELDRINHOTKEYSET_COUNT] = {"Entry 1", "Entry 2",
                                                                     "Entry 3", "Entry 4"};
    return nItem < FIRST_MODESWITCH_ITEM ? kPanZoomRoleLabels[nItem]
                                         : kEntryLabels[nItem - FIRST_MODESWITCH_ITEM];
}

/* What the program keeps for its dialog, attached to the window. */
typedef struct {
    GtkWidget* window;
    GtkWidget* notebook;
    GtkWidget* entries[HOTKEY_FIELD_COUNT];
    GtkWidget* problems[HOTKEY_FIELD_COUNT];
    GtkWidget* sizes[SELDRINHOTKEYSET_COUNT][SIZE_FIELD_COUNT]; /* number fields */
    GtkWidget* saveResult;
    GtkWidget* note; /* says when the sets changed elsewhere */
    /* Each field as last filled from the settings files or saved: its text
     * and hotkey (and an entry's sizes). A field whose text differs is being
     * edited. */
    gchar* shownText[HOTKEY_FIELD_COUNT];
    gchar* shownSizes[SELDRINHOTKEYSET_COUNT];
    HOTKEY shownHotkey[HOTKEY_FIELD_COUNT];
    /* A stored value that does not read as a hotkey (UTF-8), or NULL. */
    gchar* storedUnread[HOTKEY_FIELD_COUNT];
    gchar* focusText[HOTKEY_FIELD_COUNT]; /* each field's text when it got the focus */
    gchar* scratch;                       /* the text of the field no one sees */
    gboolean bReport;                     /* print the fields on exit */
    gboolean bClosed;                     /* the window is going: no more field work */
} HotkeyDialog;

static const char* const kDialogKey = "varnelox-hotkey-dialog";

static HotkeyDialog* DialogFromHandle(HWND hDlg) {
    if (hDlg == NULL || !GTK_IS_WINDOW(hDlg)) return NULL;
    return g_object_get_data(G_OBJECT(hDlg), kDialogKey);
}

static GtkWidget* FieldEntry(HWND hDlg, int16_t nItem) {
    HotkeyDialog* dialog = DialogFromHandle(hDlg);
    if (dialog == NULL || nItem < 0 || nItem >= HOTKEY_FIELD_COUNT) return NULL;
    return dialog->entries[nItem];
}

/* ---- The dialog-item services lent to the library ---------------------- */

/* The library's text is 8-bit Windows-1252, as language modules carry it;
 * GTK's is UTF-8. */
static const char* const kLibraryCharset = "WINDOWS-1252";

/* The text of an item, as the dialog holds it (UTF-8). */
static const char* ItemText(HWND hDlg, int16_t nItem) {
    HotkeyDialog* dialog = DialogFromHandle(hDlg);
    if (dialog != NULL && nItem == SCRATCH_ITEM) return dialog->scratch ? dialog->scratch : "";
    GtkWidget* entry = FieldEntry(hDlg, nItem);
    return entry != NULL ? gtk_entry_get_text(GTK_ENTRY(entry)) : NULL;
}

static void GetItemText(HWND hDlg, int16_t nItem, char* lpszBuffer, int16_t nSize) {
    const char* utf8 = ItemText(hDlg, nItem);
    if (nSize <= 0) return;
    lpszBuffer[0] = '\0';
    if (utf8 == NULL) return;
    /* A character Windows-1252 lacks becomes "?", which names no key. */
    gchar* text =
        g_convert_with_fallback(utf8, -1, kLibraryCharset, "UTF-8", "?", NULL, NULL, NULL);
    if (text == NULL) return;
    g_strlcpy(lpszBuffer, text, (gsize)nSize);
    g_free(text);
}

static void SetItemText(HWND hDlg, int16_t nItem, const char* lpszText) {
    HotkeyDialog* dialog = DialogFromHandle(hDlg);
    gchar* text =
        g_convert_with_fallback(lpszText, -1, "UTF-8", kLibraryCharset, "?", NULL, NULL, NULL);
    if (dialog != NULL && nItem == SCRATCH_ITEM) {
        g_free(dialog->scratch);
        dialog->scratch = text != NULL ? text : g_strdup("");
        return;
    }
    GtkWidget* entry = FieldEntry(hDlg, nItem);
    if (entry != NULL) gtk_entry_set_text(GTK_ENTRY(entry), text != NULL ? text : "");
    g_free(text);
}

static const VARNELOXDIALOGITEMS kDialogItems = {GetItemText, SetItemText};

/* ---- Mode-switch sizes ------------------------------------------------- */

/* The entry's numbers from its five number fields. */
static void ReadSizes(HotkeyDialog* dialog, int nEntry, SELDRINHOTKEY* pEntry) {
    GtkWidget* const* fields = dialog->sizes[nEntry];
    pEntry->lWidth1 = gtk_spin_button_get_value_as_int(GTK_SPIN_BUTTON(fields[0]));
    pEntry->lHeight1 = gtk_spin_button_get_value_as_int(GTK_SPIN_BUTTON(fields[1]));
    pEntry->lWidth2 = gtk_spin_button_get_value_as_int(GTK_SPIN_BUTTON(fields[2]));
    pEntry->lHeight2 = gtk_spin_button_get_value_as_int(GTK_SPIN_BUTTON(fields[3]));
    pEntry->lMode = gtk_spin_button_get_value_as_int(GTK_SPIN_BUTTON(fields[4]));
    pEntry->lModeCopy = pEntry->lMode;
}

static gchar* SizesText(const SELDRINHOTKEY* pEntry) {
    return g_strdup_printf("%ldx%ld,%ldx%ld,%ld", (long)pEntry->lWidth1, (long)pEntry->lHeight1,
                           (long)pEntry->lWidth2, (long)pEntry->lHeight2, (long)pEntry->lMode);
}

/* The five number fields as one text, for comparing and for the report. */
static gchar* ShownSizesText(HotkeyDialog* dialog, int nEntry) {
    SELDRINHOTKEY entry;
    ReadSizes(dialog, nEntry, &entry);
    return SizesText(&entry);
}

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

/* The field's text as the library would show it after leaving the field
 * (newly allocated), or NULL when the library leaves the text as it is. */
static gchar* NormalFieldText(HotkeyDialog* dialog, int16_t nItem) {
    HOTKEY hotkey;
    if (READHOTKEYFROMDLG(dialog->window, nItem, &hotkey) == HKFIELD_NOKEY) return NULL;
    SENDHOTKEYTODLG(dialog->window, SCRATCH_ITEM, &hotkey);
    return g_strdup(dialog->scratch != NULL ? dialog->scratch : "");
}

/* Whether two texts differ in nothing but letter case and blanks ("_" being
 * a blank too, as fields show it). */
static gboolean SameButCaseAndBlanks(const char* first, const char* second) {
    for (;;) {
        while (*first == ' ' || *first == '\t' || *first == '_') ++first;
        while (*second == ' ' || *second == '\t' || *second == '_') ++second;
        if (*first == '\0' || *second == '\0') return *first == *second;
        if (g_ascii_tolower(*first) != g_ascii_tolower(*second)) return FALSE;
        ++first, ++second;
    }
}

/* What the field reads as, when leaving it would rewrite it beyond letter
 * case and blanks ("ctrl+alt+page" reads as "Ctrl+Alt+Page Up", "ctrl+a+b"
 * as "Ctrl+B"): newly allocated, else NULL. */
static gchar* ReadsAsMoreThanItSays(HotkeyDialog* dialog, int16_t nItem) {
    gchar* normal = NormalFieldText(dialog, nItem);
    if (normal == NULL) return NULL;
    if (!SameButCaseAndBlanks(gtk_entry_get_text(GTK_ENTRY(dialog->entries[nItem])), normal))
        return normal;
    g_free(normal);
    return NULL;
}

/* The field and its note in the toolkit's style for an error, a warning or
 * neither: an icon in the field, the note in the style's colour. The note
 * keeps its width whatever it says; the whole text is its tooltip. */
static void ShowProblem(HotkeyDialog* dialog, int nItem, const char* text, gboolean bError) {
    GtkWidget* entry = dialog->entries[nItem];
    GtkWidget* note = dialog->problems[nItem];
    GtkStyleContext* entryStyle = gtk_widget_get_style_context(entry);
    GtkStyleContext* noteStyle = gtk_widget_get_style_context(note);
    const gboolean bShown = text[0] != '\0';
    const char* lpszClass = bError ? GTK_STYLE_CLASS_ERROR : GTK_STYLE_CLASS_WARNING;
    gtk_style_context_remove_class(entryStyle, GTK_STYLE_CLASS_ERROR);
    gtk_style_context_remove_class(entryStyle, GTK_STYLE_CLASS_WARNING);
    gtk_style_context_remove_class(noteStyle, GTK_STYLE_CLASS_ERROR);
    gtk_style_context_remove_class(noteStyle, GTK_STYLE_CLASS_WARNING);
    if (bShown) {
        gtk_style_context_add_class(entryStyle, lpszClass);
        gtk_style_context_add_class(noteStyle, lpszClass);
    }
    gtk_entry_set_icon_from_icon_name(GTK_ENTRY(entry), GTK_ENTRY_ICON_SECONDARY,
                                      !bShown  ? NULL
                                      : bError ? "dialog-error-symbolic"
                                               : "dialog-warning-symbolic");
    gtk_entry_set_icon_tooltip_text(GTK_ENTRY(entry), GTK_ENTRY_ICON_SECONDARY,
                                    bShown ? text : NULL);
    gtk_label_set_text(GTK_LABEL(note), text);
    gtk_widget_set_tooltip_text(note, bShown ? text : NULL);
}

/* What every field holds, as the library reads it. */
typedef struct {
    HOTKEY hotkeys[HOTKEY_FIELD_COUNT];
    int16_t anStatus[HOTKEY_FIELD_COUNT];
    SELDRINHOTKEY entries[SELDRINHOTKEYSET_COUNT];
    gboolean bAcceptable;
} FieldReadings;

static gboolean FieldEdited(const HotkeyDialog* dialog, int16_t nItem);

/* Reads every field back and shows what is wrong with each: the library's
 * status, or a hotkey that another field has too (errors); a text that reads
 * as more than it says, or a stored value that is no hotkey (warnings). */
static FieldReadings CheckFields(HotkeyDialog* dialog) {
    FieldReadings r;
    memset(&r, 0, sizeof r);
    r.bAcceptable = TRUE;
    for (int16_t i = 0; i < HOTKEY_FIELD_COUNT; ++i)
        r.anStatus[i] = READHOTKEYFROMDLG(dialog->window, i, &r.hotkeys[i]);
    EMPTYSELDRINHOTKEYSET((SELDRINHOTKEYSET*)r.entries);
    for (int i = 0; i < HOTKEY_FIELD_COUNT; ++i) {
        GString* problem = g_string_new(ProblemText(r.anStatus[i]));
        gboolean bError = r.anStatus[i] != HKFIELD_OK;
        if (i >= FIRST_MODESWITCH_ITEM && r.hotkeys[i].nKeyIndex != HKKEY_NONE) {
            SELDRINHOTKEY* pEntry = &r.entries[i - FIRST_MODESWITCH_ITEM];
            ReadSizes(dialog, i - FIRST_MODESWITCH_ITEM, pEntry);
            pEntry->hk = r.hotkeys[i];
        }
        for (int j = 0; j < HOTKEY_FIELD_COUNT && r.hotkeys[i].nKeyIndex != HKKEY_NONE; ++j) {
            if (j == i || !HOTKEYSEQUAL(&r.hotkeys[i], &r.hotkeys[j])) continue;
            g_string_append_printf(problem, "%salso %s", problem->len ? "; " : "", FieldLabel(j));
            bError = TRUE;
            break;
        }
        if (bError) r.bAcceptable = FALSE;
        gchar* readsAs = ReadsAsMoreThanItSays(dialog, (int16_t)i);
        if (readsAs != NULL)
            g_string_append_printf(problem, "%sreads as %s", problem->len ? "; " : "",
                                   readsAs[0] != '\0' ? readsAs : "no hotkey");
        g_free(readsAs);
        if (dialog->storedUnread[i] != NULL && !FieldEdited(dialog, (int16_t)i))
            g_string_append_printf(problem, "%sstored: %s, not a hotkey", problem->len ? "; " : "",
                                   dialog->storedUnread[i]);
        ShowProblem(dialog, i, problem->str, bError);
        g_string_free(problem, TRUE);
    }
    return r;
}

/* Also runs while the library sets a field's text, from inside its call:
 * the library allows that. */
static void OnFieldChanged(GtkEditable* editable, gpointer data) {
    HotkeyDialog* dialog = data;
    (void)editable;
    if (dialog->bClosed) return;
    CheckFields(dialog);
    gtk_label_set_text(GTK_LABEL(dialog->saveResult), "");
}

static void OnSizeChanged(GtkSpinButton* button, gpointer data) {
    OnFieldChanged(GTK_EDITABLE(button), data);
}

/* Leaving a field shows it in its normal form, unless that changes more
 * than letter case and blanks: then the field keeps the text and its note
 * says what it reads as. */
static gboolean OnFieldFocusOut(GtkWidget* entry, GdkEvent* event, gpointer data) {
    HotkeyDialog* dialog = data;
    (void)event;
    if (dialog->bClosed) return FALSE;
    const int16_t nItem = FieldIndex(entry);
    gchar* readsAs = ReadsAsMoreThanItSays(dialog, nItem);
    if (readsAs == NULL) HKFIELDKILLFOCUS(dialog->window, nItem);
    g_free(readsAs);
    CheckFields(dialog);
    return FALSE; /* the entry's own handling goes on */
}

/* ---- Loading and saving ------------------------------------------------ */

/* The entry's numbers in its number fields; an entry without a hotkey shows
 * the default numbers of its place. */
static void SetSizes(HotkeyDialog* dialog, int nEntry, const SELDRINHOTKEY* pEntry) {
    const gboolean bKey = pEntry->hk.nKeyIndex != HKKEY_NONE;
    const int32_t alValues[SIZE_FIELD_COUNT] = {
        bKey ? pEntry->lWidth1 : kDefaultModeSwitchWidth,
        bKey ? pEntry->lHeight1 : kDefaultModeSwitchHeight,
        bKey ? pEntry->lWidth2 : kDefaultModeSwitchWidth,
        bKey ? pEntry->lHeight2 : kDefaultModeSwitchHeight,
        bKey ? pEntry->lMode : kDefaultModeSwitchEntries[nEntry].lMode};
    for (int i = 0; i < SIZE_FIELD_COUNT; ++i)
        gtk_spin_button_set_value(GTK_SPIN_BUTTON(dialog->sizes[nEntry][i]), alValues[i]);
}

/* The field now holds what the settings file holds for it. */
static void RememberShown(HotkeyDialog* dialog, int16_t nItem, HOTKEY hotkey) {
    g_free(dialog->shownText[nItem]);
    dialog->shownText[nItem] = g_strdup(gtk_entry_get_text(GTK_ENTRY(dialog->entries[nItem])));
    dialog->shownHotkey[nItem] = hotkey;
    if (nItem >= FIRST_MODESWITCH_ITEM) {
        const int nEntry = nItem - FIRST_MODESWITCH_ITEM;
        g_free(dialog->shownSizes[nEntry]);
        dialog->shownSizes[nEntry] = ShownSizesText(dialog, nEntry);
    }
}

static void ShowHotkey(HotkeyDialog* dialog, int16_t nItem, HOTKEY hotkey) {
    SENDHOTKEYTODLG(dialog->window, nItem, &hotkey);
}

static void ShowEntry(HotkeyDialog* dialog, int nEntry, const SELDRINHOTKEY* pEntry) {
    SetSizes(dialog, nEntry, pEntry);
    ShowHotkey(dialog, (int16_t)(FIRST_MODESWITCH_ITEM + nEntry), pEntry->hk);
}

/* Both sets as stored: what the library reads, with no defaults. */
static void ReadStoredSets(HOTKEYSET* pPanZoom, SELDRINHOTKEYSET* pModeSwitch) {
    READHOTKEYSET(pPanZoom);
    EMPTYSELDRINHOTKEYSET(pModeSwitch);
    READSELDRINHOTKEYSET(pModeSwitch);
}

/* Keeps the stored value of each field that the library reads as no hotkey
 * although it holds something: a pan-and-zoom value, or the key of a
 * mode-switch line. */
static void FindUnreadStored(HotkeyDialog* dialog, const HOTKEYSET* pPanZoom,
                             const SELDRINHOTKEYSET* pModeSwitch) {
    char szStored[STORED_TEXT_SIZE];
    for (int i = 0; i < HOTKEY_FIELD_COUNT; ++i) {
        g_free(dialog->storedUnread[i]);
        dialog->storedUnread[i] = NULL;
    }
    for (int i = 0; i < HOTKEYSET_COUNT; ++i) {
        if (pPanZoom->ahk[i].nKeyIndex != HKKEY_NONE) continue;
        if (VarneloxGetSettingsValue(kPanZoomFile, kPanZoomSection, PanZoomKeyNames[i], szStored,
                                     sizeof szStored) <= 0)
            continue;
        gchar* text = g_strstrip(
            g_convert_with_fallback(szStored, -1, "UTF-8", kLibraryCharset, "?", NULL, NULL, NULL));
        if (text != NULL && text[0] != '\0')
            dialog->storedUnread[i] = text;
        else
            g_free(text);
    }
    /* The entries are filled from the section's lines in their order. */
    if (VarneloxGetSettingsValue(kModeSwitchFile, kModeSwitchSection, NULL, szStored,
                                 sizeof szStored) <= 0)
        return;
    const char* pKey = szStored;
    for (int i = 0; i < SELDRINHOTKEYSET_COUNT && *pKey != '\0'; ++i, pKey += strlen(pKey) + 1)
        if (pModeSwitch->aEntries[i].hk.nKeyIndex == HKKEY_NONE)
            dialog->storedUnread[FIRST_MODESWITCH_ITEM + i] =
                g_convert_with_fallback(pKey, -1, "UTF-8", kLibraryCharset, "?", NULL, NULL, NULL);
}

static void ShowStoredSets(HotkeyDialog* dialog) {
    HOTKEYSET panZoom;
    SELDRINHOTKEYSET modeSwitch;
    ReadStoredSets(&panZoom, &modeSwitch);
    for (int16_t i = 0; i < HOTKEYSET_COUNT; ++i) {
        ShowHotkey(dialog, i, panZoom.ahk[i]);
        RememberShown(dialog, i, panZoom.ahk[i]);
    }
    for (int i = 0; i < SELDRINHOTKEYSET_COUNT; ++i) {
        ShowEntry(dialog, i, &modeSwitch.aEntries[i]);
        RememberShown(dialog, (int16_t)(FIRST_MODESWITCH_ITEM + i), modeSwitch.aEntries[i].hk);
    }
    FindUnreadStored(dialog, &panZoom, &modeSwitch);
}

/* Asks before a save replaces stored values that are no hotkeys: they may
 * mean something to a person who wrote them. TRUE: replace them. */
static gboolean ConfirmReplacingUnread(HotkeyDialog* dialog, const GString* list) {
    GtkWidget* ask = gtk_message_dialog_new(
        GTK_WINDOW(dialog->window), GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT,
        GTK_MESSAGE_WARNING, GTK_BUTTONS_NONE, "Replace stored values that are not hotkeys?");
    gtk_message_dialog_format_secondary_text(
        GTK_MESSAGE_DIALOG(ask), "%s\n\nSaving writes what the fields hold in their place.",
        list->str);
    gtk_dialog_add_buttons(GTK_DIALOG(ask), "_Keep them", GTK_RESPONSE_CANCEL, "_Replace",
                           GTK_RESPONSE_ACCEPT, NULL);
    gtk_dialog_set_default_response(GTK_DIALOG(ask), GTK_RESPONSE_CANCEL);
    gtk_window_set_title(GTK_WINDOW(ask), "Replace stored values");
    const gint nResponse = gtk_dialog_run(GTK_DIALOG(ask));
    gtk_widget_destroy(ask);
    return nResponse == GTK_RESPONSE_ACCEPT;
}

/* The stored values that a write of the sets would replace although they are
 * no hotkeys, one line each; empty when there are none. */
static GString* UnreadStoredToReplace(HotkeyDialog* dialog, gboolean bPanZoom,
                                      gboolean bModeSwitch) {
    GString* list = g_string_new(NULL);
    for (int i = 0; i < HOTKEY_FIELD_COUNT; ++i) {
        const gboolean bWritten = i < FIRST_MODESWITCH_ITEM ? bPanZoom : bModeSwitch;
        if (bWritten && dialog->storedUnread[i] != NULL)
            g_string_append_printf(list, "%s%s: stored %s", list->len ? "\n" : "", FieldLabel(i),
                                   dialog->storedUnread[i]);
    }
    return list;
}

static void Save(HotkeyDialog* dialog) {
    const FieldReadings r = CheckFields(dialog);
    const char* result = "Saved";
    if (!r.bAcceptable) {
        result = "Not saved: correct the marked fields";
    } else {
        HOTKEYSET panZoom, storedPanZoom;
        SELDRINHOTKEYSET modeSwitch, storedModeSwitch;
        memcpy(panZoom.ahk, r.hotkeys, sizeof panZoom.ahk);
        memcpy(modeSwitch.aEntries, r.entries, sizeof modeSwitch.aEntries);
        ReadStoredSets(&storedPanZoom, &storedModeSwitch);
        FindUnreadStored(dialog, &storedPanZoom, &storedModeSwitch);
        /* A set is written only when it changed: the file keeps its lines otherwise. */
        const gboolean bPanZoom = !HOTKEYSETSEQUAL(&panZoom, &storedPanZoom);
        const gboolean bModeSwitch = !SELDRINHOTKEYSETSEQUAL(&modeSwitch, &storedModeSwitch);
        GString* unread = UnreadStoredToReplace(dialog, bPanZoom, bModeSwitch);
        const gboolean bGoOn = unread->len == 0 || ConfirmReplacingUnread(dialog, unread);
        g_string_free(unread, TRUE);
        gboolean bWritten = TRUE;
        if (bGoOn && bPanZoom) bWritten = WRITEHOTKEYSET(&panZoom) != 0;
        if (bGoOn && bWritten && bModeSwitch) bWritten = WRITESELDRINHOTKEYSET(&modeSwitch) != 0;
        if (!bGoOn) {
            result = "Not saved: the stored values were kept";
        } else if (bWritten) {
            /* The fields as they read back: in normal form, the entries with a
             * hotkey first. */
            ReadStoredSets(&storedPanZoom, &storedModeSwitch);
            for (int16_t i = 0; i < HOTKEYSET_COUNT; ++i) {
                ShowHotkey(dialog, i, storedPanZoom.ahk[i]);
                RememberShown(dialog, i, storedPanZoom.ahk[i]);
            }
            for (int i = 0; i < SELDRINHOTKEYSET_COUNT; ++i) {
                ShowEntry(dialog, i, &storedModeSwitch.aEntries[i]);
                RememberShown(dialog, (int16_t)(FIRST_MODESWITCH_ITEM + i),
                              storedModeSwitch.aEntries[i].hk);
            }
            FindUnreadStored(dialog, &storedPanZoom, &storedModeSwitch);
            CheckFields(dialog);
            gtk_label_set_text(GTK_LABEL(dialog->note), "");
        } else {
            result = "Not saved: a settings file could not be written";
        }
    }
    gtk_label_set_text(GTK_LABEL(dialog->saveResult), result);
}

static void OnSaveClicked(GtkButton* button, gpointer data) {
    (void)button;
    Save(data);
}

/* Fills every field with the defaults; nothing is written until Save. */
static void OnDefaultsClicked(GtkButton* button, gpointer data) {
    HotkeyDialog* dialog = data;
    (void)button;
    HOTKEYSET panZoom;
    SELDRINHOTKEYSET modeSwitch;
    DEFAULTHOTKEYSET(&panZoom);
    DEFAULTSELDRINHOTKEYSET(&modeSwitch);
    for (int16_t i = 0; i < HOTKEYSET_COUNT; ++i) ShowHotkey(dialog, i, panZoom.ahk[i]);
    for (int i = 0; i < SELDRINHOTKEYSET_COUNT; ++i) ShowEntry(dialog, i, &modeSwitch.aEntries[i]);
    CheckFields(dialog);
    gtk_label_set_text(GTK_LABEL(dialog->note), "");
    gtk_label_set_text(GTK_LABEL(dialog->saveResult), "Defaults shown: Save writes them");
}

static void CloseAsking(HotkeyDialog* dialog);

static void OnCancelClicked(GtkButton* button, gpointer data) {
    (void)button;
    CloseAsking(data);
}

/* ---- Following changes made elsewhere ---------------------------------- */

static gboolean FieldEdited(const HotkeyDialog* dialog, int16_t nItem) {
    if (g_strcmp0(gtk_entry_get_text(GTK_ENTRY(dialog->entries[nItem])),
                  dialog->shownText[nItem]) != 0)
        return TRUE;
    if (nItem < FIRST_MODESWITCH_ITEM) return FALSE;
    gchar* sizes = ShownSizesText((HotkeyDialog*)dialog, nItem - FIRST_MODESWITCH_ITEM);
    const gboolean bEdited =
        g_strcmp0(sizes, dialog->shownSizes[nItem - FIRST_MODESWITCH_ITEM]) != 0;
    g_free(sizes);
    return bEdited;
}

/* Shows the stored sets in every field that the user has not changed; a
 * field being edited keeps its text, and the note names it when the stored
 * hotkey moved under it. After a language change every untouched field is
 * shown again, in the new display names. */
static void FollowStoredSets(HotkeyDialog* dialog, gboolean bLanguageChanged) {
    HOTKEYSET panZoom;
    SELDRINHOTKEYSET modeSwitch;
    ReadStoredSets(&panZoom, &modeSwitch);
    GString* kept = g_string_new(NULL);
    gboolean bUpdated = FALSE;
    for (int16_t i = 0; i < HOTKEY_FIELD_COUNT; ++i) {
        const gboolean bModeSwitch = i >= FIRST_MODESWITCH_ITEM;
        const SELDRINHOTKEY* pEntry =
            bModeSwitch ? &modeSwitch.aEntries[i - FIRST_MODESWITCH_ITEM] : NULL;
        const HOTKEY stored = bModeSwitch ? pEntry->hk : panZoom.ahk[i];
        gboolean bMoved = !HOTKEYSEQUAL(&stored, &dialog->shownHotkey[i]);
        if (bModeSwitch && !bMoved && stored.nKeyIndex != HKKEY_NONE) {
            gchar* sizes = SizesText(pEntry);
            bMoved = g_strcmp0(sizes, dialog->shownSizes[i - FIRST_MODESWITCH_ITEM]) != 0;
            g_free(sizes);
        }
        if (FieldEdited(dialog, i)) {
            if (bMoved) g_string_append_printf(kept, "%s%s", kept->len ? ", " : "", FieldLabel(i));
            continue;
        }
        if (bMoved || bLanguageChanged) {
            if (bModeSwitch)
                ShowEntry(dialog, i - FIRST_MODESWITCH_ITEM, pEntry);
            else
                ShowHotkey(dialog, i, stored);
            RememberShown(dialog, i, stored);
        }
        if (bMoved) bUpdated = TRUE;
    }
    FindUnreadStored(dialog, &panZoom, &modeSwitch);
    CheckFields(dialog);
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
    if (!dialog->bClosed && dwChanged != 0)
        FollowStoredSets(dialog, (dwChanged & VARNELOX_CHANGED_LANGUAGE) != 0);
    return G_SOURCE_CONTINUE;
}

/* ---- Recording a pressed hotkey --------------------------------------- */

/* The hotkey field that has the focus, or -1. */
static int16_t FocusedField(const HotkeyDialog* dialog) {
    GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(dialog->window));
    for (int16_t i = 0; i < HOTKEY_FIELD_COUNT; ++i)
        if (focus == dialog->entries[i]) return i;
    return -1;
}

/* Whether the field shows a whole hotkey, as the library writes it. */
static gboolean FieldShowsHotkey(HotkeyDialog* dialog, int16_t nItem) {
    HOTKEY hotkey;
    if (READHOTKEYFROMDLG(dialog->window, nItem, &hotkey) != HKFIELD_OK) return FALSE;
    char szShown[VARNELOX_FORM_BUFSIZE];
    if (VarneloxFormatHotkey(&hotkey, VARNELOX_FORM_DISPLAY_UTF8, szShown, sizeof szShown) == 0)
        return FALSE;
    return strcmp(szShown, gtk_entry_get_text(GTK_ENTRY(dialog->entries[nItem]))) == 0;
}

static void PutCursorAtEnd(GtkWidget* entry) {
    gtk_editable_set_position(GTK_EDITABLE(entry), -1);
}

/* The keysym of the pressed key without Shift, Ctrl and Alt, in the layout in
 * use (the other modifiers kept: NumLock turns the keypad into digits), so
 * that Shift+3 is 3 whatever the layout puts above it. */
static guint FirstLevelKeyval(const GdkEventKey* event) {
    guint keyval = event->keyval;
    const GdkModifierType locks =
        event->state & ~(GDK_SHIFT_MASK | GDK_CONTROL_MASK | GDK_MOD1_MASK);
    gdk_keymap_translate_keyboard_state(gdk_keymap_get_for_display(gdk_display_get_default()),
                                        event->hardware_keycode, locks, event->group, &keyval, NULL,
                                        NULL, NULL);
    return keyval;
}

/* A key pressed in a hotkey field: a key with Ctrl or Alt becomes the
 * field's hotkey, and no mnemonic or accelerator of the dialog sees it;
 * BackSpace clears a field that shows a hotkey; Escape gives up the field's
 * change. Other keys (text, Tab, the arrows) go on to the field. TRUE when
 * the key was taken. */
static gboolean RecordKeyInField(HotkeyDialog* dialog, const GdkEventKey* event) {
    if (dialog->bClosed) return FALSE;
    const int16_t nItem = FocusedField(dialog);
    if (nItem < 0) return FALSE;
    GtkWidget* entry = dialog->entries[nItem];
    const guint modifiers = event->state & gtk_accelerator_get_default_mod_mask();
    if (event->keyval == GDK_KEY_Escape && modifiers == 0) {
        gtk_entry_set_text(GTK_ENTRY(entry),
                           dialog->focusText[nItem] ? dialog->focusText[nItem] : "");
        PutCursorAtEnd(entry);
        return TRUE;
    }
    if (event->keyval == GDK_KEY_BackSpace && modifiers == 0 && FieldShowsHotkey(dialog, nItem)) {
        gtk_entry_set_text(GTK_ENTRY(entry), "");
        return TRUE;
    }
    if ((modifiers & (GDK_CONTROL_MASK | GDK_MOD1_MASK)) == 0) return FALSE;
    HOTKEY hotkey;
    /* A modifier key pressed on its own, or a key outside the table, records
     * nothing; it still goes to no mnemonic or accelerator. */
    if (VarneloxKeysymToHotkey(FirstLevelKeyval(event), event->state, &hotkey)) {
        SENDHOTKEYTODLG(dialog->window, nItem, &hotkey);
        PutCursorAtEnd(entry);
    }
    return TRUE;
}

static gboolean OnFieldFocusIn(GtkWidget* entry, GdkEvent* event, gpointer data) {
    HotkeyDialog* dialog = data;
    (void)event;
    const int16_t nItem = FieldIndex(entry);
    g_free(dialog->focusText[nItem]);
    dialog->focusText[nItem] = g_strdup(gtk_entry_get_text(GTK_ENTRY(entry)));
    return FALSE;
}

static void EnableRecording(HotkeyDialog* dialog) {
    for (int i = 0; i < HOTKEY_FIELD_COUNT; ++i)
        g_signal_connect(dialog->entries[i], "focus-in-event", G_CALLBACK(OnFieldFocusIn), dialog);
}

/* ---- Closing ----------------------------------------------------------- */

static gboolean HasUnsavedChanges(const HotkeyDialog* dialog) {
    for (int16_t i = 0; i < HOTKEY_FIELD_COUNT; ++i)
        if (FieldEdited(dialog, i)) return TRUE;
    return FALSE;
}

static const char* const kDiscardQuestion = "Discard the unsaved changes?";

/* Whether the dialog may close: without unsaved changes, or when the user
 * says to discard them. */
static gboolean MayClose(HotkeyDialog* dialog) {
    if (!HasUnsavedChanges(dialog)) return TRUE;
    if (dialog->bReport) {
        printf("ask\t%s\n", kDiscardQuestion);
        fflush(stdout);
    }
    GtkWidget* ask =
        gtk_message_dialog_new(GTK_WINDOW(dialog->window), GTK_DIALOG_MODAL, GTK_MESSAGE_QUESTION,
                               GTK_BUTTONS_NONE, "%s", kDiscardQuestion);
    gtk_dialog_add_buttons(GTK_DIALOG(ask), "_Keep Editing", GTK_RESPONSE_CANCEL, "_Discard",
                           GTK_RESPONSE_ACCEPT, NULL);
    gtk_dialog_set_default_response(GTK_DIALOG(ask), GTK_RESPONSE_CANCEL);
    const gint nResponse = gtk_dialog_run(GTK_DIALOG(ask));
    gtk_widget_destroy(ask);
    return nResponse == GTK_RESPONSE_ACCEPT;
}

static void CloseAsking(HotkeyDialog* dialog) {
    if (!dialog->bClosed && MayClose(dialog)) gtk_widget_destroy(dialog->window);
}

/* The window's close button. */
static gboolean OnDeleteEvent(GtkWidget* window, GdkEvent* event, gpointer data) {
    (void)window, (void)event;
    return !MayClose(data);
}

/* ---- Report for tests -------------------------------------------------- */

/* One line per field, each led by the tag: name, text, problem; a
 * mode-switch entry's sizes come after its text. */
static void PrintReport(const HotkeyDialog* dialog, const char* tag) {
    for (int i = 0; i < HOTKEY_FIELD_COUNT; ++i) {
        const char* text = gtk_entry_get_text(GTK_ENTRY(dialog->entries[i]));
        const char* problem = gtk_label_get_text(GTK_LABEL(dialog->problems[i]));
        if (i < FIRST_MODESWITCH_ITEM) {
            printf("%s\t%s\t%s\t%s\n", tag, FieldName(i), text, problem);
        } else {
            gchar* sizes = ShownSizesText((HotkeyDialog*)dialog, i - FIRST_MODESWITCH_ITEM);
            printf("%s\t%s\t%s\t%s\t%s\n", tag, FieldName(i), text, sizes, problem);
            g_free(sizes);
        }
    }
    printf("%s\tsave\t%s\n", tag, gtk_label_get_text(GTK_LABEL(dialog->saveResult)));
    printf("%s\tnote\t%s\n", tag, gtk_label_get_text(GTK_LABEL(dialog->note)));
    fflush(stdout);
}

static gboolean OnReportSignal(gpointer data) {
    PrintReport(data, "now");
    return G_SOURCE_CONTINUE;
}

static gboolean OnKeyPress(GtkWidget* window, GdkEventKey* event, gpointer data) {
    const gboolean bCtrl = (event->state & GDK_CONTROL_MASK) != 0;
    if (RecordKeyInField(data, event)) return TRUE;
    if (event->keyval == GDK_KEY_Escape || (bCtrl && event->keyval == GDK_KEY_q)) {
        CloseAsking(data);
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

static GtkWidget* LeftLabel(const char* text) {
    GtkWidget* label = gtk_label_new(text);
    gtk_widget_set_halign(label, GTK_ALIGN_START);
    gtk_label_set_xalign(GTK_LABEL(label), 0.0f);
    return label;
}

static GtkWidget* NewGrid(void) {
    GtkWidget* grid = gtk_grid_new();
    gtk_grid_set_row_spacing(GTK_GRID(grid), 6);
    gtk_grid_set_column_spacing(GTK_GRID(grid), 12);
    gtk_container_set_border_width(GTK_CONTAINER(grid), 12);
    return grid;
}

/* One row: the label people read, the hotkey field and its note; a
 * mode-switch entry has its five number fields in the row below. */
static void AddFieldRow(HotkeyDialog* dialog, GtkWidget* grid, int nItem, int nRow) {
    GtkWidget* entry = gtk_entry_new();
    gtk_entry_set_width_chars(GTK_ENTRY(entry), 24);
    g_object_set_data(G_OBJECT(entry), "field-index", GINT_TO_POINTER(nItem));
    /* The note keeps its width: a long one is cut, and whole in its tooltip. */
    GtkWidget* problem = LeftLabel("");
    gtk_label_set_width_chars(GTK_LABEL(problem), 30);
    gtk_label_set_max_width_chars(GTK_LABEL(problem), 30);
    gtk_label_set_ellipsize(GTK_LABEL(problem), PANGO_ELLIPSIZE_END);
    dialog->entries[nItem] = entry;
    dialog->problems[nItem] = problem;
    gtk_grid_attach(GTK_GRID(grid), LeftLabel(FieldLabel(nItem)), 0, nRow, 1, 1);
    gtk_grid_attach(GTK_GRID(grid), entry, 1, nRow, 1, 1);
    gtk_grid_attach(GTK_GRID(grid), problem, 2, nRow, 1, 1);
    if (nItem >= FIRST_MODESWITCH_ITEM) {
        /* Width and height of both sizes, then the mode, each in its range. */
        static const char* const kBefore[SIZE_FIELD_COUNT] = {"Size", "x", "and", "x", "Mode"};
        GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
        for (int i = 0; i < SIZE_FIELD_COUNT; ++i) {
            const gboolean bMode = i == SIZE_FIELD_COUNT - 1;
            GtkWidget* number = gtk_spin_button_new_with_range(
                bMode ? kSmallestModeSwitchMode : kSmallestModeSwitchSize,
                bMode ? kLargestModeSwitchMode : kLargestModeSwitchSize, 1);
            gtk_spin_button_set_numeric(GTK_SPIN_BUTTON(number), TRUE);
            gtk_entry_set_width_chars(GTK_ENTRY(number), bMode ? 3 : 5);
            dialog->sizes[nItem - FIRST_MODESWITCH_ITEM][i] = number;
            gtk_box_pack_start(GTK_BOX(row), gtk_label_new(kBefore[i]), FALSE, FALSE, 0);
            gtk_box_pack_start(GTK_BOX(row), number, FALSE, FALSE, 0);
            g_signal_connect(number, "value-changed", G_CALLBACK(OnSizeChanged), dialog);
        }
        gtk_grid_attach(GTK_GRID(grid), row, 1, nRow + 1, 2, 1);
    }
    g_signal_connect(entry, "changed", G_CALLBACK(OnFieldChanged), dialog);
    g_signal_connect(entry, "focus-out-event", G_CALLBACK(OnFieldFocusOut), dialog);
}

static GtkWidget* PanZoomPage(HotkeyDialog* dialog) {
    GtkWidget* grid = NewGrid();
    for (int i = 0; i < HOTKEYSET_COUNT; ++i) AddFieldRow(dialog, grid, i, i);
    return grid;
}

static GtkWidget* ModeSwitchPage(HotkeyDialog* dialog) {
    GtkWidget* grid = NewGrid();
    gtk_grid_attach(GTK_GRID(grid), LeftLabel("Hotkey"), 1, 0, 1, 1);
    for (int i = 0; i < SELDRINHOTKEYSET_COUNT; ++i)
        AddFieldRow(dialog, grid, FIRST_MODESWITCH_ITEM + i, 2 * i + 1);
    gtk_grid_attach(
        GTK_GRID(grid),
        LeftLabel("Two sizes, width by height, and the mode number that the "
                  "mode-switch tool is given;\nan entry without a hotkey is not stored."),
        0, 2 * SELDRINHOTKEYSET_COUNT + 1, 3, 1);
    return grid;
}

/* A page shown by Alt+P or Alt+M puts the focus in its first field. */
static gboolean FocusFirstField(gpointer data) {
    HotkeyDialog* dialog = data;
    if (dialog->bClosed) return G_SOURCE_REMOVE;
    const gint nPage = gtk_notebook_get_current_page(GTK_NOTEBOOK(dialog->notebook));
    gtk_widget_grab_focus(dialog->entries[nPage == 0 ? 0 : FIRST_MODESWITCH_ITEM]);
    return G_SOURCE_REMOVE;
}

static void OnSwitchPage(GtkNotebook* notebook, GtkWidget* page, guint nPage, gpointer data) {
    (void)notebook, (void)page, (void)nPage;
    g_idle_add(FocusFirstField, data);
}

static GtkWidget* Button(const char* lpszLabel, GCallback onClicked, HotkeyDialog* dialog) {
    GtkWidget* button = gtk_button_new_with_mnemonic(lpszLabel);
    g_signal_connect(button, "clicked", onClicked, dialog);
    return button;
}

static void BuildDialog(HotkeyDialog* dialog) {
    dialog->window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(dialog->window), "Hotkeys");
    gtk_container_set_border_width(GTK_CONTAINER(dialog->window), 12);
    g_object_set_data(G_OBJECT(dialog->window), kDialogKey, dialog);

    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 8);
    gtk_container_add(GTK_CONTAINER(dialog->window), box);
    dialog->notebook = gtk_notebook_new();
    gtk_notebook_append_page(GTK_NOTEBOOK(dialog->notebook), PanZoomPage(dialog),
                             gtk_label_new_with_mnemonic("_Pan and zoom"));
    gtk_notebook_append_page(GTK_NOTEBOOK(dialog->notebook), ModeSwitchPage(dialog),
                             gtk_label_new_with_mnemonic("_Mode switch"));
    g_signal_connect(dialog->notebook, "switch-page", G_CALLBACK(OnSwitchPage), dialog);
    gtk_box_pack_start(GTK_BOX(box), dialog->notebook, TRUE, TRUE, 0);

    dialog->note = LeftLabel("");
    gtk_box_pack_start(GTK_BOX(box), dialog->note, FALSE, FALSE, 0);
    GtkWidget* buttons = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 8);
    dialog->saveResult = LeftLabel("");
    gtk_box_pack_start(GTK_BOX(buttons), dialog->saveResult, TRUE, TRUE, 0);
    gtk_box_pack_start(GTK_BOX(buttons), Button("_Defaults", G_CALLBACK(OnDefaultsClicked), dialog),
                       FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(buttons), Button("_Cancel", G_CALLBACK(OnCancelClicked), dialog),
                       FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(buttons), Button("_Save", G_CALLBACK(OnSaveClicked), dialog), FALSE,
                       FALSE, 0);
    gtk_box_pack_start(GTK_BOX(box), buttons, FALSE, FALSE, 0);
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
    g_signal_connect(dialog.window, "delete-event", G_CALLBACK(OnDeleteEvent), &dialog);
    EnableRecording(&dialog);
    if (bReport) g_unix_signal_add(SIGUSR1, OnReportSignal, &dialog);
    VarneloxSetDialogItems(&kDialogItems);
    ShowStoredSets(&dialog);
    CheckFields(&dialog);
    /* Changes made elsewhere arrive in the main loop; without a watch the
     * dialog simply does not follow them. */
    const int nWatch = VarneloxSettingsWatchFd();
    if (nWatch >= 0) g_unix_fd_add(nWatch, G_IO_IN, OnSettingsChanged, &dialog);

    if (nTimeoutSeconds > 0) g_timeout_add_seconds((guint)nTimeoutSeconds, OnTimeout, &dialog);
    gtk_widget_show_all(dialog.window);
    gtk_widget_grab_focus(dialog.entries[0]);
    gtk_main();
    return 0;
}
