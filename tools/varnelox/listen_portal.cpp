// varnelox listen without X: the desktop portal's GlobalShortcuts interface
// on the session bus (GDBus). One shortcut per stored hotkey, its trigger form
// as the preferred trigger; the portal reports presses as Activated. Every
// call and every wait for the portal's answer has a bound, so that a missing
// or silent bus or portal never hangs the command.
#include <gio/gio.h>
#include <glib-unix.h>

#include <cstdlib>
#include <map>
#include <memory>

#include "tools/varnelox/listen.h"
#include "tools/varnelox/messages.h"
#include "tools/varnelox/text_helpers.h"

namespace varnelox::cli {

namespace {

// Makes the stored hotkeys fire through the desktop portal and keeps them in step with the
// settings until a signal arrives. ListenThroughPortal connects to the bus, asks whether the
// portal offers the interface, binds once and then runs the main loop, and each step needs the one
// before it. Bind opens a session and hands over the hotkeys through Request, which turns the
// portal's call-then-signal protocol into a blocking call by running a nested main loop. The
// session handle and the map of bound hotkeys are the shared state: Bind replaces both, and
// OnActivated checks each press against them.
constexpr const char* kPortalName = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kShortcutsInterface = "org.freedesktop.portal.GlobalShortcuts";
constexpr const char* kRequestInterface = "org.freedesktop.portal.Request";
constexpr const char* kSessionInterface = "org.freedesktop.portal.Session";
// A method call's bound; the answer to BindShortcuts may wait for the user,
// who is shown the shortcuts to confirm.
constexpr int kCallTimeoutMs = 5000;
constexpr guint kConnectTimeoutMs = 5000;
// One Request can take up to 5 s for the call and 120 s for the answer. Bind makes two of them, so
// it can block for about 250 s, besides up to 5 s for closing an earlier session.
constexpr guint kAnswerTimeoutMs = 120000;

struct VariantDeleter {
    void operator()(GVariant* variant) const { g_variant_unref(variant); }
};
using Variant = std::unique_ptr<GVariant, VariantDeleter>;
struct ObjectDeleter {
    void operator()(gpointer object) const { g_object_unref(object); }
};

// Copies the message and leaves the error to the caller, who still has to free it.
std::string ErrorText(GError* error) {
    return error != nullptr ? error->message : "unknown error";
}

// The session bus, connected within a bound; null and why when there is none.
GDBusConnection* ConnectSessionBus(std::string& why) {
    const char* lpszAddress = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    // An address that is set but empty counts as not set. Both branches give a newly allocated
    // string, so the single g_free at the end fits either.
    gchar* address = lpszAddress != nullptr && *lpszAddress != '\0'
                         ? g_strdup(lpszAddress)
                         : g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (address == nullptr) {
        why = "no session bus (DBUS_SESSION_BUS_ADDRESS is not set)";
        return nullptr;
    }
    // Lives on this stack frame and is written by the callback through a pointer, so the function
    // must not return before the callback has run. The loop below ensures that, since only the
    // callback quits it.
    struct Connecting {
        GMainLoop* loop;
        GDBusConnection* connection = nullptr;
        GError* error = nullptr;
    } connecting{g_main_loop_new(nullptr, FALSE)};
    GCancellable* cancellable = g_cancellable_new();
    // Connecting asynchronously lets a timer on the same loop cancel the attempt. The message bus
    // flag makes GDBus say Hello to the bus, which gives the connection the unique name that
    // RequestPath needs.
    g_dbus_connection_new_for_address(
        address,
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, cancellable,
        [](GObject*, GAsyncResult* result, gpointer data) {
            auto* c = static_cast<Connecting*>(data);
            c->connection = g_dbus_connection_new_for_address_finish(result, &c->error);
            g_main_loop_quit(c->loop);
        },
        &connecting);
    const guint nTimer = g_timeout_add(
        kConnectTimeoutMs,
        [](gpointer data) {
            // Cancelling does not end the loop itself: it makes the connect finish with an error,
            // so that a timeout leaves through the same callback as any other failure.
            g_cancellable_cancel(static_cast<GCancellable*>(data));
            return G_SOURCE_REMOVE;
        },
        cancellable);
    g_main_loop_run(connecting.loop);
    g_source_remove(nTimer);
    g_main_loop_unref(connecting.loop);
    g_object_unref(cancellable);
    if (connecting.connection == nullptr)
        why = "the session bus " + Quoted(address) +
              " cannot be reached: " + ErrorText(connecting.error);
    if (connecting.error != nullptr) g_error_free(connecting.error);
    g_free(address);
    return connecting.connection;
}

// A portal session with one shortcut per stored hotkey.
class PortalListener {
  public:
    PortalListener(const ListenContext& context, GDBusConnection* bus)
        : m_context(context), m_bus(bus) {}
    ~PortalListener() {
        // The subscription carries a pointer to this object, so it has to go before the object
        // does. Zero means that Run never subscribed.
        if (m_nActivated != 0) g_dbus_connection_signal_unsubscribe(m_bus, m_nActivated);
        CloseSession();
    }

