#!/usr/bin/env python3
"""The Android activity declares exactly the host methods the game calls.

Three lists are compared, each as method name -> number of String arguments:
  - the host methods the game's C++ code passes to the host bridge: the literal method
    names of its host calls (ShowAD and the Call... helpers) with their argument counts,
    and the ClickAD placements (the ADClass member names, called without arguments);
  - the public instance methods of the Android activity (android/);
  - the host methods of the desktop stand-in the JVM tests run against (the part of the
    class before its test-driving methods).
Run as: host_methods_test.py SOURCE_DIR, or with --self-test to check the parsers.
"""

import pathlib
import re
import sys

GAME_FOLDERS = ["game", "enemies", "character", "weapons", "controls", "publisher", "demo"]
ACTIVITY = "android/app/src/main/java/fpsgame/android/GameActivity.java"
STAND_IN = "platform/host/java/fpsgame/host/DesktopHostActivity.java"
STAND_IN_END = "// ---- driving the stand-in"

# A host call: ShowAD(...) or a function whose name holds "Call" (CallHost, host->Call, ...),
# whose first or second argument is the method name as a literal.
HOST_CALL = re.compile(
    r'\b(ShowAD|\w*Call\w*)\s*\(\s*(?:(?:[^,";()]|\(\))*,\s*)?"([A-Za-z_]\w*)"')
AD_CLASS = re.compile(r'Enum<ADClass>\s*\(\s*"ADClass"\s*,\s*\{(.*?)\}\s*\)', re.S)
JAVA_METHOD = re.compile(r'\bpublic\s+(?:final\s+|synchronized\s+)*void\s+(\w+)\s*\(([^)]*)\)')


def strip_comments(cpp):
    """C++ without comments; string literals are kept (a // inside one is not a comment)."""
    out, i, n = [], 0, len(cpp)
    while i < n:
        if cpp.startswith("//", i):
            i = cpp.find("\n", i)
            i = n if i < 0 else i
        elif cpp.startswith("/*", i):
            j = cpp.find("*/", i + 2)
            i = n if j < 0 else j + 2
        elif cpp[i] == '"':
            j = i + 1
            while j < n and cpp[j] != '"':
                j += 2 if cpp[j] == "\\" else 1
            out.append(cpp[i:j + 1])
            i = j + 1
        else:
            out.append(cpp[i])
            i += 1
    return "".join(out)


def split_arguments(text):
    """The top-level arguments of the call whose '(' comes just before `text`."""
    args, depth, current, i = [], 0, "", 0
    while i < len(text):
        c = text[i]
        if c == '"':
            j = i + 1
            while j < len(text) and text[j] != '"':
                j += 2 if text[j] == "\\" else 1
            current += text[i:j + 1]
            i = j + 1
            continue
        if c in "({[":
            depth += 1
        elif c in ")}]":
            if depth == 0:
                break
            depth -= 1
        if c == "," and depth == 0:
            args.append(current.strip())
            current = ""
        else:
            current += c
        i += 1
    if current.strip():
        args.append(current.strip())
    return args


def host_calls(cpp, where):
    """{method: argument count} of the host calls in one C++ source."""
    found = {}
    code = strip_comments(cpp)
    for m in HOST_CALL.finditer(code):
        function, name = m.group(1), m.group(2)
        rest = split_arguments(code[m.end():].lstrip().lstrip(","))
        if function == "ShowAD":
            count = len(rest)
        elif rest and rest[0].startswith("{"):
            count = len(split_arguments(rest[0][1:]))
        else:
            raise ValueError(f"{where}: cannot tell how many arguments {function}(\"{name}\") passes")
        if found.get(name, count) != count:
            raise ValueError(f"{where}: {name} is called with {found[name]} and {count} arguments")
        found[name] = count
    for m in AD_CLASS.finditer(code):
        for member in re.findall(r'\{\s*"(\w+)"\s*,', m.group(1)):
            found.setdefault(member, 0)
    return found


