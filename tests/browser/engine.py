"""What the scenarios ask of a browser, whichever engine it is.

Each engine has its own driver (chromium.py over the DevTools pipe, firefox.py over WebDriver
BiDi); the scenarios see only `Browser` and `Page` below. Waits end as soon as what they wait
for happens; their limits matter only on a loaded machine.
"""

from __future__ import annotations

import shutil
import threading
import time
from dataclasses import dataclass
from typing import Any, Callable, TypeVar

DEFAULT_TIMEOUT = 10.0
STARTUP_TIMEOUT = 30.0
# How often a wait re-reads the browser's state when no event arrives meanwhile.
RECHECK = 0.25

T = TypeVar("T")


class ProtocolError(RuntimeError):
    pass


def find_program(candidates: tuple[str, ...], package: str, explicit: str | None = None) -> str:
    """`explicit` if given, else the first of `candidates` that is installed."""
    for candidate in ((explicit,) if explicit else candidates):
        found = shutil.which(candidate) if candidate else None
        if found:
            return found
    raise RuntimeError(f"no {explicit or candidates[0]} found; install the Debian package {package}")


@dataclass(frozen=True)
class Window:
    """A top-level window a page opened."""
    id: str
    url: str


class Events:
    """The messages a browser sent of its own accord, in order, for waits to look through."""

    def __init__(self) -> None:
        self.lock = threading.Condition()
        self._events: list[dict[str, Any]] = []
        self.closed = False

    def add(self, event: dict[str, Any]) -> None:
        with self.lock:
            self._events.append(event)
            self.lock.notify_all()

    def close(self) -> None:
        with self.lock:
            self.closed = True
            self.lock.notify_all()

    def mark(self) -> int:
        with self.lock:
            return len(self._events)

    def since(self, since: int = 0) -> list[dict[str, Any]]:
        with self.lock:
            return self._events[since:]

    def until(self, found: Callable[[], T], timeout: float) -> T | None:
        """`found()` once it is true, re-asked at every event (and every RECHECK seconds,
        for state that is read rather than sent); None after `timeout`."""
        deadline = time.monotonic() + timeout
        while True:
            value = found()
            if value:
                return value
            left = deadline - time.monotonic()
            if left <= 0 or self.closed:
                return None
            with self.lock:
                self.lock.wait(min(left, RECHECK))


class Page:
    """One tab."""

    browser: "Browser"

    def mark(self) -> int:
        """A point in this tab's history, for the `since` of the waits."""
        return self.browser.events.mark()

    def open(self, url: str, timeout: float = DEFAULT_TIMEOUT) -> None:
        """Navigates and waits for the load event of the new top document."""
        raise NotImplementedError

    def navigate(self, url: str) -> None:
        """Starts a navigation without waiting for it (for pages that move on by themselves)."""
        raise NotImplementedError

    def wait_for_navigation(self, url: str, since: int, timeout: float = DEFAULT_TIMEOUT) -> bool:
        """Whether the top document became `url` after `since`."""
        raise NotImplementedError

    def evaluate(self, expression: str) -> Any:
        """The value of `expression` in the top document, awaited if it is a promise; run
        without a user action."""
        raise NotImplementedError

    def click(self, selector: str) -> None:
        """A real left click at the middle of the element, as a user's would be."""
        raise NotImplementedError

    def top_url(self) -> str:
        raise NotImplementedError

    def set_language(self, language: str) -> None:
        """The language this tab reports to its pages (navigator.language) from the next
        document on."""
        raise NotImplementedError

    def errors(self) -> list[str]:
        """The uncaught errors the engine logged for this tab's top documents, in order."""
        raise NotImplementedError

    def console(self) -> list[str]:
        """What this tab's top documents wrote to the console, in order."""
        raise NotImplementedError

    def windows(self) -> list[Window]:
        """The top-level windows this tab opened that are still open."""
        raise NotImplementedError

    def popups_blocked(self) -> int:
        """How many windows this tab asked for that the pop-up blocker refused."""
        raise NotImplementedError

    def request_failure(self, url: str, timeout: float = DEFAULT_TIMEOUT) -> str | None:
        """The engine's error for a request of this tab to `url`, once it has failed."""
        raise NotImplementedError

    def wait_for_window(self, url: str, timeout: float = DEFAULT_TIMEOUT) -> Window | None:
        """A window this tab opened, once it shows `url`."""
        return self.browser.events.until(
            lambda: next((w for w in self.windows() if w.url == url), None), timeout)

    def wait_for_window_closed(self, window: Window, timeout: float = DEFAULT_TIMEOUT) -> bool:
        return bool(self.browser.events.until(
            lambda: all(w.id != window.id for w in self.windows()), timeout))

    def wait_for_blocked_popups(self, count: int, timeout: float = DEFAULT_TIMEOUT) -> int:
        """The number of blocked pop-ups once it reaches `count` (or what it is at `timeout`)."""
        self.browser.events.until(lambda: self.popups_blocked() >= count, timeout)
        return self.popups_blocked()


class Browser:
    """One browser process with a throwaway profile; every outside address is unreachable.

    `local_hosts` go to the harness's own server on `port`; nothing else is reachable.
    """

    engine: str     # "chromium" or "firefox"
    name: str       # as the table names it: "Chromium", "Firefox"
    version: str    # the full version number
    events: Events

    def new_page(self) -> Page:
        raise NotImplementedError

    def close(self) -> None:
        raise NotImplementedError

    def __enter__(self) -> "Browser":
        return self

    def __exit__(self, *_: object) -> None:
        self.close()
