"""The phone layout of a level's match canvas: the on-screen sticks and buttons.

make_levels.py places `touch_controls()` in every level's MatchCanvas, right after the
heads-up counts (so the counts stay visible and the pause button and panels stay on top),
and writes the pictures with `write_pictures()`.

Everything is in canvas units of the match canvas (1280 x 720 reference, match 0.5: from
about 1410 x 650 on a 20:9 phone to 1280 x 720 at 16:9). The left thumb has the move
stick and sprint; the right thumb has the fire stick with the action buttons around it,
above the ammunition count; the rest of the right side is the look stick. What each
control drives is its control path, bound in the player's action set: the character's
generator (tools/character/make_character.py) adds `TOUCH_BINDINGS` to assets/PlayerControls.json.
"""

import math
import os
import struct
import zlib

MOVE_CONTROL = "<Touch>/moveStick"
LOOK_CONTROL = "<Touch>/lookStick"
FIRE_STICK_CONTROL = "<Touch>/fireStick"

# Look sensitivity of the sticks: degrees a second at full deflection (the look action
# is an angle per frame, so these bindings are scaled by the frame time). The fire stick
# turns slower, for aiming while firing.
LOOK_STICK_DEGREES_PER_SECOND = 150
FIRE_STICK_DEGREES_PER_SECOND = 90

# What the layout's controls drive, by action. Sprint is the sprint button's SprintY call.
TOUCH_BINDINGS = {
    "Move": [MOVE_CONTROL],
    "Look": [{"path": LOOK_CONTROL, "scale": LOOK_STICK_DEGREES_PER_SECOND, "scaleByDeltaTime": True},
             {"path": FIRE_STICK_CONTROL, "scale": FIRE_STICK_DEGREES_PER_SECOND, "scaleByDeltaTime": True}],
    "Fire": ["<Touch>/fire"],
    "Aim": ["<Touch>/aim"],
    "Reload": ["<Touch>/reload"],
    "ThrowGrenade": ["<Touch>/throwGrenade"],
    "ChangeWeapon": ["<Touch>/changeWeapon"],
    "Jump": ["<Touch>/jump"],
    "Crouch": ["<Touch>/crouch"],
}


def add_touch_bindings(action_set):
    """Appends the layout's bindings to the actions of an action set (a dict)."""
    actions = {a["name"]: a for a in action_set["actions"]}
    for name, bindings in TOUCH_BINDINGS.items():
        actions[name]["bindings"] += bindings
    return action_set


ROOT_PATH = "MatchCanvas/TouchControls"
LAYOUT_PATH = ROOT_PATH + "/Layout"

# Lower-right layout: centres measured from the screen's lower-right corner. The ammunition
# count takes the corner itself (x -304..-24, y 24..148 with its caption).
FIRE_CENTRE = (-170, 265)
FIRE_SIZE = 200
# The buttons in an arc around the fire stick, the ones used most nearest to the thumb.
BUTTONS = [
    # name, label, control path, centre, diameter
    ("Jump", "跳", "<Touch>/jump", (-334, 205), 96),
    ("Crouch", "蹲", "<Touch>/crouch", (-339, 310), 88),
    ("Aim", "瞄准", "<Touch>/aim", (-275, 418), 96),
    ("Reload", "换弹", "<Touch>/reload", (-145, 437), 88),
    ("Grenade", "手雷", "<Touch>/throwGrenade", (-55, 415), 80),
    ("ChangeWeapon", "换枪", "<Touch>/changeWeapon", (-55, 505), 80),
]
# Lower-left: the move stick's resting base and the sprint button above it.
MOVE_BASE = (210, 200)
MOVE_BASE_SIZE = 190
SPRINT_CENTRE = (210, 400)
SPRINT_SIZE = 92


def _rect(anchor_min, anchor_max, pivot, pos, size):
    return {"type": "LayoutRect", "anchorMin": list(anchor_min), "anchorMax": list(anchor_max),
            "pivot": list(pivot), "anchoredPosition": list(pos), "sizeDelta": list(size)}


def _fill():
    return _rect((0, 0), (1, 1), (0.5, 0.5), (0, 0), (0, 0))


def _image(color, picture="", target=False):
    img = {"type": "Image", "color": list(color), "raycastTarget": target}
    if picture:
        img["picture"] = picture
    return img


def _label(text, size):
    return {"type": "TextLabel", "text": text, "fontSize": size, "color": [1, 1, 1, 0.95],
            "alignment": "MiddleCenter", "bold": True, "raycastTarget": False}


def _obj(name, components, children=None, **extra):
    o = {"name": name, "components": components}
    o.update(extra)
    if children:
        o["children"] = children
    return o


