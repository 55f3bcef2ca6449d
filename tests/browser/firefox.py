"""Headless Firefox driven over WebDriver BiDi, with nothing but the standard library.

BiDi is JSON over a WebSocket. The client side needed here is small (text frames out,
masked; text frames in, perhaps fragmented; pings answered), so it is written out below
rather than taken from python3-websockets, whose Debian 12 version offers only an asyncio
client and would put an event loop beside the reader thread the Chromium driver has too.
"""

from __future__ import annotations

import base64
import json
import os
import re
import shutil
import socket
import struct
import subprocess
import tempfile
import threading
from typing import Any, Callable

import engine
from engine import DEFAULT_TIMEOUT, STARTUP_TIMEOUT, ProtocolError, Window

_BINARIES = ("firefox-esr", "firefox")

# Sent to the page as a message on this channel when the pop-up blocker refuses a window.
POPUP_CHANNEL = "popup-blocked"


def find_binary(explicit: str | None = None) -> str:
    return engine.find_program(_BINARIES, "firefox-esr", explicit)


def preferences(site_port: int, dead_port: int, local_hosts: list[str], language: str) -> dict[str, Any]:
    """The profile's preferences.

    The remote agent would otherwise apply its own "recommended" set, which turns the pop-up
    blocker off; what of that set keeps a headless run quiet and offline is given here.
    """
    hosts = json.dumps(sorted(local_hosts))
    # Firefox has no host-mapping switch; a proxy script sends the local hosts to the
    # harness's server (as a proxy: it sees the full address) and everything else, name or
    # number, to a port where nothing listens.
    pac = (f"function FindProxyForURL(url, host) {{ return {hosts}.indexOf(host) >= 0"
           f" ? 'PROXY 127.0.0.1:{site_port}' : 'PROXY 127.0.0.1:{dead_port}'; }}")
    return {
        # The blocker as a visitor has it.
        "remote.prefs.recommended": False,
        "dom.disable_open_during_load": True,
        "intl.accept_languages": language,
        "network.proxy.type": 2,
        "network.proxy.autoconfig_url": "data:application/x-ns-proxy-autoconfig," + pac,
        "network.proxy.failover_direct": False,
        "network.proxy.allow_hijacking_localhost": True,
        # Should anything get past the proxy, every name is this machine.
        "network.dns.native-is-localhost": True,
        "network.dns.disablePrefetch": True,
        "network.prefetch-next": False,
        "network.http.speculative-parallel-limit": 0,
        "network.trr.mode": 5,
        "network.captive-portal-service.enabled": False,
        "network.connectivity-service.enabled": False,
        # Otherwise every http:// navigation is first tried over https.
        "dom.security.https_first": False,
        "dom.security.https_first_schemeless": False,
        # No first-run pages, updates, reports, lists or suggestions fetched from outside.
        "browser.startup.page": 0,
        "browser.startup.homepage_override.mstone": "ignore",
        "startup.homepage_welcome_url": "about:blank",
        "startup.homepage_welcome_url.additional": "",
        "browser.aboutwelcome.enabled": False,
        "browser.shell.checkDefaultBrowser": False,
        "datareporting.policy.dataSubmissionEnabled": False,
        "datareporting.policy.firstRunURL": "",
        "datareporting.healthreport.uploadEnabled": False,
        "toolkit.telemetry.reportingpolicy.firstRun": False,
        "app.update.disabledForTesting": True,
        "app.normandy.enabled": False,
        "services.settings.server": "data:,#remote-settings-dummy/v1",
        "browser.safebrowsing.malware.enabled": False,
        "browser.safebrowsing.phishing.enabled": False,
        "browser.safebrowsing.downloads.enabled": False,
        "browser.safebrowsing.blockedURIs.enabled": False,
        "browser.newtabpage.enabled": False,
        "browser.newtabpage.activity-stream.feeds.system.topstories": False,
        "browser.newtabpage.activity-stream.feeds.section.topstories": False,
        "browser.search.update": False,
        "browser.region.network.url": "",
        "geo.provider.network.url": "",
        "extensions.update.enabled": False,
        "extensions.getAddons.cache.enabled": False,
        "extensions.blocklist.enabled": False,
        "dom.push.connection.enabled": False,
        "media.gmp-manager.updateEnabled": False,
        "toolkit.startup.max_resumed_crashes": -1,
    }


