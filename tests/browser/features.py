"""What each of the ten snippets does in each engine, checked against what it is expected to do.

A scenario builds its pages from the generated snippet, drives the browser and records
checks (assertions) and observations (plain sentences for the compatibility table). Where
a current engine cannot run a snippet as its panel describes, the scenario asserts what the
engine does instead, so that a change either way is noticed; where the engines do that
differently, the expectation is written per engine. Each scenario also records the result
it measured (works, works in part, does not work), which the run compares with the committed
data (docs/compatibility.json) and a full run writes there.
"""

from __future__ import annotations

import json
import re
import subprocess
import time
from dataclasses import dataclass, field
from typing import Callable, TypeVar
from urllib.parse import urlsplit

import chromium
import firefox
from engine import Browser, Page
from localsite import Site, document_url, page, place, plain_page

# A host of the harness's own: a site that frames the user's page without being it.
OTHER_SITE = "http://other-site.test"

ENGINES = {"chromium": chromium, "firefox": firefox}

RESULTS = ("works", "works in part", "does not work")


def result_of(parts: list[bool]) -> str:
    """A feature that does what it is for in every case tried works; in some, in part."""
    return "works" if all(parts) else "works in part" if any(parts) else "does not work"

T = TypeVar("T")


def settle(seconds: float = 0.3) -> None:
    """Time for something that must not happen to show itself; used only to confirm absences."""
    time.sleep(seconds)


@dataclass
class Outcome:
    key: str
    name: str
    checks: list[tuple[str, bool, str]] = field(default_factory=list)
    observed: list[str] = field(default_factory=list)
    # What the visitor gets, as measured: one of RESULTS; None if the scenario did not get
    # that far.
    result: str | None = None

    def check(self, what: str, ok: bool, detail: object = "") -> bool:
        self.checks.append((what, bool(ok), "" if ok else str(detail)))
        return bool(ok)

    def observe(self, sentence: str) -> None:
        self.observed.append(sentence)

    def found(self, result: str) -> None:
        assert result in RESULTS, result
        self.result = result

    @property
    def passed(self) -> bool:
        return all(ok for _, ok, _ in self.checks)


class Run:
    """Everything a scenario needs: the generator, the local site and the browsers."""

    def __init__(self, cli: str, engine: str, binary: str | None = None) -> None:
        self.cli = cli
        self.engine = engine
        self._driver = ENGINES[engine]
        self.binary = self._driver.find_binary(binary)
        self.names = dict(line.split("\t") for line in self._cli("list").splitlines())
        defaults = [self.snippet(key) for key in self.names]
        found = {urlsplit(url).hostname for text in defaults for url in re.findall(r"http://[^\s\"'<>]+", text)}
        self.hosts = sorted(found | {urlsplit(OTHER_SITE).hostname})
        self.site_address = self.initial("bookmark-us", "url")
        self.site = Site()
        self._browsers: dict[str, Browser] = {}

    def _cli(self, *args: str) -> str:
        return subprocess.run([self.cli, *args], check=True, capture_output=True).stdout.decode("latin-1")

    def snippet(self, key: str, *settings: str) -> str:
        args = ["generate", key]
        for setting in settings:
            args += ["--set", setting]
        return self._cli(*args)

    def initial(self, key: str, alias: str) -> str:
        for line in self._cli("fields", key).splitlines():
            name, field_alias, _, _, value, _ = line.split("\t")
            if alias in (name, field_alias):
                return value
        raise KeyError(f"{key} has no field {alias}")

    def browser(self, language: str = "en-US") -> Browser:
        if language not in self._browsers:
            self._browsers[language] = self._driver.Browser(self.binary, self.site.port, self.hosts, language)
        return self._browsers[language]

    def page(self, language: str = "en-US") -> Page:
        return self.browser(language).new_page()

    def url(self, path: str) -> str:
        return self.site_address + path

    def serve_snippet(self, key: str, *settings: str, stand_in_open: bool = True) -> str:
        """Serves the snippet, placed as its steps say, at <site>/<key>.html (with the real
        window.open: <site>/<key>-real-open.html); returns that address."""
        address = self.url(f"/{key}.html" if stand_in_open else f"/{key}-real-open.html")
        self.site.add(address, page(place(self.snippet(key, *settings)), self.names[key], stand_in_open))
        return address

    def expected(self, per_engine: dict[str, T]) -> T:
        """What this engine is expected to do where the engines differ."""
        return per_engine[self.engine]

    def close(self) -> None:
        for browser in self._browsers.values():
            browser.close()
        self.site.close()