    // Whether the portal offers GlobalShortcuts; why not, when it does not.
    bool Offered(std::string& why) const;
    // A new session with the stored hotkeys bound; the number that fire, or
    // nullopt after a message.
    std::optional<std::size_t> Bind();
    int Run();

  private:
    // Calls a portal method that answers through a Request object, and waits
    // (bounded) for that answer: its results, or nullopt and why.
    std::optional<Variant> Request(const char* lpszMethod, GVariant* parameters,
                                   const std::string& token, std::string& why);
    // The object path on which the portal answers the request made with this token.
    std::string RequestPath(const std::string& token) const;
    void CloseSession();
    static void OnActivated(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                            const gchar*, GVariant* parameters, gpointer data);

    // Held by reference, so the context must outlive the listener. The bus is borrowed too:
    // ListenThroughPortal owns it.
    const ListenContext& m_context;
    GDBusConnection* m_bus;
    std::string m_session;
    // Before the portal answers, the hotkeys offered to it; afterwards only those it bound, if its
    // answer lists them.
    std::map<std::string, ListenBinding> m_bindings;  // by shortcut id
    guint m_nActivated = 0;
    // Counts the calls of Bind, not the single requests, and numbers their tokens so that a later
    // Bind never reuses one.
    unsigned m_nRequests = 0;
};

bool PortalListener::Offered(std::string& why) const {
    GError* error = nullptr;
    // Reading the version property is only a probe: any value will do, because a reply at all
    // shows that the interface is there. On failure the error tells a bus without a portal from a
    // portal without this interface.
    GVariant* reply = g_dbus_connection_call_sync(
        m_bus, kPortalName, kPortalPath, "org.freedesktop.DBus.Properties", "Get",
        g_variant_new("(ss)", kShortcutsInterface, "version"), G_VARIANT_TYPE("(v)"),
        G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr, &error);
    if (reply != nullptr) {
        g_variant_unref(reply);
        return true;
    }
    const bool bNoPortal = g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_SERVICE_UNKNOWN) ||
                           g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_NAME_HAS_NO_OWNER);
    why = bNoPortal ? "no desktop portal (" + std::string(kPortalName) + ") on the session bus"
                    : "the desktop portal does not offer " + std::string(kShortcutsInterface) +
                          " (" + ErrorText(error) + ")";
    g_error_free(error);
    return false;
}

std::string PortalListener::RequestPath(const std::string& token) const {
    // The sender's unique name without its ":" and with "_" for each ".".
    std::string sender = g_dbus_connection_get_unique_name(m_bus);
    if (!sender.empty() && sender[0] == ':') sender.erase(0, 1);
    for (char& c : sender)
        if (c == '.') c = '_';
    // The portal derives the same path from the caller's name and token, so it is known before the
    // call. With the name ":1.42" and the token "varnelox_create1" it ends in
    // "/request/1_42/varnelox_create1".
    return std::string(kPortalPath) + "/request/" + sender + "/" + token;
}

