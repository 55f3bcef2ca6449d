"""The local web site the snippets run in: pages assembled from snippets, a server that
answers for every host the snippets name, and a log of every request it was sent."""

from __future__ import annotations

import http.server
import json
import re
import sys
import threading
from dataclasses import dataclass, field
from urllib.parse import parse_qs, urlsplit

from engine import DEFAULT_TIMEOUT

REPORT_PATH = "/harness-report"

# Runs first in every page and tells the harness what happens. Reports go out as beacons to
# the page's own host (which is this server): unlike anything else, a beacon still leaves a
# document that is being unloaded.
RECORDER = """<script>
(function () {
  var seq = 0;
  window.harnessReport = function (kind, data) {
    navigator.sendBeacon('%s', JSON.stringify({kind: kind, doc: performance.timeOrigin, seq: seq++,
                                                at: performance.now(), href: location.href,
                                                top: window == top, data: data}));
  };
  window.addEventListener('error', function (e) { harnessReport('error', e.message); });
  window.addEventListener('load', function () { harnessReport('load', null); });
  window.addEventListener('submit', function (e) {
    var form = e.target;
    harnessReport('submit', {cancelled: e.defaultPrevented, action: form.action, target: form.target,
                             method: form.method, message: form.message ? form.message.value : null});
  });
})();
</script>""" % REPORT_PATH

# Stands in for window.open: records the call and hands back a window that records what is
# done to it.
OPEN_STAND_IN = """<script>
(function () {
  function args(list) { return Array.prototype.slice.call(list); }
  window.open = function () {
    harnessReport('open', args(arguments));
    function method(name) { return function () { harnessReport('call', {name: name, args: args(arguments)}); }; }
    return {blur: method('blur'), focus: method('focus'), resizeTo: method('resizeTo'),
            moveTo: method('moveTo'), close: method('close'),
            document: {open: method('document.open'), write: method('document.write'),
                       close: method('document.close')}};
  };
})();
</script>"""


@dataclass
class Placement:
    """A snippet's code, split where its installation steps say each part goes."""
    head: list[str] = field(default_factory=list)
    body_tag: str | None = None
    body: list[str] = field(default_factory=list)
    popup_body_tag: str | None = None


_STEP = re.compile(r"^<!-- STEP (ONE|TWO|THREE): (.*)-->$")


def place(snippet: str) -> Placement:
    """Reads the step comments ("Put this code into the HEAD...", "Add this onLoad event
    handler to the BODY tag...") and files each step's code accordingly."""
    if not snippet.endswith("\r\n") or "\n" in snippet.replace("\r\n", ""):
        raise ValueError("a snippet's lines end in CR LF")
    lines = snippet[:-2].split("\r\n")
    steps = [i for i, line in enumerate(lines) if _STEP.match(line)]
    if not steps:
        raise ValueError("a snippet without installation steps")
    placement = Placement()
    for n, start in enumerate(steps):
        end = steps[n + 1] if n + 1 < len(steps) else len(lines)
        code = lines[start + 1:end]
        while code and not code[0]:
            code.pop(0)
        while code and not code[-1]:
            code.pop()
        where = _STEP.match(lines[start]).group(2)
        if "BODY tag" in where:
            if len(code) != 1 or not code[0].upper().startswith("<BODY"):
                raise ValueError(f"the BODY tag step holds more than a BODY tag: {code}")
            if "Popup HTML document" in where:
                placement.popup_body_tag = code[0]
            else:
                placement.body_tag = code[0]
        elif "HEAD" in where:
            placement.head += code
        elif "BODY" in where:
            placement.body += code
        else:
            raise ValueError(f"a step that names no place: {lines[start]}")
    return placement


def page(placement: Placement, title: str, stand_in_open: bool = True) -> bytes:
    """A page of the kind the snippets were written for: no doctype, so quirks mode."""
    recorder = [RECORDER, OPEN_STAND_IN] if stand_in_open else [RECORDER]
    lines = ["<html>", "<head>", f"<title>{title}</title>", *recorder, *placement.head, "</head>",
             placement.body_tag or "<body>", *placement.body, "</body>", "</html>"]
    return "\r\n".join(lines).encode("latin-1") + b"\r\n"


def plain_page(title: str, body_tag: str = "<body>", body: str = "") -> bytes:
    return "\r\n".join(["<html>", "<head>", f"<title>{title}</title>", RECORDER, "</head>",
                        body_tag, body or title, "</body>", "</html>"]).encode("latin-1")


