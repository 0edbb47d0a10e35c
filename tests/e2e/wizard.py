"""The pages of the installer and the uninstaller (NSIS wizards), driven from
outside as a user would: the page window, a control by its text, the
uninstaller's question."""

from wine_session import poll

SETUP_TITLE = "Quorvane Setup"
UNINSTALL_TITLE = "Quorvane Uninstall"


def page_window(session, title, timeout_ms=60000):
    """The wizard's window (NSIS puts a blank after the title)."""
    return session.find(cls="#32770", title=title, visible=True, timeout_ms=timeout_ms)


def child_with_text(session, page, text):
    """The handle of the page's visible control with this text, or None. (The
    pages' texts run over several lines, which the driver's listing keeps.)"""
    _, lines = session.driver("children", page.hwnd)
    for line in lines:
        fields = line.split("\t", 4)
        if len(fields) == 5 and fields[3] == "1" and fields[4] == text:
            return fields[0]
    return None


def texts(session, page):
    """Every visible text of the page, joined: what the user reads there."""
    return "\n".join(c.text for c in session.children(page.hwnd) if c.visible and c.text)


def wait_for_text(session, page, text, timeout=30):
    """Waits until the page shows a control with this text, and the page's
    thread is idle (so it is painted); raises with what the page shows."""
    if not poll(lambda: child_with_text(session, page, text), timeout * session.slowness):
        raise AssertionError(f"no {text!r} in {page}: {texts(session, page)!r}")
    session.driver("ping", page.hwnd)


def question_box(session, page, timeout=60):
    """The message box that the wizard asks a question in: it has the
    wizard's title."""
    title = page.caption.strip()
    box = poll(lambda: next((w for w in session.windows(cls="#32770", visible=True)
                             if w.hwnd != page.hwnd and w.caption.startswith(title)), None),
               timeout * session.slowness)
    if box is None:
        raise AssertionError(f"{title} asked nothing")
    # A box that a thread has just made, after seconds of work without looking
    # at its messages, counts as hung until its own message loop runs: until
    # then the ping fails at once.
    if not poll(lambda: session.driver("ping", box.hwnd, check=False)[0] == 0,
                10 * session.slowness):
        raise AssertionError(f"{box} does not answer")
    return box