std::optional<Variant> PortalListener::Request(const char* lpszMethod, GVariant* parameters,
                                               const std::string& token, std::string& why) {
    struct Answer {
        GMainLoop* loop;
        // In the portal's protocol 0 means success, 1 that the user cancelled, and 2 that it ended
        // in some other way. Starting at 2 keeps an unanswered request from looking like a
        // success.
        guint32 nResponse = 2;
        GVariant* results = nullptr;
        bool bAnswered = false;
        bool bTimedOut = false;
    } answer{g_main_loop_new(nullptr, FALSE)};
    // Subscribed before the call, so that no answer comes too early to be seen.
    const guint nSubscription = g_dbus_connection_signal_subscribe(
        m_bus, kPortalName, kRequestInterface, "Response", RequestPath(token).c_str(), nullptr,
        G_DBUS_SIGNAL_FLAGS_NONE,
        [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
           GVariant* parameters, gpointer data) {
            auto* a = static_cast<Answer*>(data);
            // A signal of another shape is ignored rather than taken as an answer, so the wait
            // goes on until a proper one or the timeout.
            if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ua{sv})"))) return;
            // The "@" form hands over a reference to the results, which the Variant further down
            // takes and releases, also when the portal refused.
            g_variant_get(parameters, "(u@a{sv})", &a->nResponse, &a->results);
            a->bAnswered = true;
            g_main_loop_quit(a->loop);
        },
        &answer, nullptr);
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(
        m_bus, kPortalName, kPortalPath, kShortcutsInterface, lpszMethod, parameters,
        G_VARIANT_TYPE("(o)"), G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr, &error);
    if (reply == nullptr) {
        why = std::string("the portal's ") + lpszMethod + " failed: " + ErrorText(error);
        g_error_free(error);
    } else {
        g_variant_unref(reply);
        const guint nTimer = g_timeout_add(
            kAnswerTimeoutMs,
            [](gpointer data) {
                auto* a = static_cast<Answer*>(data);
                a->bTimedOut = true;
                g_main_loop_quit(a->loop);
                return G_SOURCE_REMOVE;
            },
            &answer);
        // An answer that arrives while the call above blocks waits in the main context and is
        // handled as soon as this loop runs.
        if (!answer.bAnswered) g_main_loop_run(answer.loop);
        // A timer that fired has already removed itself by returning G_SOURCE_REMOVE, so only one
        // that is still pending is removed here.
        if (!answer.bTimedOut) g_source_remove(nTimer);
        if (!answer.bAnswered)
            why = std::string("the portal did not answer ") + lpszMethod;
        else if (answer.nResponse != 0)
            why = std::string("the portal refused ") + lpszMethod +
                  (answer.nResponse == 1 ? " (the user cancelled it)" : "");
    }
    // The callback writes to the local answer, so the subscription must end before this function
    // returns.
    g_dbus_connection_signal_unsubscribe(m_bus, nSubscription);
    g_main_loop_unref(answer.loop);
    Variant results(answer.results);
    // The text doubles as the failure flag. The caller must therefore pass an empty string, or an
    // old message would turn a success into a failure; Bind can use one string twice because it
    // returns at the first failure.
    if (!why.empty()) return std::nullopt;
    return results;
}

// Does nothing without a session, so both Bind and the destructor can call it at any time. Errors
// are ignored, and the handle is cleared even when the call fails, so that no later press can
// match the old session.
void PortalListener::CloseSession() {
    if (m_session.empty()) return;
    GVariant* reply = g_dbus_connection_call_sync(
        m_bus, kPortalName, m_session.c_str(), kSessionInterface, "Close", nullptr, nullptr,
        G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr, nullptr);
    if (reply != nullptr) g_variant_unref(reply);
    m_session.clear();
}

