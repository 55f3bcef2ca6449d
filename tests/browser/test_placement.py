"""Each snippet's code goes where its installation steps say: HEAD, the BODY tag, the BODY.

Needs QUORVEX_CLI, the path of quorvex-cli, in the environment.
"""

import os
import subprocess
import sys
import unittest
from pathlib import Path

sys.dont_write_bytecode = True  # no caches in the source tree
sys.path.insert(0, str(Path(__file__).resolve().parent))

from localsite import RECORDER, page, place  # noqa: E402


def snippet(key: str) -> str:
    return subprocess.run([os.environ["QUORVEX_CLI"], "generate", key], check=True,
                          capture_output=True).stdout.decode("latin-1")


def ends(lines: list[str]) -> tuple[str, str] | None:
    return (lines[0], lines[-1]) if lines else None


# feature: (HEAD code, BODY tag, BODY code, BODY tag of the popup's own page); code by its
# first and last line.
WHERE = {
    "break-frames": (None, None, ("<BODY>", "</CENTER>"), None),
    "bookmark-us": (None, None, ('<SCRIPT LANGUAGE="JavaScript">', "</script>"), None),
    "email-this-page": (("<HEAD>", "</HEAD>"), None, ("<BODY>", "</center>"), None),
    "set-homepage": (None, None, ("<BODY>", "</script>"), None),
    "logo-branding": (("<HEAD>", "</SCRIPT>"), '<BODY onload="setVariables(); checkLocation();">',
                      ('<div id="branding" style="position:absolute; visibility:show; left:235px; '
                       'top:-50px; z-index:2">', "</div>"), None),
    "frameless-popup": (("<HEAD>", "</HEAD>"), None,
                        ('<a href="javascript:openFrameless()">Click Here</a>',) * 2,
                        '<BODY onLoad="top.window.focus()">'),
    "browser-entry": (None, None, ("<BODY>", "</CENTER>"), None),
    "language": (("<HEAD>", "</script>"), None, None, None),
    "metasearch": (None, None, ("<BODY>", snippet("metasearch").splitlines()[-1]), None),
    "popup-page": (("<HEAD>", "</script>"), "<BODY onLoad=\"setTimeout('popupPage()', 5000);\">", None, None),
}


class Placement(unittest.TestCase):
    def test_covers_every_feature(self):
        listed = subprocess.run([os.environ["QUORVEX_CLI"], "list"], check=True, capture_output=True, text=True)
        self.assertEqual(sorted(WHERE), sorted(line.split("\t")[0] for line in listed.stdout.splitlines()))

    def test_each_step_goes_where_it_says(self):
        for key, (head, body_tag, body, popup_body_tag) in WHERE.items():
            with self.subTest(key):
                placed = place(snippet(key))
                self.assertEqual(ends(placed.head), head)
                self.assertEqual(placed.body_tag, body_tag)
                self.assertEqual(ends(placed.body), body)
                self.assertEqual(placed.popup_body_tag, popup_body_tag)

    def test_the_recorder_runs_before_the_snippet_and_the_body_tag_is_the_snippets(self):
        text = page(place(snippet("popup-page")), "Popup Page").decode("latin-1")
        self.assertLess(text.index(RECORDER), text.index("function popupPage()"))
        self.assertIn("</head>\r\n<BODY onLoad=\"setTimeout('popupPage()', 5000);\">\r\n</body>", text)

    def test_refuses_what_it_cannot_place(self):
        cases = {
            "bare LF": "<!-- STEP ONE: Paste this code into the BODY  -->\n\n<b>\n",
            "no steps": "<b>\r\n",
            "a step naming no place": "<!-- STEP ONE: Paste this code somewhere  -->\r\n\r\n<b>\r\n",
            "more than a tag for the BODY tag":
                "<!-- STEP ONE: Add this to the BODY tag  -->\r\n\r\n<BODY>\r\n<b>\r\n",
        }
        for name, text in cases.items():
            with self.subTest(name), self.assertRaises(ValueError):
                place(text)


if __name__ == "__main__":
    unittest.main()
