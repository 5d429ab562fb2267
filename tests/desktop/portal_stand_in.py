#!/usr/bin/env python3
"""A stand-in for the desktop portal on a private session bus, for the tests
of "varnelox listen" without X: it owns org.freedesktop.portal.Desktop and
answers the GlobalShortcuts calls through Request objects as the portal does.

    portal_stand_in.py LOG full     CreateSession, BindShortcuts (each shortcut
                                    bound with its preferred trigger) and
                                    Session.Close; after each bind every
                                    shortcut is activated once
    portal_stand_in.py LOG without  owns the name, offers no GlobalShortcuts
    portal_stand_in.py LOG backend  a GlobalShortcuts backend for the real
                                    portal (xdg-desktop-portal): owns
                                    org.freedesktop.impl.portal.desktop.varnelox
                                    and answers the frontend's calls as "full"
                                    does the program's

Each call is logged to LOG as one JSON object per line; "ready" once the name
is owned.
"""
import json
import sys

from gi.repository import Gio, GLib

NAME = "org.freedesktop.portal.Desktop"
PATH = "/org/freedesktop/portal/desktop"
SHORTCUTS = "org.freedesktop.portal.GlobalShortcuts"

BACKEND_NAME = "org.freedesktop.impl.portal.desktop.varnelox"
IMPL = "org.freedesktop.impl.portal.GlobalShortcuts"


def interface_xml(name, create_in, bind_in, out):
    """GlobalShortcuts as the portal offers it to programs (the methods answer
    with a Request object) or as its frontend calls a backend (the request and
    session handles come first, and the reply is the answer)."""
    def args(types, direction):
        return "".join('<arg type="%s" direction="%s"/>' % (t, direction) for t in types)
    return ('<node><interface name="%s">'
            '<method name="CreateSession">%s%s</method>'
            '<method name="BindShortcuts">%s%s</method>'
            '<signal name="Activated">'
            '<arg type="o"/><arg type="s"/><arg type="t"/><arg type="a{sv}"/></signal>'
            '<property name="version" type="u" access="read"/>'
            '</interface></node>') % (name, args(create_in, "in"), args(out, "out"),
                                       args(bind_in, "in"), args(out, "out"))


def session_xml(name):
    return ('<node><interface name="%s"><method name="Close"/>'
            '<property name="version" type="u" access="read"/></interface></node>' % name)


XML = interface_xml(SHORTCUTS, ["a{sv}"], ["o", "a(sa{sv})", "s", "a{sv}"], ["o"])
SESSION_XML = session_xml("org.freedesktop.portal.Session")
BACKEND_XML = interface_xml(IMPL, ["o", "o", "s", "a{sv}"], ["o", "o", "a(sa{sv})", "s", "a{sv}"],
                            ["u", "a{sv}"])
BACKEND_SESSION_XML = session_xml("org.freedesktop.impl.portal.Session")

log_path, mode = sys.argv[1], sys.argv[2]
bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
sessions = {}


def log(**entry):
    with open(log_path, "a") as f:
        f.write(json.dumps(entry) + "\n")


def sender_path(sender):
    return sender[1:].replace(".", "_")


def respond(sender, token, results):
    path = "%s/request/%s/%s" % (PATH, sender_path(sender), token)

    def emit():
        bus.emit_signal(sender, path, "org.freedesktop.portal.Request", "Response",
                        GLib.Variant("(ua{sv})", (0, results)))
        return False

    GLib.idle_add(emit)
    return path


def activate_all(sender, session, ids, interface=SHORTCUTS):
    for n, shortcut in enumerate(ids):
        bus.emit_signal(None, PATH, interface, "Activated",
                        GLib.Variant("(osta{sv})", (session, shortcut, n, {})))
    return False


def bound_shortcuts(shortcuts):
    return [(i, {"description": GLib.Variant("s", info["description"]),
                 "trigger_description": GLib.Variant("s", info["preferred_trigger"])})
            for i, info in shortcuts]


def on_session_call(connection, sender, path, interface, method, params, invocation):
    log(call="Close", session=path)
    connection.unregister_object(sessions.pop(path))
    invocation.return_value(None)


def on_call(connection, sender, path, interface, method, params, invocation):
    if method == "CreateSession":
        options = params.unpack()[0]
        session = "%s/session/%s/%s" % (PATH, sender_path(sender), options["session_handle_token"])
        node = Gio.DBusNodeInfo.new_for_xml(SESSION_XML)
        sessions[session] = connection.register_object(session, node.interfaces[0],
                                                       on_session_call, on_property, None)
        log(call="CreateSession", session=session)
        request = respond(sender, options["handle_token"],
                          {"session_handle": GLib.Variant("s", session)})
        invocation.return_value(GLib.Variant("(o)", (request,)))
    elif method == "BindShortcuts":
        session, shortcuts, parent, options = params.unpack()
        log(call="BindShortcuts", session=session,
            shortcuts={i: info.get("preferred_trigger") for i, info in shortcuts})
        bound = bound_shortcuts(shortcuts)
        request = respond(sender, options["handle_token"],
                          {"shortcuts": GLib.Variant("a(sa{sv})", bound)})
        invocation.return_value(GLib.Variant("(o)", (request,)))
        GLib.timeout_add(200, activate_all, sender, session, [i for i, _ in shortcuts])


def on_property(connection, sender, path, interface, name):
    return GLib.Variant("u", 1)


def on_backend_call(connection, sender, path, interface, method, params, invocation):
    if method == "CreateSession":
        handle, session, app_id, options = params.unpack()
        node = Gio.DBusNodeInfo.new_for_xml(BACKEND_SESSION_XML)
        sessions[session] = connection.register_object(session, node.interfaces[0],
                                                       on_session_call, on_property, None)
        log(call="CreateSession", session=session)
        invocation.return_value(GLib.Variant("(ua{sv})", (0, {})))
    elif method == "BindShortcuts":
        handle, session, shortcuts, parent, options = params.unpack()
        log(call="BindShortcuts", session=session,
            shortcuts={i: info.get("preferred_trigger") for i, info in shortcuts})
        invocation.return_value(GLib.Variant(
            "(ua{sv})", (0, {"shortcuts": GLib.Variant("a(sa{sv})", bound_shortcuts(shortcuts))})))
        GLib.timeout_add(200, activate_all, sender, session, [i for i, _ in shortcuts], IMPL)


if mode == "full":
    node = Gio.DBusNodeInfo.new_for_xml(XML)
    bus.register_object(PATH, node.interfaces[0], on_call, on_property, None)
elif mode == "backend":
    NAME = BACKEND_NAME
    node = Gio.DBusNodeInfo.new_for_xml(BACKEND_XML)
    bus.register_object(PATH, node.interfaces[0], on_backend_call, on_property, None)


def on_acquired(connection, name):
    log(call="ready")


Gio.bus_own_name_on_connection(bus, NAME, Gio.BusNameOwnerFlags.NONE, on_acquired, None)
GLib.MainLoop().run()