def errors(run: Run, href: str | None = None) -> list[str]:
    return [r["data"] for r in run.site.reports_of("error", href)]


def check_no_errors(run: Run, out: Outcome, href: str, tab: Page) -> None:
    """Neither the page's own error handler nor the engine's log saw an error, and nothing
    was written to the console."""
    out.check("no script error", not errors(run, href) and not tab.errors(), errors(run, href) + tab.errors())
    out.check("nothing written to the console", not tab.console(), tab.console())


# -- the ten features ------------------------------------------------------------------


def break_frames(run: Run, out: Outcome) -> None:
    framed = run.serve_snippet("break-frames")
    same_site = run.url("/framed-here.html")
    other_site = OTHER_SITE + "/framing.html"
    run.site.add(same_site, plain_page("A frame of our own", body=f'<iframe src="{framed}"></iframe>'))
    run.site.add(other_site, plain_page("Somebody else's frame", body=f'<iframe src="{framed}"></iframe>'))

    tab = run.page()
    since = tab.mark()
    tab.open(same_site)
    broke_out = tab.wait_for_navigation(framed, since)
    if out.check("framed by its own site, the top window goes to the framed page", broke_out, tab.top_url()):
        out.observe(f"Framed by a page of its own site, the top window went to the framed page ({framed}).")
    run.site.wait_for_report("load", framed, top=True)
    settle()
    out.check("once on top, the page stays (no navigation loop)",
              len(run.site.reports_of("load", framed, top=True)) == 1
              and len(run.site.requests_for(framed, "GET")) == 2,
              [r.path for r in run.site.requests])
    check_no_errors(run, out, same_site, tab)

    tab = run.page()
    tab.open(other_site)
    refused = run.site.wait_for_report("error", framed)
    message = refused[0]["data"] if refused else ""
    refusal = run.expected({
        "chromium": r"Uncaught SecurityError: .*does not have permission to navigate the target frame",
        "firefox": r"SecurityError: The operation is insecure\.$"})
    out.check("framed by another site, the top navigation is refused with a SecurityError",
              re.match(refusal, message), message or "no error")
    stayed = tab.top_url() == other_site
    out.check("framed by another site, the top window stays", stayed, tab.top_url())
    out.observe(f"Framed by another site, the page stayed in the frame: {message}")
    out.found(result_of([broke_out, not stayed]))


def bookmark_us(run: Run, out: Outcome) -> None:
    address = run.serve_snippet("bookmark-us")
    tab = run.page()
    tab.open(address)
    written = tab.evaluate("""(() => {
        const script = [...document.scripts].find(s => s.text.includes('bookmark us'));
        return script.nextSibling && script.nextSibling.nodeType === Node.TEXT_NODE ? script.nextSibling.data : null;
    })()""")
    expected = "Don't forget to bookmark us!  (CTRL-D)"
    reminded = written is not None and written.rstrip() == expected
    out.check("the Netscape reminder is written in place of the script", reminded, repr(written))
    out.check("no favorites link is written", tab.evaluate("document.links.length") == 0)
    check_no_errors(run, out, address, tab)
    add_favorite = tab.evaluate("typeof window.external.AddFavorite")
    out.check("the favorites call of the IE branch does not exist", add_favorite == "undefined", add_favorite)
    out.observe(f'Showed "{expected}" (navigator.appName is "{tab.evaluate("navigator.appName")}"); '
                f"no favorites link (window.external.AddFavorite is {add_favorite}).")
    out.found(result_of([reminded]))