def _base(path, size, knob, color):
    """A stick's base ring with its knob, anchored at its zone's lower-left corner."""
    return _obj("Base", [_rect((0, 0), (0, 0), (0.5, 0.5), (0, 0), (size, size)),
                         _image(color, "touch_ring")], [
        _obj("Knob", [_rect((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (0, 0), (knob, knob)),
                      _image((1, 1, 1, 0.75), "touch_disc")])])


def _stick(name, kind, control, rect, base_pos, base_size, knob, range_, extra, children=()):
    path = LAYOUT_PATH + "/" + name
    base = _base(path, base_size, knob, (1, 1, 1, 0.55))
    base["components"][0]["anchoredPosition"] = list(base_pos)
    stick = {"type": kind, "internalControlPath": control, "movementRange": range_,
             "background": path + "/Base", "handle": path + "/Base/Knob"}
    stick.update(extra)
    # The zone is a transparent raycast target: a finger may land anywhere on it.
    return _obj(name, [rect, _image((1, 1, 1, 0), target=True), stick], [base] + list(children))


def _button(name, text, control, centre, size, pressed=None, released=None, anchor=(1, 0)):
    button = {"type": "TouchButton", "controlPath": control}
    if pressed:
        button["onPressed"] = pressed
    if released:
        button["onReleased"] = released
    return _obj(name, [_rect(anchor, anchor, (0.5, 0.5), centre, (size, size)),
                       _image((0.1, 0.12, 0.16, 0.45), "touch_disc", target=True), button], [
        _obj("Ring", [_fill(), _image((1, 1, 1, 0.7), "touch_ring")]),
        _obj("Text", [_fill(), _label(text, 26 if len(text) > 1 else 32)])])


def touch_controls():
    fire_path = LAYOUT_PATH + "/FireStick"
    half = FIRE_SIZE / 2
    fire_button = _obj("FireButton", [_fill(), _image((0.9, 0.2, 0.15, 0.28), "touch_disc", target=True), {
        "type": "TouchButton", "controlPath": "<Touch>/fire",
        "onReleased": [{"call": fire_path + ":FireStick", "method": "OnFireBtnUp"}]}], [
        _obj("Text", [_rect((0, 0), (1, 1), (0.5, 0.5), (0, -58), (0, 0)), _label("开火", 24)])])
    fire = _stick("FireStick", "FireStick", FIRE_STICK_CONTROL,
                  _rect((1, 0), (1, 0), (0.5, 0.5), FIRE_CENTRE, (FIRE_SIZE, FIRE_SIZE)),
                  (half, half), FIRE_SIZE - 20, 84, 60, {"stickType": "Fixed"}, [fire_button])
    # The base and knob of the fire stick lie under its button: the button takes presses
    # and releases, drags pass on to the stick.
    move = _stick("MoveStick", "EnhancedOnScreenStick", MOVE_CONTROL,
                  _rect((0, 0), (0.42, 0.85), (0.5, 0.5), (0, 0), (0, 0)),
                  MOVE_BASE, MOVE_BASE_SIZE, 84, 70, {"stickType": "Dynamic", "deadZone": 0.1})
    look = _stick("LookStick", "EnhancedOnScreenStick", LOOK_CONTROL,
                  _rect((0.5, 0), (1, 0.85), (0.5, 0.5), (0, 0), (0, 0)),
                  (0, 0), 150, 64, 60, {"stickType": "Floating", "showOnlyWhenPressed": True})
    sprint = _button("Sprint", "疾跑", "", SPRINT_CENTRE, SPRINT_SIZE, anchor=(0, 0),
                     pressed=[{"call": "Player:FPSMovement", "method": "SprintY", "arg": True}],
                     released=[{"call": "Player:FPSMovement", "method": "SprintY", "arg": False}])
    buttons = [_button(n, t, c, p, s) for n, t, c, p, s in BUTTONS]
    layout = _obj("Layout", [_fill()], [move, look, fire, sprint] + buttons)
    return _obj("TouchControls", [_fill(), {"type": "TouchLayout", "controls": LAYOUT_PATH}], [layout])


# ------------------------------------------------------------------ pictures

def png(size, alpha_xy):
    """A white RGBA picture whose alpha is alpha_xy(x, y), both in units of half the
    picture's side from its centre (so -1 to 1 across it, y down)."""
    rows = []
    c = (size - 1) / 2
    for y in range(size):
        row = bytearray([0])
        for x in range(size):
            a = max(0.0, min(1.0, alpha_xy((x - c) / (size / 2), (y - c) / (size / 2))))
            row += bytes([255, 255, 255, int(round(a * 255))])
        rows.append(bytes(row))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b""))


def _png(size, alpha_at):
    """A white RGBA picture whose alpha is alpha_at(distance from the centre / radius)."""
    return png(size, lambda x, y: alpha_at(math.hypot(x, y)))


def _edge(d, radius, soft=0.03):
    """1 inside the radius, fading to 0 over a soft edge."""
    return (radius - d) / soft + 0.5


def write_pictures(content):
    folder = os.path.join(content, "pictures")
    os.makedirs(folder, exist_ok=True)
    disc = _png(128, lambda d: _edge(d, 0.97))
    ring = _png(128, lambda d: min(_edge(d, 0.97), 1 - _edge(d, 0.86)) + 0.18 * min(1, _edge(d, 0.86)))
    for name, data in (("touch_disc", disc), ("touch_ring", ring)):
        with open(os.path.join(folder, name + ".png"), "wb") as f:
            f.write(data)
