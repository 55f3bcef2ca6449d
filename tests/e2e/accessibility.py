#!/usr/bin/python3
"""The window program as a screen reader meets it: read through the accessibility bus
(AT-SPI) with python3-pyatspi, keys sent through the X server with xdotool.

    accessibility.py QUORVEX QUORVEX_CLI

Run by run-a11y.sh, which provides the X session (DISPLAY, with a window manager) and a
private D-Bus session bus on which the accessibility bus and its registry start on demand.
"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

import pyatspi
from gi.repository import GLib

PROGRAM = None
CLI = None  # quorvex-cli, whose `list --browsers` says what each browser-support label describes

# The ten features in menu order: the menu label's caption and the heading of its panel.
MENU = [
    (">> Break Frames", "Break Frames"),
    (">> Bookmark Us!", " Bookmark Us!"),
    (">> Email This Page", "Email This Page"),
    (">> Set Homepage", "Set Homepage Link"),
    (">> Logo Branding", "Logo Branding"),
    (">> Frameless Popup", "Frameless Popup"),
    (">> Browser  Entry", " Browser-Specific Entry"),
    (">> Language", "Language"),
    (">> Tarsio search", "Tarsio Search"),
    (">> Popup Page", "Popup Page"),
]
HEADINGS = [heading for _, heading in MENU]

# The captions of the eighteen field labels (some captions stand on two panels).
FIELD_CAPTIONS = sorted([
    "URL to bookmark", "Name of your site:", "Link for them to set as homepage",
    "Mouseover::", "Link for logo:", "URL to image:", "Logo Width", "Logo Height",
    "URL to open:", "Width:", "Height:", "AutoClose:",
    "Internet Explorer goes to -", "Netscape goes to -",
    "URL to open:", "Seconds to wait:", "Width:", "Height:",
])
FIELD_ROLES = (pyatspi.ROLE_TEXT, pyatspi.ROLE_SPIN_BUTTON, pyatspi.ROLE_COMBO_BOX)
SUPPORT_CAPTIONS = ("All Browsers", "Internet Explorer Only", "Newer Browsers")


def pump():
    """Delivers what the bus has sent us (events, and the cache updates they carry)."""
    context = GLib.MainContext.default()
    while context.iteration(False):
        pass


def poll(condition, seconds=5.0):
    """Calls condition until it returns something true, or None after SECONDS."""
    deadline = time.monotonic() + seconds
    while True:
        pump()
        result = condition()
        if result or time.monotonic() > deadline:
            return result
        time.sleep(0.05)


def descendants(node):
    for child in node:
        if child is None:
            continue
        yield child
        yield from descendants(child)


def has_state(node, state):
    return node.getState().contains(state)


def label_of(node):
    """The name of the label a control is labelled by, or None."""
    labels = [relation.getTarget(0) for relation in node.getRelationSet()
              if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY]
    return labels[0].name if len(labels) == 1 else None


def spoken_name(node):
    """The name a screen reader speaks for a control: a combo box's own name is its text, as
    in Qt and GTK alike, so for it screen readers speak the label it is labelled by."""
    if node.getRole() == pyatspi.ROLE_COMBO_BOX:
        return label_of(node)
    return node.name


def xdotool(*arguments):
    subprocess.run(["xdotool", *arguments], check=True, timeout=10)


class Quorvex:
    """The program, started in a home of its own, and its windows on the bus."""

    def __init__(self, program):
        self.work = tempfile.mkdtemp(prefix="quorvex-a11y.")
        os.makedirs(os.path.join(self.work, "home"))
        runtime = os.path.join(self.work, "runtime")
        os.makedirs(runtime, mode=0o700)
        env = dict(os.environ, HOME=os.path.join(self.work, "home"), XDG_RUNTIME_DIR=runtime,
                   QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        self.log = open(os.path.join(self.work, "quorvex.log"), "w+")
        self.process = subprocess.Popen([program], cwd=self.work, env=env, stdout=self.log,
                                        stderr=subprocess.STDOUT, start_new_session=True)
        self.app = poll(self.find_app, 10)
        if self.app is None:
            raise AssertionError("the program did not appear on the accessibility bus")
        # The generator window: the top-level with the Generate Code buttons, shown after the splash.
        self.window = poll(self.find_generator, 10)
        if self.window is None:
            raise AssertionError("no generator window on the accessibility bus")
        self.x_window = poll(self.find_x_window, 5)
        if self.x_window is None:
            raise AssertionError("no 538 x 249 window on the X server")

    def find_app(self):
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.get_process_id() == self.process.pid:
                return app
        return None

    def find_generator(self):
        for window in self.app:
            if window is not None and has_state(window, pyatspi.STATE_SHOWING) and any(
                    node.getRole() == pyatspi.ROLE_PUSH_BUTTON and node.name == "Generate Code"
                    for node in descendants(window)):
                return window
        return None

    def find_x_window(self):
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(self.process.pid)],
                               capture_output=True, text=True).stdout.split()
        for window in found:
            geometry = subprocess.run(["xdotool", "getwindowgeometry", window],
                                      capture_output=True, text=True).stdout
            if "Geometry: 538x249" in geometry:
                return window
        return None

    def to_front(self):
        xdotool("windowactivate", "--sync", self.x_window)

    def keys(self, *keys):
        self.to_front()
        xdotool("key", "--delay", "30", *keys)

    def panels(self):
        """The window's direct parts that are panels (the menu's among them)."""
        return [child for child in self.window if child is not None and child.getRole() == pyatspi.ROLE_PANEL]

    def shown_panel(self):
        """The name of the one feature panel on the screen; None if not exactly one."""
        self.app.clear_cache()
        shown = [p.name for p in self.panels() if p.name and has_state(p, pyatspi.STATE_SHOWING)]
        return shown[0] if len(shown) == 1 else None

    def focused(self):
        self.app.clear_cache()
        for node in descendants(self.window):
            if has_state(node, pyatspi.STATE_FOCUSED):
                return node
        return None

    def support_label(self, heading):
        """The browser-support label of the panel headed HEADING."""
        panel = next(p for p in self.panels() if p.name == heading)
        labels = [n for n in panel if n is not None and n.getRole() == pyatspi.ROLE_LABEL
                  and n.name in SUPPORT_CAPTIONS]
        if len(labels) != 1:
            raise AssertionError(f"{heading!r} has {len(labels)} browser-support labels")
        return labels[0]

    def shown_label(self, text):
        """A label on the screen, in any of the program's windows, that reads TEXT."""
        self.app.clear_cache()
        for window in self.app:
            if window is None or not has_state(window, pyatspi.STATE_SHOWING):
                continue
            for node in [window, *descendants(window)]:
                if node.getRole() == pyatspi.ROLE_LABEL and node.name == text:
                    return node
        return None

    def menu_label(self, caption):
        for node in descendants(self.window):
            if node.getRole() == pyatspi.ROLE_LABEL and node.name == caption:
                return node
        raise AssertionError(f"no menu label {caption!r}")

    def press(self, node):
        action = node.queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        if "Press" not in names:
            raise AssertionError(f"{node.name!r} has no Press action, only {names}")
        action.doAction(names.index("Press"))

    def show_by_menu(self, heading):
        caption = next(c for c, h in MENU if h == heading)
        self.press(self.menu_label(caption))
        if not poll(lambda: self.shown_panel() == heading):
            raise AssertionError(f"pressing {caption!r} did not show {heading!r}")

    def show_by_keys(self, heading):
        for _ in range(len(HEADINGS)):
            if self.shown_panel() == heading:
                return
            before = self.shown_panel()
            self.keys("ctrl+Next")
            poll(lambda: self.shown_panel() != before)
        raise AssertionError(f"Ctrl+Page Down never showed {heading!r}")

    def close(self):
        if self.process.poll() is None:
            os.killpg(self.process.pid, signal.SIGTERM)
            try:
                self.process.wait(5)
            except subprocess.TimeoutExpired:
                os.killpg(self.process.pid, signal.SIGKILL)
                self.process.wait()
        self.log.seek(0)
        output = self.log.read()
        self.log.close()
        shutil.rmtree(self.work, ignore_errors=True)
        return output


class AccessibilityTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.quorvex = Quorvex(PROGRAM)

    @classmethod
    def tearDownClass(cls):
        output = cls.quorvex.close()
        if output.strip():
            print("--- program output\n" + output, file=sys.stderr)

    def assertFocusOnPreviewOf(self, heading):
        def on_preview():
            node = self.quorvex.focused()
            return node is not None and node.name == "Preview" and node.parent.name == heading
        if not poll(on_preview):
            node = self.quorvex.focused()
            where = f"{node.getRoleName()} {node.name!r} in {node.parent.name!r}" if node else "nothing"
            self.fail(f"the focus is on {where}, not on the Preview button of {heading!r}")

    def test_every_field_is_named_by_its_label(self):
        captions = []
        for node in descendants(self.quorvex.window):
            # A combo box's own line edit is a part of it, named through it.
            if node.getRole() not in FIELD_ROLES or node.parent.getRole() == pyatspi.ROLE_COMBO_BOX:
                continue
            labels = [relation.getTarget(0) for relation in node.getRelationSet()
                      if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY]
            self.assertEqual(len(labels), 1, f"{node.getRoleName()} {node.name!r} is labelled by {len(labels)}")
            caption = labels[0].name
            captions.append(caption)
            self.assertEqual(spoken_name(node), caption)
        self.assertEqual(sorted(captions), FIELD_CAPTIONS)

    def test_panels_are_named_groups_not_frames(self):
        frames = [f"{n.getRoleName()} {n.name!r}" for n in descendants(self.quorvex.window)
                  if n.getRole() == pyatspi.ROLE_FRAME]
        self.assertEqual(frames, [])
        named = [p.name for p in self.quorvex.panels() if p.name]
        self.assertEqual(named, HEADINGS)

    def test_spin_fields_report_their_value(self):
        quorvex = self.quorvex
        spins = {n.name: n for n in descendants(quorvex.window) if n.getRole() == pyatspi.ROLE_SPIN_BUTTON}
        self.assertEqual(sorted(spins), ["Logo Height", "Logo Width"])
        self.assertEqual(spins["Logo Height"].queryValue().currentValue, 19)
        width = spins["Logo Width"]
        self.assertEqual(width.queryValue().currentValue, 235)
        self.assertEqual(width.queryText().getText(0, -1), "235")

        changes = []
        listener = lambda event: changes.append((event.source.name, event.source.queryValue().currentValue))
        pyatspi.Registry.registerEventListener(listener, "object:property-change:accessible-value")
        try:
            quorvex.show_by_keys("Logo Branding")
            # From the Preview button past Generate Code and two fields, as a keyboard user goes.
            quorvex.keys("Tab", "Tab", "Tab", "Tab")
            self.assertTrue(poll(lambda: (quorvex.focused() or width).name == "Logo Width"
                                 and has_state(width, pyatspi.STATE_FOCUSED)),
                            "Tab did not reach Logo Width")
            quorvex.keys("Up")
            self.assertTrue(poll(lambda: width.queryValue().currentValue == 236),
                            f"the value is {width.queryValue().currentValue} after Up")
            self.assertTrue(poll(lambda: ("Logo Width", 236) in changes),
                            f"no value change was announced: {changes}")
            quorvex.keys("Down")
            self.assertTrue(poll(lambda: width.queryValue().currentValue == 235))
        finally:
            pyatspi.Registry.deregisterEventListener(listener, "object:property-change:accessible-value")

    def test_combo_box_list_opens_and_chooses(self):
        quorvex = self.quorvex
        quorvex.show_by_keys("Frameless Popup")
        # From the Preview button past Generate Code and three fields.
        quorvex.keys("Tab", "Tab", "Tab", "Tab", "Tab")
        combo = poll(lambda: (lambda node: node if node is not None and node.getRole() == pyatspi.ROLE_COMBO_BOX
                                          else None)(quorvex.focused()))
        self.assertIsNotNone(combo, "Tab did not reach the combo box")
        self.assertEqual(spoken_name(combo), "AutoClose:")
        text = [node for node in combo if node is not None and node.getRole() == pyatspi.ROLE_TEXT]
        self.assertEqual(len(text), 1, "the combo box has no line edit")
        self.assertEqual(text[0].queryText().getText(0, -1), "true")

        def open_list():
            quorvex.app.clear_cache()
            for node in combo:  # the list is the combo box's child, as a popup is no window of the program
                if node is not None and node.getRole() == pyatspi.ROLE_LIST and has_state(node, pyatspi.STATE_SHOWING):
                    return node
            return None
        # What a screen reader is told: the entry marked in the open list, the field again
        # when the list closes, and each new entry as the combo box's new selection.
        heard = []
        def listener(event):
            if event.type in ("focus:", "object:selection-changed"):
                heard.append((event.type, event.source.getRoleName(), spoken_name(event.source)))
        # This Qt sends these to the bus only while someone listens to all object events.
        kinds = ("object", "focus")
        for kind in kinds:
            pyatspi.Registry.registerEventListener(listener, kind)
        try:
            xdotool("key", "alt+Down")
            entries = poll(open_list)
            self.assertIsNotNone(entries, "Alt+Down opened no list")
            self.assertEqual([item.name for item in entries], ["true", "false"])
            self.assertTrue(poll(lambda: ("focus:", "list item", "true") in heard), f"heard {heard}")
            # The list has the keyboard while it is open.
            xdotool("key", "--delay", "30", "Down", "Return")
            self.assertTrue(poll(lambda: open_list() is None), "Return did not close the list")
            self.assertTrue(poll(lambda: text[0].queryText().getText(0, -1) == "false"),
                            f"the combo box reads {text[0].queryText().getText(0, -1)!r}")
            self.assertTrue(poll(lambda: ("focus:", "combo box", "AutoClose:") in heard), f"heard {heard}")
            heard.clear()
            quorvex.keys("Up")
            self.assertTrue(poll(lambda: text[0].queryText().getText(0, -1) == "true"))
            self.assertTrue(poll(lambda: ("object:selection-changed", "combo box", "AutoClose:") in heard),
                            f"heard {heard}")
        finally:
            for kind in kinds:
                pyatspi.Registry.deregisterEventListener(listener, kind)
            if open_list() is not None:
                xdotool("key", "Escape")

    def test_ctrl_page_down_walks_all_ten_panels(self):
        quorvex = self.quorvex
        start = quorvex.shown_panel()
        self.assertIn(start, HEADINGS)
        walked = []
        for _ in range(len(HEADINGS)):
            before = quorvex.shown_panel()
            quorvex.keys("ctrl+Next")
            shown = poll(lambda: (quorvex.shown_panel() or before) != before and quorvex.shown_panel())
            self.assertTrue(shown, f"Ctrl+Page Down did not leave {before!r}")
            walked.append(shown)
            self.assertFocusOnPreviewOf(shown)
        at = HEADINGS.index(start)
        self.assertEqual(walked, HEADINGS[at + 1:] + HEADINGS[:at + 1])

        previous = HEADINGS[at - 1]
        quorvex.keys("ctrl+Prior")
        self.assertEqual(poll(lambda: quorvex.shown_panel() == previous and previous), previous)
        self.assertFocusOnPreviewOf(previous)

    def test_menu_labels_press_action_shows_their_panel(self):
        quorvex = self.quorvex
        quorvex.to_front()  # only the active window's controls have the focus
        for caption, heading in MENU:
            with self.subTest(caption):
                # Start from a neighbour, so that each press is seen to change the panel.
                start = HEADINGS[(HEADINGS.index(heading) + 1) % len(HEADINGS)]
                quorvex.show_by_menu(start)
                quorvex.press(quorvex.menu_label(caption))
                self.assertEqual(poll(lambda: quorvex.shown_panel() == heading and heading), heading)
                self.assertFocusOnPreviewOf(heading)

    def test_browser_support_labels_describe_the_measured_result(self):
        quorvex = self.quorvex
        listed = subprocess.run([CLI, "list", "--browsers"], check=True, capture_output=True,
                                text=True).stdout.splitlines()
        self.assertEqual(len(listed), len(HEADINGS))
        # The box is a popup, which is not among the application's windows on the bus: a
        # screen reader meets its text as the object that takes the focus.
        focused = []
        def listener(event):
            if event.type == "focus:" or (event.type.startswith("object:state-changed:focused") and event.detail1):
                focused.append(event.source)
        def heard(text):
            return next((node for node in focused if node.getRole() == pyatspi.ROLE_LABEL and node.name == text),
                        None)
        kinds = ("object", "focus")
        for kind in kinds:
            pyatspi.Registry.registerEventListener(listener, kind)
        try:
            quorvex.to_front()
            for heading, line in zip(HEADINGS, listed):
                result = line.split("\t")[2]
                with self.subTest(heading):
                    quorvex.show_by_menu(heading)
                    label = quorvex.support_label(heading)
                    self.assertEqual(label.description, result)
                    # Pressed, as a click does: a box whose text takes the focus, and which
                    # Escape closes, giving the focus back.
                    focused.clear()
                    quorvex.press(label)
                    try:
                        box = poll(lambda: heard(result))
                        self.assertIsNotNone(box, f"pressing {label.name!r} brought no {result!r} into the focus")
                        self.assertTrue(has_state(box, pyatspi.STATE_SHOWING))
                    finally:
                        # An open popup holds the keyboard and the mouse: never left open.
                        xdotool("key", "Escape")
                    self.assertTrue(poll(lambda: not has_state(box, pyatspi.STATE_SHOWING)),
                                    "Escape left the box open")
                    self.assertFocusOnPreviewOf(heading)
            # From the keyboard: F1 for the panel shown.
            focused.clear()
            quorvex.keys("F1")
            try:
                box = poll(lambda: heard(result))
                self.assertIsNotNone(box, "F1 brought no result into the focus")
            finally:
                xdotool("key", "Escape")
            self.assertTrue(poll(lambda: not has_state(box, pyatspi.STATE_SHOWING)), "Escape left the box open")
        finally:
            for kind in kinds:
                pyatspi.Registry.deregisterEventListener(listener, kind)


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit("usage: accessibility.py QUORVEX QUORVEX_CLI")
    PROGRAM = os.path.abspath(sys.argv.pop(1))
    CLI = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