def email_this_page(run: Run, out: Outcome) -> None:
    address = run.serve_snippet("email-this-page")
    tab = run.page()
    tab.open(address)
    endpoint = tab.evaluate("document.forms.emailform.action")
    out.check("the form posts to the form-mail service", urlsplit(endpoint).path == "/mail.pl", endpoint)

    def fill(to: str) -> None:
        tab.evaluate(f"""(() => {{ const f = document.forms.emailform;
            f.sendto.value = 'Ann'; f.to.value = {json.dumps(to)};
            f.sendername.value = 'Bob'; f.senderemail.value = 'bob@example.com'; }})()""")

    fill("")
    tab.click("input[type=submit]")
    refused = run.site.wait_for_report("submit", address)
    out.check("with the friend's address empty, the submission is cancelled",
              refused and refused[0]["data"]["cancelled"], refused)

    fill("ann@example.com")
    tab.click("input[type=submit]")
    sent = run.site.wait_for_request(endpoint, "POST")
    submits = run.site.wait_for_report("submit", address, count=2)
    message = ("Hi Ann (ann@example.com):\n\nCheck out this page:  " + address +
               "\n\nYour Friend,\nBob(bob@example.com)")
    out.check("with it filled, the submission goes ahead into the window \"_new\"",
              len(submits) == 2 and not submits[1]["data"]["cancelled"] and submits[1]["data"]["target"] == "_new",
              submits)
    out.check("initMail fills the hidden message", len(submits) == 2 and submits[1]["data"]["message"] == message,
              submits[1:])
    # Form encoding turns each line break into CR LF.
    expected_form = {"subject": ["** Check Out This Site! **"], "message": [message.replace("\n", "\r\n")],
                     "sendto": ["Ann"], "to": ["ann@example.com"], "sendername": ["Bob"],
                     "senderemail": ["bob@example.com"]}
    received = sent is not None and sent.form == expected_form
    out.check("the service receives the six fields", received, sent.form if sent else "nothing posted")
    out.check("only the filled-in submission reaches the service", len(run.site.requests_for(endpoint, "POST")) == 1,
              len(run.site.requests_for(endpoint, "POST")))
    answered = tab.wait_for_window(endpoint)
    out.check("the service's answer opens in a new window", answered, tab.windows())
    out.found(result_of([received, bool(answered)]))
    check_no_errors(run, out, address, tab)
    out.observe("An empty friend's address was refused (nothing sent). Filled in, the form posted subject, "
                f"message (\"{message.splitlines()[0]} ...\"), sendto, to, sendername and senderemail "
                f"to {endpoint}, whose answer opened in a new window.")


def set_homepage(run: Run, out: Outcome) -> None:
    address = run.serve_snippet("set-homepage")
    homepage = run.initial("set-homepage", "url")
    tab = run.page()
    tab.open(address)
    links = tab.evaluate("[...document.links].map(a => [a.getAttribute('href'), a.textContent])")
    text = "Drag this link onto your Home button to make this your Home Page."
    linked = links == [[homepage, text]]
    out.check("the drag link to the address is the only thing written", linked, links)
    out.check("no instructions of the other branches",
              "Make this site your home page" not in tab.evaluate("document.body.innerText"))
    check_no_errors(run, out, address, tab)
    out.observe(f'Took the document.getElementById branch (document.all is {tab.evaluate("typeof document.all")}) '
                f'and showed the link "{text}" to {homepage}.')
    out.found(result_of([linked]))


def logo_branding(run: Run, out: Outcome) -> None:
    address = run.serve_snippet("logo-branding")
    tab = run.page()
    tab.open(address)
    reported = run.site.wait_for_report("error", address)
    message = reported[0]["data"] if reported else ""
    out.check("onload stops with a TypeError on document.branding", message == run.expected({
        "chromium": "Uncaught TypeError: Cannot set properties of undefined (setting 'left')",
        "firefox": "TypeError: can't access property \"left\", document.branding is undefined"}), message)
    settle()
    place_now = tab.evaluate("(s => [s.left, s.top])(document.getElementById('branding').style)")
    out.check("the logo stays where it started", place_now == ["235px", "-50px"], place_now)
    out.check("only that one error (the 10 ms loop never starts)",
              len(errors(run, address)) == 1 and len(tab.errors()) == 1, errors(run, address) + tab.errors())
    named = tab.evaluate("[typeof document.branding, typeof window.branding]")
    out.check("the div is reachable as window.branding only", named == ["undefined", "object"], named)
    out.observe(f"{message}: the script takes its Netscape branch, and document.branding is {named[0]}; "
                f"the logo stays at left {place_now[0]}, top {place_now[1]} (above the visible area).")
    # The logo is meant to float into sight; one that never moves is not shown at all.
    out.found(result_of([place_now != ["235px", "-50px"]]))