std::optional<std::size_t> PortalListener::Bind() {
    // A settings change gets a new session instead of altering the old one. From here until the
    // new handle is stored, OnActivated matches nothing, even though the nested loops in Request
    // may deliver presses.
    CloseSession();
    m_bindings.clear();
    // The counter goes up here and the other tokens reuse its value: the first Bind uses
    // varnelox1, varnelox_create1 and varnelox_bind1, the second the same names with 2.
    const std::string sessionToken = Format("varnelox%u", ++m_nRequests);
    const std::string createToken = Format("varnelox_create%u", m_nRequests);
    GVariantBuilder options;
    g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&options, "{sv}", "handle_token",
                          g_variant_new_string(createToken.c_str()));
    g_variant_builder_add(&options, "{sv}", "session_handle_token",
                          g_variant_new_string(sessionToken.c_str()));
    std::string why;
    const auto created =
        Request("CreateSession", g_variant_new("(a{sv})", &options), createToken, why);
    if (!created) {
        Fail(why);
        return std::nullopt;
    }
    // Points into the created results, so it is copied into m_session while those are still held.
    const gchar* lpszSession = nullptr;
    if (*created == nullptr ||
        !g_variant_lookup(created->get(), "session_handle", "&s", &lpszSession)) {
        Fail("the portal's CreateSession gave no session");
        return std::nullopt;
    }
    m_session = lpszSession;

    const std::vector<ListenBinding> bindings = StoredBindings();
    GVariantBuilder shortcuts;
    g_variant_builder_init(&shortcuts, G_VARIANT_TYPE("a(sa{sv})"));
    for (const ListenBinding& binding : bindings) {
        char szTrigger[VARNELOX_FORM_BUFSIZE];
        // A hotkey without a trigger form is reported and left out of the request, but still
        // counts as stored. With 5 stored, 1 without a keysym and 3 bound by the portal,
        // m_bindings goes from 4 to 3, one more hotkey is reported as not bound, and the final
        // line says 3 of 5.
        if (VarneloxFormatHotkey(&binding.hotkey, VARNELOX_FORM_TRIGGER, szTrigger,
                                 sizeof szTrigger) == 0) {
            PrintNotFiring(m_context, binding,
                           {code::kNoKeysym, "its key has no keysym for a shortcut trigger"});
            continue;
        }
        char szDisplay[VARNELOX_FORM_BUFSIZE];
        VarneloxFormatHotkey(&binding.hotkey, VARNELOX_FORM_DISPLAY_UTF8, szDisplay,
                             sizeof szDisplay);
        const std::string description =
            (binding.set == ListenBinding::Set::kPanZoom ? "Pan and zoom: " : "Mode switch: ") +
            binding.Role();
        GVariantBuilder info;
        g_variant_builder_init(&info, G_VARIANT_TYPE_VARDICT);
        g_variant_builder_add(&info, "{sv}", "description",
                              g_variant_new_string(description.c_str()));
        g_variant_builder_add(&info, "{sv}", "preferred_trigger", g_variant_new_string(szTrigger));
        g_variant_builder_add(&shortcuts, "(sa{sv})", binding.Id().c_str(), &info);
        // Filled before the request is sent, under the same id that the portal will report, so
        // that the answer and the presses can be traced back to the hotkey.
        m_bindings.emplace(binding.Id(), binding);
    }
    const std::string bindToken = Format("varnelox_bind%u", m_nRequests);
    GVariantBuilder bindOptions;
    g_variant_builder_init(&bindOptions, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&bindOptions, "{sv}", "handle_token",
                          g_variant_new_string(bindToken.c_str()));
    const auto bound = Request(
        "BindShortcuts",
        g_variant_new("(oa(sa{sv})sa{sv})", m_session.c_str(), &shortcuts, "", &bindOptions),
        bindToken, why);
    if (!bound) {
        Fail(why);
        return std::nullopt;
    }
    // The shortcuts the portal bound; those it left out do not fire.
    std::size_t nBound = m_bindings.size();
    GVariant* list = nullptr;
    // Without a list in the answer, every hotkey that was offered is taken as bound.
    if (*bound != nullptr && g_variant_lookup(bound->get(), "shortcuts", "@a(sa{sv})", &list)) {
        std::map<std::string, ListenBinding> kept;
        GVariantIter iter;
        g_variant_iter_init(&iter, list);
        const gchar* lpszId = nullptr;
        while (g_variant_iter_next(&iter, "(&s@a{sv})", &lpszId, nullptr)) {
            // An id that was not offered is dropped, and the map keeps an id that is listed twice
            // only once.
            const auto it = m_bindings.find(lpszId);
            if (it != m_bindings.end()) kept.insert(*it);
        }
        for (const auto& [id, binding] : m_bindings)
            if (kept.count(id) == 0)
                PrintNotFiring(m_context, binding, {code::kNotBound, "the portal did not bind it"});
        m_bindings = std::move(kept);
        nBound = m_bindings.size();
        g_variant_unref(list);
    }
    PrintListening(m_context, nBound, bindings.size(), ListenWay::kPortal,
                   "the desktop portal's global shortcuts");
    return nBound;
}

