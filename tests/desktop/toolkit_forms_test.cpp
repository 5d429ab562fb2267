// Every key of the table with every modifier combination, in the GTK and
// trigger forms, read back by GTK's own accelerator parser and by xkbcommon:
// each gives the keysym and mask that VarneloxHotkeyToKeysym gives.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <xkbcommon/xkbcommon.h>

#include <string>

#include "varnelox.h"

namespace {

std::string Format(const HOTKEY& hotkey, int nForm) {
    char szText[VARNELOX_FORM_BUFSIZE];
    VarneloxFormatHotkey(&hotkey, nForm, szText, sizeof szText);
    return szText;
}

TEST(ToolkitFormsTest, GtkAndXkbReadTheFormsAsTheKeysymAndMask) {
    int nKeys = 0;
    for (int16_t i = 0; i < KEYNAME_COUNT; ++i) {
        for (uint16_t wModifiers = 0; wModifiers < 8; ++wModifiers) {
            const HOTKEY hotkey{i, wModifiers};
            unsigned long keysym = 0;
            unsigned mask = 0;
            if (VarneloxHotkeyToKeysym(&hotkey, &keysym, &mask) == 0) {
                EXPECT_EQ(Format(hotkey, VARNELOX_FORM_GTK), "");
                EXPECT_EQ(Format(hotkey, VARNELOX_FORM_TRIGGER), "");
                continue;
            }
            nKeys += wModifiers == 0 ? 1 : 0;
            const std::string accelerator = Format(hotkey, VARNELOX_FORM_GTK);
            guint nGtkKey = 0;
            GdkModifierType gtkMods = static_cast<GdkModifierType>(0);
            gtk_accelerator_parse(accelerator.c_str(), &nGtkKey, &gtkMods);
            EXPECT_EQ(nGtkKey, keysym) << accelerator;
            EXPECT_EQ(static_cast<unsigned>(gtkMods), mask) << accelerator;

            const std::string trigger = Format(hotkey, VARNELOX_FORM_TRIGGER);
            const std::string keyPart = trigger.substr(trigger.rfind('+') + 1);
            EXPECT_EQ(xkb_keysym_from_name(keyPart.c_str(), XKB_KEYSYM_NO_FLAGS), keysym)
                << trigger;
            // The modifiers as the shortcut trigger names them, in its order.
            std::string expected;
            if (wModifiers & HKMOD_CTRL) expected += "CTRL+";
            if (wModifiers & HKMOD_ALT) expected += "ALT+";
            if (wModifiers & HKMOD_SHIFT) expected += "SHIFT+";
            EXPECT_EQ(trigger, expected + keyPart);
        }
    }
    EXPECT_EQ(nKeys, KEYNAME_COUNT - 1);
}

}  // namespace