def frameless_popup(run: Run, out: Outcome) -> None:
    address = run.serve_snippet("frameless-popup")
    popup = run.initial("frameless-popup", "url")
    popup_href = document_url(popup)
    width, height = run.initial("frameless-popup", "width"), run.initial("frameless-popup", "height")
    popup_body_tag = place(run.snippet("frameless-popup")).popup_body_tag
    run.site.add(popup, plain_page("The popup's own page", body_tag=popup_body_tag))
    left_for = run.url("/elsewhere.html")
    run.site.add(left_for, plain_page("Elsewhere"))

    tab = run.page()
    tab.open(address)
    tab.click("a")
    opened = run.site.wait_for_report("open", address)
    features = f"scrollbars,width={width},height={height}"
    out.check("Click Here opens the address as a standard popup",
              [r["data"] for r in opened] == [[popup, "popFrameless", features]], opened)
    calls = run.site.wait_for_report("call", address, count=4)
    out.check("the popup is sized and placed",
              [[c["data"]["name"], c["data"]["args"]] for c in calls] ==
              [["blur", []], ["resizeTo", [int(width), int(height)]], ["moveTo", [260, 100]], ["focus", []]], calls)
    tab.open(left_for)
    closed = [c for c in run.site.wait_for_report("call", address, count=5) if c["data"]["name"] == "close"]
    out.check("leaving the page closes the popup (autoclose)", len(closed) == 1, closed)
    check_no_errors(run, out, address, tab)

    out.observe(f'"Click Here" called window.open("{popup}", "popFrameless", "{features}"), then resizeTo and '
                "moveTo(260, 100); leaving the page called close() on it.")

    real = run.serve_snippet("frameless-popup", stand_in_open=False)
    tab = run.page()
    tab.open(real)
    tab.click("a")
    window = tab.wait_for_window(popup_href)
    out.check("with the real window.open, the click opens the popup showing the address", window, tab.windows())
    let_through = tab.popups_blocked() == 0
    out.check("the pop-up blocker lets it through", let_through, tab.popups_blocked())
    out.check("the popup's BODY tag runs", run.site.wait_for_report("load", popup_href))
    out.check("only that one window opens", len(tab.windows()) == 1, tab.windows())
    out.check("no script error in the popup", not errors(run, popup_href), errors(run, popup_href))
    check_no_errors(run, out, real, tab)
    tab.open(left_for)
    out.check("leaving the page closes the real popup", window and tab.wait_for_window_closed(window), tab.windows())
    out.observe("With the real window.open the popup opened on the click, showed the address, and closed "
                "when the page was left.")
    out.found(result_of([bool(window) and let_through]))


def browser_entry(run: Run, out: Outcome) -> None:
    address = run.serve_snippet("browser-entry")
    ie_page, other_page = run.initial("browser-entry", "ie-page"), run.initial("browser-entry", "other-page")
    run.site.add(other_page, plain_page("Netscape page"))
    run.site.add(ie_page, plain_page("IE page"))
    tab = run.page()
    since = tab.mark()
    tab.navigate(address)
    went = tab.wait_for_navigation(other_page, since)
    out.check("goes to the Netscape page", went, tab.top_url())
    out.check("never asks for the IE page", not run.site.requests_for(ie_page))
    check_no_errors(run, out, address, tab)
    app_name = tab.evaluate("navigator.appName")
    out.observe(f'Went to the Netscape page {other_page} (navigator.appName is "{app_name}").')
    out.found(result_of([went]))


# The language each browser reports, and the page the snippet should pick for it.
LANGUAGE_PAGES = [("en-US", "/English.html"), ("fr", "/french.html"), ("nl", "/dutch.html"), ("de", "/german.html"),
                  ("ja", "/japanese.html"), ("it", "/italian.html"), ("pt-BR", "/portuguese.html"),
                  ("es", "/Spanish.html"), ("sv", "/swedish.html"), ("zh-CN", "/chinese.html"),
                  ("ru", "/English.html")]


def language(run: Run, out: Outcome) -> None:
    address = run.serve_snippet("language")
    for _, path in LANGUAGE_PAGES:
        run.site.add(run.url(path), plain_page(path))

    def lands_on(tab: Page, path: str) -> bool:
        since = tab.mark()
        tab.navigate(address)
        return tab.wait_for_navigation(run.url(path), since)

    landed = []
    # Two browsers started in their own language, as a visitor's would be.
    for lang, path in LANGUAGE_PAGES[:2]:
        tab = run.page(lang)
        landed.append(lands_on(tab, path))
        out.check(f"a browser started in {lang} goes to {path[1:]}", landed[-1], tab.top_url())
    # The others through the language a tab reports, which is what navigator.language reads.
    tab = run.page()
    for lang, path in LANGUAGE_PAGES[2:]:
        tab.set_language(lang)
        landed.append(lands_on(tab, path))
        out.check(f"a visitor whose language is {lang} goes to {path[1:]}", landed[-1], tab.top_url())
    check_no_errors(run, out, address, tab)
    out.observe("Went to the page for navigator.language: " +
                ", ".join(f"{lang} to {path[1:]}" for lang, path in LANGUAGE_PAGES) + ".")
    out.found(result_of(landed))