void PortalListener::OnActivated(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                 const gchar*, GVariant* parameters, gpointer data) {
    auto* self = static_cast<PortalListener*>(data);
    if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(osta{sv})"))) return;
    const gchar* lpszSession = nullptr;
    const gchar* lpszId = nullptr;
    g_variant_get(parameters, "(&o&sta{sv})", &lpszSession, &lpszId, nullptr, nullptr);
    // Drops presses meant for another session, including late ones from a session that Bind has
    // since replaced.
    if (self->m_session != lpszSession) return;
    const auto it = self->m_bindings.find(lpszId);
    if (it != self->m_bindings.end()) PrintPress(self->m_context, it->second);
}

int PortalListener::Run() {
    // One subscription lasts across every later Bind, because OnActivated looks up the current
    // session and hotkeys at each press.
    m_nActivated = g_dbus_connection_signal_subscribe(
        m_bus, nullptr, kShortcutsInterface, "Activated", kPortalPath, nullptr,
        G_DBUS_SIGNAL_FLAGS_NONE, &PortalListener::OnActivated, this, nullptr);
    struct Loop {
        GMainLoop* loop;
        PortalListener* self;
        int nExitCode = kExitDone;
    } loop{g_main_loop_new(nullptr, FALSE), this};
    g_unix_fd_add(
        m_context.nSignals, G_IO_IN,
        [](gint, GIOCondition, gpointer data) -> gboolean {
            // The descriptor is not read here, so it stays readable; removing the source keeps it
            // from firing again.
            g_main_loop_quit(static_cast<Loop*>(data)->loop);
            return G_SOURCE_REMOVE;
        },
        &loop);
    if (m_context.nSettingsWatch >= 0)
        g_unix_fd_add(
            m_context.nSettingsWatch, G_IO_IN,
            [](gint, GIOCondition, gpointer data) -> gboolean {
                auto* l = static_cast<Loop*>(data);
                // SettingsChanged drains the descriptor, which would otherwise wake the loop again
                // at once. Only a failed Bind ends the listening: a result of 0 hotkeys is still a
                // value, so the loop stays and waits for the next change.
                if (SettingsChanged(l->self->m_context) && !l->self->Bind()) {
                    l->nExitCode = kExitFailed;
                    g_main_loop_quit(l->loop);
                }
                return G_SOURCE_CONTINUE;
            },
            &loop);
    g_signal_connect(m_bus, "closed",
                     G_CALLBACK(+[](GDBusConnection*, gboolean, GError*, gpointer data) {
                         auto* l = static_cast<Loop*>(data);
                         Fail("the session bus closed");
                         l->nExitCode = kExitFailed;
                         g_main_loop_quit(l->loop);
                     }),
                     &loop);
    g_main_loop_run(loop.loop);
    g_main_loop_unref(loop.loop);
    return loop.nExitCode;
}

}  // namespace

std::optional<int> ListenThroughPortal(const ListenContext& context, std::string& why) {
    GDBusConnection* bus = ConnectSessionBus(why);
    if (bus == nullptr) return std::nullopt;
    // Keeps GDBus from ending the process when the bus goes away, so that the handler in Run can
    // print a message and set the exit code.
    g_dbus_connection_set_exit_on_close(bus, FALSE);
    // Declared before the listener and so destroyed after it: the listener's destructor still
    // needs the bus to unsubscribe and close its session.
    std::unique_ptr<GDBusConnection, ObjectDeleter> owner(bus);
    PortalListener listener(context, bus);
    if (!listener.Offered(why)) return std::nullopt;
    const auto nBound = listener.Bind();
    // Bind has already printed the reason. From here on the portal is known to be there, so
    // failures become exit codes instead of nullopt.
    if (!nBound) return kExitFailed;
    if (*nBound == 0) return NothingFires(StoredBindings().size());
    return listener.Run();
}

}  // namespace varnelox::cli