class _WebSocket:
    """A client end of RFC 6455 for JSON text messages."""

    def __init__(self, port: int, path: str, timeout: float) -> None:
        self._socket = socket.create_connection(("127.0.0.1", port), timeout=timeout)
        key = base64.b64encode(os.urandom(16)).decode()
        self._socket.sendall(f"GET {path} HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\nUpgrade: websocket\r\n"
                             f"Connection: Upgrade\r\nSec-WebSocket-Key: {key}\r\n"
                             "Sec-WebSocket-Version: 13\r\n\r\n".encode())
        head = b""
        while not head.endswith(b"\r\n\r\n"):
            head += self._exactly(1)
        if not head.startswith(b"HTTP/1.1 101"):
            raise ProtocolError(f"no WebSocket at {path}: {head.decode(errors='replace').splitlines()[0]}")
        self._socket.settimeout(None)
        self._send_lock = threading.Lock()

    def _exactly(self, size: int) -> bytes:
        data = b""
        while len(data) < size:
            chunk = self._socket.recv(size - len(data))
            if not chunk:
                raise EOFError
            data += chunk
        return data

    def _frame(self, opcode: int, data: bytes) -> None:
        size = len(data)
        length = (bytes([0x80 | size]) if size < 126 else bytes([0x80 | 126]) + struct.pack(">H", size)
                  if size < 1 << 16 else bytes([0x80 | 127]) + struct.pack(">Q", size))
        mask = os.urandom(4)
        masked = bytes(b ^ mask[i % 4] for i, b in enumerate(data))
        with self._send_lock:
            self._socket.sendall(bytes([0x80 | opcode]) + length + mask + masked)

    def send(self, message: dict[str, Any]) -> None:
        self._frame(0x1, json.dumps(message).encode())

    def receive(self) -> dict[str, Any]:
        """The next message; EOFError once the browser has closed the connection."""
        message = b""
        while True:
            first, second = self._exactly(2)
            size = second & 0x7F
            if size == 126:
                size = struct.unpack(">H", self._exactly(2))[0]
            elif size == 127:
                size = struct.unpack(">Q", self._exactly(8))[0]
            data = self._exactly(size)
            opcode = first & 0x0F
            if opcode == 0x8:
                raise EOFError
            if opcode == 0x9:
                self._frame(0xA, data)
            elif opcode in (0x0, 0x1):
                message += data
                if first & 0x80:
                    return json.loads(message)

    def close(self) -> None:
        try:
            self._socket.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass
        self._socket.close()


def _value(remote: dict[str, Any]) -> Any:
    """A BiDi remote value as Python: arrays as lists, objects as dicts, nodes as themselves."""
    kind = remote["type"]
    if kind in ("undefined", "null"):
        return None
    if kind in ("array", "set"):
        return [_value(v) for v in remote.get("value", [])]
    if kind == "object":
        return {k if isinstance(k, str) else json.dumps(k): _value(v) for k, v in remote.get("value", [])}
    if kind == "number" and isinstance(remote["value"], str):  # NaN, Infinity, -0
        return float(remote["value"])
    return remote.get("value", remote)