def metasearch(run: Run, out: Outcome) -> None:
    address = run.serve_snippet("metasearch")
    named = re.search(r'<script src="(http://[^"]+)"', run.snippet("metasearch"))
    if not out.check("the snippet names the provider's script", named):
        return
    script = named.group(1)
    # The provider's script cannot be fetched; this stand-in draws a form where it runs.
    run.site.add(script, b"document.write('<form id=\"search-box\"><input name=\"q\"></form>');",
                 "text/javascript")
    tab = run.page()
    tab.open(address)
    asked = bool(run.site.requests_for(script, "GET"))
    out.check("the page asks the provider's address for its script", asked, [r.url for r in run.site.requests])
    in_place = tab.evaluate("(b => !!b && b.previousElementSibling === document.querySelector('script[src]'))"
                            "(document.getElementById('search-box'))")
    out.check("what the script writes appears where the snippet stands", in_place)
    out.found(result_of([asked and bool(in_place)]))
    check_no_errors(run, out, address, tab)
    out.observe(f"Requested {script} while parsing the page and ran it in place (a stand-in script, "
                "since the provider's cannot be reached).")


def popup_page(run: Run, out: Outcome) -> None:
    address = run.serve_snippet("popup-page", "seconds=1", "width=640", "height=480")
    popup = run.initial("popup-page", "url")
    tab = run.page()
    tab.open(address)
    loaded = run.site.wait_for_report("load", address)
    opened = run.site.wait_for_report("open", address)
    features = "height=480,width=640,location=no,scrollbars=no,menubars=no,toolbars=no,resizable=yes"
    out.check("opens the page as \"Popup\", height before width", [r["data"] for r in opened] ==
              [[popup, "Popup", features]], opened)
    waited = opened[0]["at"] - loaded[0]["at"] if opened and loaded else None
    # The page clock is coarsened to 0.1 ms; a timer never fires early.
    out.check("not before the second has passed", waited is not None and waited >= 999.8, waited)
    settle()
    out.check("only once", len(run.site.reports_of("open", address)) == 1)
    check_no_errors(run, out, address, tab)
    out.observe(f'With 1 second to wait, called window.open("{popup}", "Popup", "{features}") '
                f"{waited / 1000:.1f} s after the load event." if waited else "Did not call window.open.")

    real = run.serve_snippet("popup-page", "seconds=1", "width=640", "height=480", stand_in_open=False)
    tab = run.page()
    tab.open(real)
    refused = tab.wait_for_blocked_popups(1) == 1
    out.check("with the real window.open, the pop-up blocker refuses the window", refused, tab.popups_blocked())
    settle()
    out.found(result_of([not refused and bool(tab.windows())]))
    out.check("no window opens, and it is asked for only once", not tab.windows() and tab.popups_blocked() == 1,
              (tab.windows(), tab.popups_blocked()))
    out.observe(f"With the real window.open, {run.browser().name}'s pop-up blocker refused the window: "
                "no popup opened.")


def offline(run: Run, out: Outcome) -> None:
    """Not a feature: proves that no test page can reach anything outside this machine, and
    that the engine's log is read, which the scenarios' "no script error" relies on."""
    address = run.url("/outside.html")
    outside = ["http://www.example.net/", "https://www.example.net/", "http://192.0.2.1/"]
    logging = "<script>console.log('seen', 1); nowhere.to.be.found;</script>"
    run.site.add(address, plain_page("Outside", body="".join(f'<img src="{u}">' for u in outside) + logging))
    tab = run.page()
    tab.open(address)
    out.check("the page's console line is read", tab.console() == ["seen 1"], tab.console())
    out.check("the page's error is read", len(tab.errors()) == 1 and "nowhere" in tab.errors()[0], tab.errors())
    failed = {url: tab.request_failure(url) or "no failure" for url in outside}
    # Through a proxy the browser resolves no name itself, so names and addresses alike end
    # at the proxy that is not there.
    out.check("every outside address ends at the dead proxy", set(failed.values()) == {run.expected({
        "chromium": "net::ERR_PROXY_CONNECTION_FAILED", "firefox": "NS_ERROR_PROXY_CONNECTION_REFUSED"})}, failed)
    reached = [r.url for r in run.site.requests if r.host in {urlsplit(u).hostname for u in outside}]
    out.check("none of them reached the test server either", not reached, reached)