def game_calls(root):
    calls = {}
    for folder in GAME_FOLDERS:
        for path in sorted((root / folder).rglob("*")):
            if path.suffix not in (".cpp", ".h"):
                continue
            for name, count in host_calls(path.read_text(encoding="utf-8"), path).items():
                if calls.get(name, count) != count:
                    raise ValueError(f"{path}: {name} is called with {calls[name]} and {count} arguments")
                calls[name] = count
    return calls


def java_host_methods(java, end_marker=None):
    """{method: String argument count} of the public instance void methods."""
    if end_marker:
        java = java.split(end_marker, 1)[0]
    methods = {}
    for m in JAVA_METHOD.finditer(java):
        params = [p.strip() for p in m.group(2).split(",") if p.strip()]
        if any(not p.startswith("String ") for p in params):
            raise ValueError(f"{m.group(1)} takes something other than Strings: {m.group(2)}")
        methods[m.group(1)] = len(params)
    return methods


def describe(expected, got):
    lines = []
    for name in sorted(set(expected) | set(got)):
        if name not in got:
            lines.append(f"  missing {name} ({expected[name]} arguments)")
        elif name not in expected:
            lines.append(f"  extra {name} ({got[name]} arguments)")
        elif expected[name] != got[name]:
            lines.append(f"  {name}: {got[name]} arguments, the game passes {expected[name]}")
    return "\n".join(lines)


def self_test():
    cpp = r'''
      void A() { ShowAD("ShowOne"); }  // ShowAD("InAComment")
      /* CallHost(e, "Hidden", {}) */
      void B() { ShowAD("ShowVideo", name, "RewardCallBack", f(x, y)); }
      void C() { CallHost(engine(), "CleanPackageData", {}); host->Call("Two", {a, "b,c"}); }
      void D() { CallHostOrLog(*this, "SetEmail", {n, m, v}, kSuffix); Log("ShowNot"); }
      r.Enum<ADClass>("ADClass", {{"ShowTestTable", 1}, {"ShowOV", 6}});
    '''
    want = {"ShowOne": 0, "ShowVideo": 3, "CleanPackageData": 0, "Two": 2, "SetEmail": 3,
            "ShowTestTable": 0, "ShowOV": 0}
    got = host_calls(cpp, "self-test")
    assert got == want, got
    java = '''
      public static native void sendMessage(String o, String m, String v);
      public void ShowOPPO() { }
      public synchronized void ShowVideo(String o, String m, String v) { }
      private void helper(String s) { }
      protected String[] getArguments() { return null; }
      // ---- driving the stand-in
      public void Echo(String o, String m, String v) { }
    '''
    assert java_host_methods(java, STAND_IN_END) == {"ShowOPPO": 0, "ShowVideo": 3}
    assert "missing ShowOPPO" in describe({"ShowOPPO": 0}, {})
    assert "extra Echo" in describe({}, {"Echo": 3})
    assert "1 arguments, the game passes 0" in describe({"X": 0}, {"X": 1})
    print("parsers: ok")


def main():
    if sys.argv[1:] == ["--self-test"]:
        self_test()
        return 0
    if len(sys.argv) != 2:
        print("usage: host_methods_test.py SOURCE_DIR | --self-test")
        return 2
    root = pathlib.Path(sys.argv[1])
    calls = game_calls(root)
    activity = java_host_methods((root / ACTIVITY).read_text(encoding="utf-8"))
    stand_in = java_host_methods((root / STAND_IN).read_text(encoding="utf-8"), STAND_IN_END)
    failed = False
    if not calls:
        print("found no host calls in the game's code")
        failed = True
    for label, methods in (("the Android activity", activity), ("the desktop stand-in", stand_in)):
        difference = describe(calls, methods)
        if difference:
            print(f"{label} does not declare exactly the host methods the game calls:\n{difference}")
            failed = True
    if not failed:
        print(f"{len(calls)} host methods, declared alike by the game, the activity and the stand-in")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