def document_url(url: str) -> str:
    """The address as a browser shows it once loaded: a bare host gets its "/"."""
    return url if urlsplit(url).path else url + "/"


@dataclass
class Request:
    method: str
    host: str
    path: str
    form: dict[str, list[str]]  # the decoded body of a posted form

    @property
    def url(self) -> str:
        return f"http://{self.host}{self.path}"


class Site:
    """Serves `pages` (absolute http URL -> (content type, bytes)) on 127.0.0.1 for whatever
    host the browser maps there, answers 404 for the rest, and logs every request."""

    def __init__(self) -> None:
        self.pages: dict[str, tuple[str, bytes]] = {}
        self.requests: list[Request] = []
        self.reports: list[dict] = []
        self._lock = threading.Condition()
        site = self

        class Handler(http.server.BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.1"

            def _answer(self) -> None:
                length = int(self.headers.get("Content-Length") or 0)
                body = self.rfile.read(length) if length else b""
                host = (self.headers.get("Host") or "").split(":")[0]
                # The pages are windows-1252, and so are the forms they post.
                form = parse_qs(body.decode("ascii"), keep_blank_values=True, encoding="cp1252") \
                    if self.headers.get("Content-Type", "").startswith("application/x-www-form-urlencoded") else {}
                # A browser that takes this server for its proxy sends the full address.
                target = urlsplit(self.path)
                path = target.path
                relative = path + (f"?{target.query}" if target.query else "")
                if path == REPORT_PATH:
                    with site._lock:
                        site.reports.append(json.loads(body))
                        site._lock.notify_all()
                    self.send_response(204)
                    self.send_header("Content-Length", "0")
                    self.end_headers()
                    return
                with site._lock:
                    site.requests.append(Request(self.command, host, relative, form))
                    site._lock.notify_all()
                kind, content = site.pages.get(f"http://{host}{path}", ("text/plain", b"not here"))
                found = f"http://{host}{path}" in site.pages
                self.send_response(200 if found else 404)
                self.send_header("Content-Type", kind)
                self.send_header("Content-Length", str(len(content)))
                self.send_header("Cache-Control", "no-store")
                self.end_headers()
                self.wfile.write(content)

            do_GET = do_POST = _answer

            def log_message(self, *_: object) -> None:
                pass

        class Server(http.server.ThreadingHTTPServer):
            daemon_threads = True

            def handle_error(self, request: object, client_address: object) -> None:
                # A browser closing its kept-alive connections on the way out is no error.
                if not isinstance(sys.exc_info()[1], ConnectionError):
                    super().handle_error(request, client_address)

        self._server = Server(("127.0.0.1", 0), Handler)
        self.port = self._server.server_address[1]
        self._thread = threading.Thread(target=self._server.serve_forever, daemon=True)
        self._thread.start()

    def add(self, url: str, content: bytes, kind: str = "text/html; charset=windows-1252") -> None:
        self.pages[document_url(url)] = (kind, content)

    def requests_for(self, url: str, method: str | None = None) -> list[Request]:
        with self._lock:
            return [r for r in self.requests if r.url == url and (method is None or r.method == method)]

    def wait_for_request(self, url: str, method: str | None = None,
                         timeout: float = DEFAULT_TIMEOUT) -> Request | None:
        with self._lock:  # re-entrant, so requests_for may take it again
            if self._lock.wait_for(lambda: self.requests_for(url, method), timeout):
                return self.requests_for(url, method)[0]
            return None

    def reports_of(self, kind: str, href: str | None = None, top: bool | None = None) -> list[dict]:
        """What the pages at `href` reported (from the top window or a frame, if `top` says
        which), in the order each document made its reports."""
        with self._lock:
            found = [r for r in self.reports if r["kind"] == kind and href in (None, r["href"])
                     and top in (None, r["top"])]
        return sorted(found, key=lambda r: (r["doc"], r["seq"]))

    def wait_for_report(self, kind: str, href: str | None = None, count: int = 1, top: bool | None = None,
                        timeout: float = DEFAULT_TIMEOUT) -> list[dict]:
        """The first `count` such reports, or fewer after `timeout`."""
        with self._lock:
            self._lock.wait_for(lambda: len(self.reports_of(kind, href, top)) >= count, timeout)
            return self.reports_of(kind, href, top)[:count]

    def close(self) -> None:
        self._server.shutdown()
        self._server.server_close()