@dataclass(frozen=True)
class Reason:
    short: str  # a sentence or two for the generator window and `quorvex-cli list --browsers`
    why: str    # the table's "Why" column, where there is more to say; may be empty


@dataclass
class Feature:
    key: str
    support: str  # the support label of the feature's panel
    scenario: Callable[[Run, Outcome], None]
    # Why the feature gives the result it does, for each result seen so far. A result without
    # a reason here cannot be written to the table: a browser that changes what a snippet does
    # needs its explanation written first.
    reasons: dict[str, Reason]


FEATURES = [
    Feature("break-frames", "All Browsers", break_frames, {"works in part": Reason(
        "A page framed by another site stays framed: browsers let a frame move the window around it "
        "only after the visitor has clicked in it.",
        "Both engines refuse to let a frame move a top window of another site unless the visitor has "
        "interacted with the frame, and the script runs while the page loads. So a page framed by another "
        "site, the case the script is for, gets a SecurityError and stays framed.")}),
    Feature("bookmark-us", "Internet Explorer Only", bookmark_us, {"works": Reason(
        "Shows a reminder to bookmark the page with Ctrl+D; the favorites link is Internet Explorer's alone.",
        "As the panel says for other browsers: a reminder instead of a link (the favorites call exists only "
        "in Internet Explorer).")}),
    Feature("email-this-page", "All Browsers", email_this_page, {"works": Reason(
        "The form sends the page's address to the friend through the form-mail service.", "")}),
    Feature("set-homepage", "All Browsers", set_homepage, {"works": Reason(
        "Shows a link to drag onto the Home button, as for every browser but Internet Explorer.",
        "Shows the information meant for a non-IE browser, as the panel says.")}),
    Feature("logo-branding", "All Browsers", logo_branding, {"does not work": Reason(
        "The script takes its branch for Netscape 4 and stops with an error, so the logo stays out of "
        "sight above the page.",
        "Both engines report navigator.appName \"Netscape\", so the script takes the branch written for "
        "Netscape 4 layers and writes to document.branding, which no current engine has (an element's id "
        "names it on window, not on document). The onload handler stops with a TypeError before its 10 ms "
        "loop starts, and the logo stays out of sight at top -50px.")}),
    Feature("frameless-popup", "All Browsers", frameless_popup, {"works": Reason(
        "Opens a standard popup window on the visitor's click, which pop-up blockers let through.",
        "The non-IE branch, as the panel says: a standard popup. It opens on a click, so the pop-up "
        "blocker lets it through.")}),
    Feature("browser-entry", "All Browsers", browser_entry, {"works": Reason(
        "Every current browser goes to the Netscape page, since they all call themselves Netscape.",
        "Both engines go to the Netscape page; so does every current browser, Microsoft's included, since "
        "navigator.appName is \"Netscape\" in all of them.")}),
    Feature("language", "Newer Browsers", language, {"works": Reason(
        "Sends the visitor to the page for the browser's language.", "")}),
    Feature("metasearch", "All Browsers", metasearch, {"works": Reason(
        "Loads the search provider's script, which draws the search box.",
        "The snippet loads the provider's script; the search box is whatever that script draws.")}),
    Feature("popup-page", "All Browsers", popup_page, {"does not work": Reason(
        "Pop-up blockers refuse the window, since a timer asks for it, not a click of the visitor.",
        "The window is asked for by a timer, not by a click of the visitor, and the pop-up blocker of both "
        "engines refuses such windows unless the visitor has allowed pop-ups for the site.")}),
]

HARNESS_CHECK = Feature("offline", "", offline, {})


def run_feature(run: Run, feature: Feature) -> Outcome:
    out = Outcome(feature.key, run.names.get(feature.key, "the harness itself"))
    try:
        feature.scenario(run, out)
    except Exception as failure:  # an exception is one more failed check, reported with the rest
        out.check("the scenario ran to its end", False, f"{type(failure).__name__}: {failure}")
    return out