class Browser(engine.Browser):
    """`local_hosts` go to the harness's own server on `port` through a proxy script;
    everything else goes to a proxy port where nothing listens."""

    engine = "firefox"
    name = "Firefox ESR"

    def __init__(self, binary: str, port: int, local_hosts: list[str], language: str) -> None:
        self._profile = tempfile.mkdtemp(prefix="quorvex-browser-")
        self._output: list[str] = []  # what the browser printed, for the message when it fails
        self._dead_proxy = socket.socket()
        self._dead_proxy.bind(("127.0.0.1", 0))
        prefs = preferences(port, self._dead_proxy.getsockname()[1], local_hosts, language)
        with open(os.path.join(self._profile, "user.js"), "w", encoding="utf-8") as user_js:
            user_js.writelines(f"user_pref({json.dumps(k)}, {json.dumps(v)});\n" for k, v in prefs.items())
        home = os.path.join(self._profile, "home")
        self._process = subprocess.Popen(
            [binary, "--headless", "--no-remote", "--profile", self._profile, "--remote-debugging-port=0",
             "about:blank"],
            # Whatever it keeps outside the profile goes into the profile too.
            env={**os.environ, "HOME": home, "XDG_CONFIG_HOME": f"{home}/config", "XDG_CACHE_HOME": f"{home}/cache",
                 "MOZ_CRASHREPORTER_DISABLE": "1"},
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
        )
        self._lock = threading.Condition()
        self._next_id = 0
        self._answers: dict[int, dict[str, Any]] = {}
        self._closed = False
        self.events = engine.Events()
        self._socket: _WebSocket | None = None
        self._pump: threading.Thread | None = None
        try:
            listening = self._listening_port()
            self._socket = _WebSocket(listening, "/session", STARTUP_TIMEOUT)
            self._reader = threading.Thread(target=self._read, daemon=True)
            self._reader.start()
            capabilities = self.send("session.new", timeout=STARTUP_TIMEOUT, capabilities={})["capabilities"]
            self.version = capabilities["browserVersion"]
            self.send("session.subscribe", events=["browsingContext", "log.entryAdded", "script.message",
                                                   "network.beforeRequestSent", "network.fetchError"])
            # The blocker tells the opener's window; a listener in a sandbox of every
            # document passes that on without the page seeing it.
            self.send("script.addPreloadScript", sandbox="harness",
                      functionDeclaration="(tell) => window.addEventListener('DOMPopupBlocked', () => tell(true))",
                      arguments=[{"type": "channel", "value": {"channel": POPUP_CHANNEL}}])
        except (ProtocolError, OSError, EOFError) as failure:
            self.close()
            raise ProtocolError(f"Firefox did not start: {failure}{self._last_words()}") from None

    def _listening_port(self) -> int:
        """Reads the browser's output up to where it names its remote port, and keeps all of it."""
        found: list[int] = []
        ready = threading.Event()

        def pump() -> None:
            for line in self._process.stderr:
                if not found:
                    match = re.search(rb"WebDriver BiDi listening on ws://[^:]+:(\d+)", line)
                    if match:
                        found.append(int(match.group(1)))
                        ready.set()
                self._output.append(line.decode(errors="replace").rstrip())
            ready.set()

        self._pump = threading.Thread(target=pump, daemon=True)
        self._pump.start()
        if not ready.wait(STARTUP_TIMEOUT) or not found:
            raise ProtocolError("no remote port announced")
        return found[0]

    def _read(self) -> None:
        assert self._socket
        while True:
            try:
                message = self._socket.receive()
            except (EOFError, OSError):
                break
            if message.get("type") == "event":
                self.events.add(message)
            elif "id" in message:
                with self._lock:
                    self._answers[message["id"]] = message
                    self._lock.notify_all()
        with self._lock:
            self._closed = True
            self._lock.notify_all()
        self.events.close()

    def send(self, method: str, timeout: float = DEFAULT_TIMEOUT, **params: Any) -> dict[str, Any]:
        if not self._socket:
            raise ProtocolError(f"{method}: not connected")
        with self._lock:
            self._next_id += 1
            ident = self._next_id
        try:
            self._socket.send({"id": ident, "method": method, "params": params})
        except OSError:
            raise ProtocolError(f"{method}: the browser went away{self._last_words()}") from None
        with self._lock:
            if not self._lock.wait_for(lambda: ident in self._answers or self._closed, timeout):
                raise ProtocolError(f"{method}: no answer within {timeout} s")
            if ident not in self._answers:
                raise ProtocolError(f"{method}: the browser went away{self._last_words()}")
            answer = self._answers.pop(ident)
        if answer.get("type") == "error":
            raise ProtocolError(f"{method}: {answer.get('error')}: {answer.get('message')}")
        return answer.get("result", {})

    def _last_words(self) -> str:
        lines = [line for line in self._output if line.strip() and "headless mode" not in line]
        return "; it said:\n" + "\n".join(lines[-10:]) if lines else ""

    def new_page(self) -> "Page":
        return Page(self, self.send("browsingContext.create", type="tab")["context"])

    def close(self) -> None:
        if self._socket:
            try:
                self.send("browser.close", timeout=5)
            except ProtocolError:  # already gone
                pass
        try:
            self._process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self._process.kill()
            self._process.wait()
        if self._socket:
            self._socket.close()
            self._reader.join(timeout=2)
        if self._pump:
            self._pump.join(timeout=2)
        self._dead_proxy.close()
        shutil.rmtree(self._profile, ignore_errors=True)


