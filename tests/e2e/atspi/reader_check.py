"""Reads the client's login and main windows through AT-SPI, as a screen reader does, and signs in and opens
a room through the same bus: every shown control that acts, holds a value or is a picture must have a name,
the edit boxes must be labelled by their captions, and the main window must be a frame."""

import subprocess
import sys
import time

import pyatspi

ACTING_ROLES = {
    pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_RADIO_BUTTON,
    pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_TEXT, pyatspi.ROLE_PASSWORD_TEXT, pyatspi.ROLE_SPIN_BUTTON,
    pyatspi.ROLE_SLIDER, pyatspi.ROLE_LINK, pyatspi.ROLE_LIST, pyatspi.ROLE_TREE, pyatspi.ROLE_TREE_TABLE,
    pyatspi.ROLE_TABLE, pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_IMAGE, pyatspi.ROLE_SPLIT_PANE,
}
ITEM_VIEWS = {pyatspi.ROLE_LIST, pyatspi.ROLE_TREE, pyatspi.ROLE_TREE_TABLE, pyatspi.ROLE_TABLE}
TITLE = "Quorvel云客户端"
failures = []


def fail(message):
    failures.append(message)
    print("FAIL:", message, flush=True)


def wait_for(what, find, timeout=30.0):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        found = find()
        if found is not None:
            return found
        time.sleep(0.2)
    raise SystemExit(f"FAIL: {what} did not appear within {timeout:.0f} s")


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def walk(node, visit):
    if node is None or not showing(node):
        return
    visit(node)
    if node.getRole() in ITEM_VIEWS:
        return
    for i in range(node.childCount):
        walk(node.getChildAtIndex(i), visit)


def find(node, test):
    found = []
    walk(node, lambda n: found.append(n) if test(n) else None)
    return found[0] if found else None


def described(node):
    return f"{node.getRoleName()} in {node.parent.getRoleName() if node.parent else '-'}"


def check_all_named(window, where):
    unnamed = []
    walk(window, lambda n: unnamed.append(described(n))
         if n.getRole() in ACTING_ROLES and not n.name.strip() else None)
    if unnamed:
        fail(f"{where}: {len(unnamed)} unnamed: {', '.join(unnamed)}")
    else:
        print(f"ok: {where}: every control named", flush=True)


def labelled_by(box):
    names = []
    for relation in box.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            names += [relation.getTarget(i).name for i in range(relation.getNTargets())]
    return names


def client_application():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == TITLE:
            return app
    return None


def client_windows():
    app = client_application()
    if app is None:
        return []
    return [app.getChildAtIndex(i) for i in range(app.childCount) if app.getChildAtIndex(i) is not None]


def window_of(role):
    app = client_application()
    if app is None:
        return None
    for i in range(app.childCount):
        window = app.getChildAtIndex(i)
        if window is not None and window.getRole() == role and window.name == TITLE and showing(window):
            return window
    return None


def press(node):
    action = node.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    action.doAction(names.index("Press") if "Press" in names else 0)


def main():
    # The registry is started by this first call; an application started before it runs is never listed.
    pyatspi.Registry.getDesktop(0)
    client = subprocess.Popen([sys.argv[1]])
    try:
        login = wait_for("the login window", lambda: window_of(pyatspi.ROLE_DIALOG))
        check_all_named(login, "login window")
        for box, caption in (("用户/卡号", "用户/卡号："), ("密码", "密码：")):
            edit = find(login, lambda n, box=box: n.getRole() in (pyatspi.ROLE_TEXT, pyatspi.ROLE_PASSWORD_TEXT)
                        and n.name == box)
            if edit is None:
                fail(f"login window: no edit box named {box}")
                continue
            if caption not in labelled_by(edit):
                fail(f"login window: {box} is not labelled by {caption}: {labelled_by(edit)}")
            edit.queryEditableText().setTextContents("demo1" if box == "用户/卡号" else "demo1pw")
        links = []
        walk(login, lambda n: links.append(n.name) if n.getRole() == pyatspi.ROLE_LINK else None)
        if sorted(links) != sorted(["我的Quorvel", "用户注册", "忘记口令", "关注Quorvel微博"]):
            fail(f"login window: links {links}")

        press(find(login, lambda n: n.getRole() == pyatspi.ROLE_PUSH_BUTTON and n.name == "登录"))
        main_window = wait_for("the main window as a frame", lambda: window_of(pyatspi.ROLE_FRAME))
        room = wait_for("the room tiles", lambda: find(
            main_window, lambda n: n.getRole() == pyatspi.ROLE_PUSH_BUTTON and n.name == "初中数学同步课堂"))
        check_all_named(main_window, "main window, rooms")

        press(room)
        wait_for("the course tiles", lambda: find(
            main_window, lambda n: n.getRole() == pyatspi.ROLE_PUSH_BUTTON and n.name.endswith(")")
            and n.name != "初中数学同步课堂"))
        check_all_named(main_window, "main window, courses")

        # The tray icon, docked into the XEmbed tray, is a button of the client's named for it.
        def tray_icon():
            return next((window for window in client_windows()
                         if window.getRole() == pyatspi.ROLE_PUSH_BUTTON and window.name == TITLE), None)
        deadline = time.monotonic() + 10.0
        while tray_icon() is None and time.monotonic() < deadline:
            time.sleep(0.2)
        if tray_icon() is None:
            fail(f"no tray icon among the client's windows {[(w.getRoleName(), w.name) for w in client_windows()]}")
    finally:
        client.kill()
        client.wait()
    if failures:
        print(f"{len(failures)} failure(s)")
        return 1
    print("AT-SPI reader check passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
