// varnelox listen on X11: each stored hotkey grabbed on the root window, for
// every keycode that gives its keysym in the current keymap and every
// combination of the lock modifiers that the modifier map has, through xcb
// and xkbcommon. Settings changes and keymap changes grab anew.
#include <poll.h>
#include <sys/signalfd.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>
// xcb's XKB header names a member "explicit", a C++ keyword.
#define explicit explicit_components
#include <xcb/xkb.h>
#undef explicit

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>

#include "tools/varnelox/listen.h"
#include "tools/varnelox/messages.h"
#include "tools/varnelox/text_helpers.h"

namespace varnelox::cli {

namespace {

// Keysyms that name what the lock keys do, and the server's own switches to
// another virtual terminal, which it takes before any client sees the key.
constexpr xkb_keysym_t kCapsLock = 0xffe5, kNumLock = 0xff7f, kScrollLock = 0xff14;
constexpr xkb_keysym_t kFirstSwitchVt = 0x1008fe01, kLastSwitchVt = 0x1008fe0c;
constexpr unsigned kCoreModifiers = 0xff;

template <typename T>
struct FreeDeleter {
    void operator()(T* p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeDeleter<T>>;

struct KeymapDeleter {
    void operator()(xkb_keymap* keymap) const { xkb_keymap_unref(keymap); }
};
struct ContextDeleter {
    void operator()(xkb_context* context) const { xkb_context_unref(context); }
};
struct StateDeleter {
    void operator()(xkb_state* state) const { xkb_state_unref(state); }
};

// A stored hotkey as grabbed: its keysym and mask, and the keycodes that fire it.
struct Grab {
    ListenBinding binding;
    xkb_keysym_t keysym = 0;
    unsigned mask = 0;
    std::set<xcb_keycode_t> keycodes;
};

class X11Listener {
  public:
    X11Listener(const ListenContext& context, xcb_connection_t* connection, xcb_window_t root)
        : m_context(context), m_connection(connection), m_root(root) {}

    // Sets up XKB; false (why says why) when the server lacks it.
    bool Start(std::string& why);
    // The loop, until a signal (0) or the connection is lost (1). nGrabbed:
    // what the first grab gave.
    int Run();
    // Grabs every stored hotkey anew; the number that fire.
    std::size_t GrabAll();
    void UngrabAll();

  private:
    // Reads the server's keymap; false when it cannot be read. bChanged:
    // whether it differs from the one before (a key from another keyboard
    // device is reported as a new keyboard, with the same keymap).
    bool LoadKeymap(bool* pbChanged = nullptr);
    void FindLockMasks();
    std::set<xcb_keycode_t> KeycodesOf(xkb_keysym_t keysym) const;
    xkb_keysym_t KeysymWith(xcb_keycode_t keycode, unsigned mask) const;
    std::optional<Problem> GrabOne(Grab& grab);
    void OnKeyPress(const xcb_key_press_event_t& event) const;

    const ListenContext& m_context;
    xcb_connection_t* m_connection;
    xcb_window_t m_root;
    int32_t m_nDevice = -1;
    uint8_t m_nFirstXkbEvent = 0;
    std::unique_ptr<xkb_context, ContextDeleter> m_xkb;
    std::unique_ptr<xkb_keymap, KeymapDeleter> m_keymap;
    std::string m_keymapText;
    std::vector<unsigned> m_lockCombinations{0};  // every combination of the lock masks
    unsigned m_lockMasks = 0;
    std::vector<Grab> m_grabs;  // the hotkeys that fire
};

bool X11Listener::Start(std::string& why) {
    if (xkb_x11_setup_xkb_extension(m_connection, XKB_X11_MIN_MAJOR_XKB_VERSION,
                                    XKB_X11_MIN_MINOR_XKB_VERSION,
                                    XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr,
                                    &m_nFirstXkbEvent, nullptr) == 0) {
        why = "the X server has no XKB extension";
        return false;
    }
    m_nDevice = xkb_x11_get_core_keyboard_device_id(m_connection);
    m_xkb.reset(xkb_context_new(XKB_CONTEXT_NO_FLAGS));
    if (m_nDevice < 0 || m_xkb == nullptr || !LoadKeymap()) {
        why = "the X server's keymap cannot be read";
        return false;
    }
    // A new layout (setxkbmap) or a changed mapping is reported, to grab anew.
    constexpr uint16_t kEvents =
        XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY;
    constexpr uint16_t kMapParts =
        XCB_XKB_MAP_PART_KEY_TYPES | XCB_XKB_MAP_PART_KEY_SYMS | XCB_XKB_MAP_PART_MODIFIER_MAP |
        XCB_XKB_MAP_PART_EXPLICIT_COMPONENTS | XCB_XKB_MAP_PART_KEY_ACTIONS |
        XCB_XKB_MAP_PART_VIRTUAL_MODS | XCB_XKB_MAP_PART_VIRTUAL_MOD_MAP;
    xcb_xkb_select_events_details_t details{};
    details.affectNewKeyboard = XCB_XKB_NKN_DETAIL_KEYCODES;
    details.newKeyboardDetails = XCB_XKB_NKN_DETAIL_KEYCODES;
    xcb_xkb_select_events_aux(m_connection, static_cast<xcb_xkb_device_spec_t>(m_nDevice), kEvents,
                              0, 0, kMapParts, kMapParts, &details);
    return true;
}

bool X11Listener::LoadKeymap(bool* pbChanged) {
    xkb_keymap* keymap = xkb_x11_keymap_new_from_device(m_xkb.get(), m_connection, m_nDevice,
                                                        XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (keymap == nullptr) return false;
    m_keymap.reset(keymap);
    char* lpszText = xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
    const std::string text = lpszText != nullptr ? lpszText : "";
    std::free(lpszText);
    if (pbChanged != nullptr) *pbChanged = text != m_keymapText;
    m_keymapText = text;
    FindLockMasks();
    return true;
}

// The core masks of CapsLock, NumLock and ScrollLock, from the modifier map:
// the modifier of each keycode whose keysym is the lock's. LockMask is
// CapsLock's by definition.
void X11Listener::FindLockMasks() {
    m_lockMasks = XCB_MOD_MASK_LOCK;
    Reply<xcb_get_modifier_mapping_reply_t> reply(xcb_get_modifier_mapping_reply(
        m_connection, xcb_get_modifier_mapping(m_connection), nullptr));
    if (reply != nullptr) {
        const xcb_keycode_t* keycodes = xcb_get_modifier_mapping_keycodes(reply.get());
        const int nPerModifier = reply->keycodes_per_modifier;
        for (int nModifier = 0; nModifier < 8; ++nModifier) {
            for (int k = 0; k < nPerModifier; ++k) {
                const xcb_keycode_t keycode = keycodes[nModifier * nPerModifier + k];
                if (keycode == 0) continue;
                const xkb_keysym_t* syms = nullptr;
                const int nSyms =
                    xkb_keymap_key_get_syms_by_level(m_keymap.get(), keycode, 0, 0, &syms);
                for (int s = 0; s < nSyms; ++s)
                    if (syms[s] == kCapsLock || syms[s] == kNumLock || syms[s] == kScrollLock)
                        m_lockMasks |= 1u << nModifier;
            }
        }
    }
    // Never a modifier that a hotkey itself uses.
    m_lockMasks &=
        ~static_cast<unsigned>(XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1);
    m_lockCombinations.clear();
    for (unsigned subset = m_lockMasks;; subset = (subset - 1) & m_lockMasks) {
        m_lockCombinations.push_back(subset);
        if (subset == 0) break;
    }
}

// The keycodes whose first level gives the keysym in some layout; failing
// that, those that give it at any level.
std::set<xcb_keycode_t> X11Listener::KeycodesOf(xkb_keysym_t keysym) const {
    std::set<xcb_keycode_t> firstLevel, anyLevel;
    const xkb_keycode_t nMin = xkb_keymap_min_keycode(m_keymap.get());
    const xkb_keycode_t nMax = std::min<xkb_keycode_t>(xkb_keymap_max_keycode(m_keymap.get()), 255);
    for (xkb_keycode_t keycode = nMin; keycode <= nMax; ++keycode) {
        const xkb_layout_index_t nLayouts = xkb_keymap_num_layouts_for_key(m_keymap.get(), keycode);
        for (xkb_layout_index_t layout = 0; layout < nLayouts; ++layout) {
            const xkb_level_index_t nLevels =
                xkb_keymap_num_levels_for_key(m_keymap.get(), keycode, layout);
            for (xkb_level_index_t level = 0; level < nLevels; ++level) {
                const xkb_keysym_t* syms = nullptr;
                const int nSyms =
                    xkb_keymap_key_get_syms_by_level(m_keymap.get(), keycode, layout, level, &syms);
                for (int s = 0; s < nSyms; ++s) {
                    if (syms[s] != keysym) continue;
                    (level == 0 ? firstLevel : anyLevel)
                        .insert(static_cast<xcb_keycode_t>(keycode));
                }
            }
        }
    }
    return firstLevel.empty() ? anyLevel : firstLevel;
}

// The keysym that the keycode gives with these core modifiers held.
xkb_keysym_t X11Listener::KeysymWith(xcb_keycode_t keycode, unsigned mask) const {
    std::unique_ptr<xkb_state, StateDeleter> state(xkb_state_new(m_keymap.get()));
    if (state == nullptr) return XKB_KEY_NoSymbol;
    // An X keymap's first eight modifiers are the core ones, in their order.
    xkb_state_update_mask(state.get(), mask, 0, 0, 0, 0, 0);
    return xkb_state_key_get_one_sym(state.get(), keycode);
}

// Grabs the hotkey on each of its keycodes with every lock combination;
// the reason when it cannot fire.
std::optional<Problem> X11Listener::GrabOne(Grab& grab) {
    unsigned long keysym = 0;
    if (VarneloxHotkeyToKeysym(&grab.binding.hotkey, &keysym, &grab.mask) == 0)
        return Problem{code::kNoKeysym, "its key has no X keysym"};
    grab.keysym = static_cast<xkb_keysym_t>(keysym);
    std::set<xcb_keycode_t> keycodes = KeycodesOf(grab.keysym);
    if (keycodes.empty())
        return Problem{code::kNoKeycode, "no key of the current keymap gives its keysym"};
    std::string taken;
    for (auto it = keycodes.begin(); it != keycodes.end();) {
        const xkb_keysym_t with = KeysymWith(*it, grab.mask);
        if (with >= kFirstSwitchVt && with <= kLastSwitchVt) {
            char szName[64];
            xkb_keysym_get_name(with, szName, sizeof szName);
            taken = szName;
            it = keycodes.erase(it);
        } else {
            ++it;
        }
    }
    if (keycodes.empty())
        return Problem{code::kTakenByServer,
                       "the X server takes it before any program sees it (it gives " + taken + ")"};
    std::vector<xcb_void_cookie_t> cookies;
    for (const xcb_keycode_t keycode : keycodes)
        for (const unsigned locks : m_lockCombinations)
            cookies.push_back(xcb_grab_key_checked(
                m_connection, 1, m_root, static_cast<uint16_t>(grab.mask | locks), keycode,
                XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    bool bHeld = false;
    std::string failure;
    for (const xcb_void_cookie_t cookie : cookies) {
        Reply<xcb_generic_error_t> error(xcb_request_check(m_connection, cookie));
        if (error == nullptr) continue;
        if (error->error_code == XCB_ACCESS)
            bHeld = true;
        else
            failure = Format("the X server refused the grab (error %u)", error->error_code);
    }
    if (!bHeld && failure.empty()) {
        grab.keycodes = std::move(keycodes);
        return std::nullopt;
    }
    // A hotkey that fires only in some lock states would puzzle: none of it.
    for (const xcb_keycode_t keycode : keycodes)
        for (const unsigned locks : m_lockCombinations)
            xcb_ungrab_key(m_connection, keycode, m_root, static_cast<uint16_t>(grab.mask | locks));
    if (bHeld)
        return Problem{code::kHeldElsewhere,
                       "another program holds it (the X server refused the grab: BadAccess)"};
    return Problem{code::kGrabRefused, failure};
}

std::size_t X11Listener::GrabAll() {
    UngrabAll();
    const std::vector<ListenBinding> bindings = StoredBindings();
    for (const ListenBinding& binding : bindings) {
        Grab grab;
        grab.binding = binding;
        if (const auto reason = GrabOne(grab))
            PrintNotFiring(m_context, binding, *reason);
        else
            m_grabs.push_back(std::move(grab));
    }
    xcb_flush(m_connection);
    const char* lpszDisplay = std::getenv("DISPLAY");
    PrintListening(m_context, m_grabs.size(), bindings.size(), ListenWay::kX11,
                   std::string("X11 on display ") + (lpszDisplay != nullptr ? lpszDisplay : ""));
    return m_grabs.size();
}

void X11Listener::UngrabAll() {
    // Only this client's own grabs go.
    xcb_ungrab_key(m_connection, XCB_GRAB_ANY, m_root, XCB_MOD_MASK_ANY);
    m_grabs.clear();
}

void X11Listener::OnKeyPress(const xcb_key_press_event_t& event) const {
    const unsigned mask = event.state & kCoreModifiers & ~m_lockMasks;
    for (const Grab& grab : m_grabs)
        if (grab.mask == mask && grab.keycodes.count(event.detail) != 0)
            PrintPress(m_context, grab.binding);
}

int X11Listener::Run() {
    pollfd entries[3] = {{xcb_get_file_descriptor(m_connection), POLLIN, 0},
                         {m_context.nSignals, POLLIN, 0},
                         {m_context.nSettingsWatch, POLLIN, 0}};
    const nfds_t nEntries = m_context.nSettingsWatch >= 0 ? 3 : 2;
    for (;;) {
        bool bKeymapChanged = false;
        while (Reply<xcb_generic_event_t> event{xcb_poll_for_event(m_connection)}) {
            const uint8_t nType = event->response_type & 0x7f;
            if (nType == XCB_KEY_PRESS)
                OnKeyPress(*reinterpret_cast<const xcb_key_press_event_t*>(event.get()));
            else if (nType == XCB_MAPPING_NOTIFY || nType == m_nFirstXkbEvent)
                bKeymapChanged = true;
        }
        if (xcb_connection_has_error(m_connection) != 0)
            return Fail("the connection to the X server was lost");
        if (bKeymapChanged) {
            bool bChanged = false;
            if (!LoadKeymap(&bChanged)) return Fail("the X server's new keymap cannot be read");
            if (bChanged) GrabAll();
            // The round trips above may have queued events: take them before waiting.
            continue;
        }
        if (poll(entries, nEntries, -1) < 0) {
            if (errno == EINTR) continue;
            return Fail("waiting for key presses failed: " + std::string(std::strerror(errno)));
        }
        if ((entries[1].revents & POLLIN) != 0) {
            UngrabAll();
            // A round trip: the ungrab has reached the server before the end.
            std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection),
                                                nullptr));
            return kExitDone;
        }
        if (nEntries == 3 && (entries[2].revents & POLLIN) != 0 && SettingsChanged(m_context))
            GrabAll();
    }
}

}  // namespace

std::optional<int> ListenOnX11(const ListenContext& context, std::string& why) {
    const char* lpszDisplay = std::getenv("DISPLAY");
    if (lpszDisplay == nullptr || *lpszDisplay == '\0') {
        why = "no X display (DISPLAY is not set)";
        return std::nullopt;
    }
    int nScreen = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &nScreen);
    if (xcb_connection_has_error(connection) != 0) {
        xcb_disconnect(connection);
        why = "the X display " + Quoted(lpszDisplay) + " cannot be opened";
        return std::nullopt;
    }
    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> owner(connection, &xcb_disconnect);
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < nScreen && screens.rem > 0; ++i) xcb_screen_next(&screens);
    if (screens.rem == 0) return Fail("the X display " + Quoted(lpszDisplay) + " has no screen");
    X11Listener listener(context, connection, screens.data->root);
    std::string whyNot;
    if (!listener.Start(whyNot)) return Fail(whyNot);
    if (listener.GrabAll() == 0) {
        listener.UngrabAll();
        return NothingFires(StoredBindings().size());
    }
    return listener.Run();
}

}  // namespace varnelox::cli