class Page(engine.Page):
    def __init__(self, browser: Browser, context: str) -> None:
        self.browser = browser
        self.context = context

    def send(self, method: str, **params: Any) -> dict[str, Any]:
        return self.browser.send(method, **params)

    def _mine(self, method: str, match: Callable[[dict[str, Any]], bool] = lambda _: True,
              since: int = 0) -> list[dict[str, Any]]:
        """This tab's events of `method` that `match` accepts."""
        def context(p: dict[str, Any]) -> str | None:
            return p.get("context") or p.get("source", {}).get("context")
        return [e["params"] for e in self.browser.events.since(since)
                if e["method"] == method and context(e["params"]) == self.context and match(e["params"])]

    def _wait(self, method: str, match: Callable[[dict[str, Any]], bool] = lambda _: True,
              timeout: float = DEFAULT_TIMEOUT, since: int = 0) -> dict[str, Any] | None:
        found = self.browser.events.until(lambda: self._mine(method, match, since), timeout)
        return found[0] if found else None

    def open(self, url: str, timeout: float = DEFAULT_TIMEOUT) -> None:
        since = self.mark()
        self.navigate(url)
        # Any new top document counts (the page may move on by itself before it loads), but
        # not the blank one every new tab starts with.
        if self._wait("browsingContext.load", lambda p: p["url"] == url or not p["url"].startswith("about:"),
                      timeout, since) is None:
            raise ProtocolError(f"{url}: not loaded within {timeout} s")

    def navigate(self, url: str) -> None:
        self.send("browsingContext.navigate", context=self.context, url=url, wait="none")

    def wait_for_navigation(self, url: str, since: int, timeout: float = DEFAULT_TIMEOUT) -> bool:
        return self.browser.events.until(
            lambda: self._mine("browsingContext.navigationCommitted", lambda p: p["url"] == url, since)
            or self._mine("browsingContext.load", lambda p: p["url"] == url, since), timeout) is not None

    def _evaluate(self, expression: str) -> dict[str, Any]:
        answer = self.send("script.evaluate", expression=expression, target={"context": self.context},
                           awaitPromise=True)
        if answer["type"] == "exception":
            raise ProtocolError(f"{expression}: {answer['exceptionDetails'].get('text')}")
        return answer["result"]

    def evaluate(self, expression: str) -> Any:
        return _value(self._evaluate(expression))

    def click(self, selector: str) -> None:
        element = self._evaluate(f"document.querySelector({json.dumps(selector)})")
        if element["type"] != "node":
            raise ProtocolError(f"{selector}: no such element")
        origin = {"type": "element", "element": {"sharedId": element["sharedId"]}}
        self.send("input.performActions", context=self.context, actions=[{
            "type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"},
            "actions": [{"type": "pointerMove", "x": 0, "y": 0, "origin": origin},
                        {"type": "pointerDown", "button": 0}, {"type": "pointerUp", "button": 0}]}])

    def top_url(self) -> str:
        return self.send("browsingContext.getTree", root=self.context, maxDepth=0)["contexts"][0]["url"]

    def set_language(self, language: str) -> None:
        self.send("emulation.setLocaleOverride", contexts=[self.context], locale=language)

    def errors(self) -> list[str]:
        return [p["text"] for p in self._mine("log.entryAdded", lambda p: p["type"] == "javascript"
                                              and p["level"] == "error")]

    def console(self) -> list[str]:
        return [p["text"] for p in self._mine("log.entryAdded", lambda p: p["type"] == "console")]

    def windows(self) -> list[Window]:
        return [Window(c["context"], c["url"]) for c in self.send("browsingContext.getTree", maxDepth=0)["contexts"]
                if c.get("originalOpener") == self.context]

    def popups_blocked(self) -> int:
        return len(self._mine("script.message", lambda p: p["channel"] == POPUP_CHANNEL))

    def request_failure(self, url: str, timeout: float = DEFAULT_TIMEOUT) -> str | None:
        sent = self._wait("network.beforeRequestSent", lambda p: p["request"]["url"] == url, timeout)
        failed = sent and self._wait("network.fetchError",
                                     lambda p: p["request"]["request"] == sent["request"]["request"], timeout)
        return failed["errorText"] if failed else None
