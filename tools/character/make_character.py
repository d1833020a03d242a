#!/usr/bin/env python3
"""Writes the player character's content: the controller settings, the rig, the transition
motions, the overlay clips, the item pose profiles, the player's action set and the held
item templates.

    python3 tools/character/make_character.py      # from the repository root

Outputs: content/assets/FPSControllerSettings.json, CharacterRig.json, Motion*.json,
Clip*.json, Pose*.json, PlayerControls.json and content/templates/Held*.json. The level
players that use them are written by tools/levels/make_levels.py.

Held items are built from shapes: every part is a child object with a MeshRenderer. Item
space: +z points away from the player, the origin sits on the weapon bone, and the aim point
is the sight line the pose brings onto the eye's line when aiming.
"""

import json
import os
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
CONTENT = os.path.join(ROOT, "content")

# The phone layout's bindings join the player's action set.
sys.path.insert(0, os.path.join(ROOT, "tools", "levels"))
from touch_layout import add_touch_bindings  # noqa: E402


def write(relative, data):
    path = os.path.join(CONTENT, relative)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(data, f, ensure_ascii=False, indent=1)
        f.write("\n")


def curve(*points):
    """Keys [time, value] with flat tangents."""
    return {"keys": [[t, v, 0, 0] for t, v in points]}


def axes(x=None, y=None, z=None):
    out = {}
    for name, pts in (("x", x), ("y", y), ("z", z)):
        if pts:
            out[name] = curve(*pts)
    return out


def motion(name, translation=None, rotation=None, blend_in=0.05, blend_out=0.1):
    data = {"type": "BoneMotionAsset", "bone": "IK WeaponBone",
            "translation": axes(**(translation or {})), "rotation": axes(**(rotation or {})),
            "blendIn": blend_in, "blendOut": blend_out}
    write(f"assets/{name}.json", data)


def clip(name, length, translation=None, rotation=None, blend_in=0.05, blend_out=0.1):
    data = {"type": "OverlayClipAsset",
            "clip": {"length": length, "bone": "IK WeaponBone",
                     "translation": axes(**(translation or {})), "rotation": axes(**(rotation or {}))},
            "blendIn": blend_in, "blendOut": blend_out}
    write(f"assets/{name}.json", data)


def pose(name, hip, hip_rotation=(0, 0, 0), aim_distance=0.25, **extra):
    data = {"type": "ItemPoseProfile", "hipOffset": list(hip), "hipRotation": list(hip_rotation),
            "aimDistance": aim_distance}
    data.update(extra)
    write(f"assets/{name}.json", data)


def part(name, shape, position, size, color, rotation=None):
    o = {"name": name, "position": list(position)}
    if rotation:
        o["rotation"] = list(rotation)
    renderer = {"type": "MeshRenderer", "shape": shape, "size": list(size), "color": list(color),
                "castShadows": False}  # held at the eye: it would only shade itself
    material = "Metal" if color in (STEEL, BLACK) else "Wood" if color == WOOD else None
    if material:
        renderer["material"] = material
    if material == "Wood":  # the planks have their own colour: only tint them
        renderer["color"] = [0.9, 0.8, 0.7, 1]
    o["components"] = [renderer]
    return o


def item(name, profile, parts, aim_point, can_aim=True, fire="ClipKick", reload="ClipReload"):
    components = [
        {"type": "PracticeItem", "equipMotion": "MotionEquip", "unEquipMotion": "MotionUnEquip",
         "canAim": can_aim, "fireClip": fire, "reloadClip": reload, "grenadeClip": "ClipThrow"},
        {"type": "ItemPoseEntity", "poseProfile": profile, "defaultAimPoint": "AimPoint"},
    ]
    children = parts + [{"name": "AimPoint", "position": list(aim_point)}]
    write(f"templates/{name}.json", {"name": name, "components": components, "children": children})


BLACK = (0.08, 0.08, 0.09, 1)
STEEL = (0.55, 0.57, 0.6, 1)
WOOD = (0.45, 0.28, 0.14, 1)
OLIVE = (0.3, 0.34, 0.22, 1)
TAN = (0.66, 0.56, 0.4, 1)
RED = (0.8, 0.15, 0.1, 1)


def items():
    # 0: the pistol the player starts with.
    item("HeldPistol", "PosePistol", [
        part("Slide", "Box", (0, 0.035, 0.06), (0.035, 0.035, 0.17), STEEL),
        part("Frame", "Box", (0, 0.005, 0.05), (0.032, 0.03, 0.14), BLACK),
        part("Grip", "Box", (0, -0.045, -0.005), (0.03, 0.09, 0.045), BLACK, rotation=(-15, 0, 0)),
        part("Sight", "Box", (0, 0.058, 0.13), (0.006, 0.01, 0.008), RED),
    ], aim_point=(0, 0.06, 0))
    # 1: a rifle with a wooden stock and iron sights.
    item("HeldRifle", "PoseRifle", [
        part("Receiver", "Box", (0, 0, 0.1), (0.045, 0.065, 0.28), OLIVE),
        part("Barrel", "Cylinder", (0, 0.012, 0.4), (0.02, 0.32, 0.02), BLACK, rotation=(90, 0, 0)),
        part("Stock", "Box", (0, -0.05, -0.07), (0.035, 0.05, 0.1), WOOD),
        part("Magazine", "Box", (0, -0.075, 0.14), (0.032, 0.09, 0.05), BLACK, rotation=(12, 0, 0)),
        part("RearSight", "Box", (0, 0.042, -0.01), (0.03, 0.02, 0.01), BLACK),
        part("FrontSight", "Box", (0, 0.045, 0.5), (0.005, 0.03, 0.005), RED),
    ], aim_point=(0, 0.055, 0))
    # 2: a compact, sand-coloured gun with a drum.
    item("HeldCompact", "PoseCompact", [
        part("Body", "Box", (0, 0, 0.06), (0.05, 0.06, 0.22), TAN),
        part("Barrel", "Cylinder", (0, 0.01, 0.23), (0.03, 0.12, 0.03), BLACK, rotation=(90, 0, 0)),
        part("Drum", "Cylinder", (0, -0.06, 0.08), (0.09, 0.05, 0.09), BLACK, rotation=(0, 0, 90)),
        part("Grip", "Box", (0, -0.05, -0.02), (0.035, 0.08, 0.04), BLACK, rotation=(-15, 0, 0)),
        part("Sight", "Box", (0, 0.04, 0.0), (0.02, 0.02, 0.02), BLACK),
    ], aim_point=(0, 0.05, 0))
    # 3: a knife: it cannot aim.
    item("HeldKnife", "PoseKnife", [
        part("Handle", "Cylinder", (0, 0, 0), (0.03, 0.11, 0.03), BLACK, rotation=(90, 0, 0)),
        part("Guard", "Box", (0, 0, 0.06), (0.06, 0.015, 0.012), STEEL),
        part("Blade", "Box", (0, 0.005, 0.15), (0.008, 0.035, 0.17), (0.85, 0.87, 0.9, 1)),
    ], aim_point=(0, 0, 0), can_aim=False, fire="ClipSlash", reload=None)


def main():
    write("assets/CharacterRig.json", {"type": "RigAsset", "bones": [
        {"name": "Root"}, {"name": "Spine", "parent": "Root"}, {"name": "Head", "parent": "Spine"},
        {"name": "IK WeaponBone", "parent": "Head"}]})

    motion("MotionAim", translation={"y": [(0, 0), (0.12, -0.012), (0.3, 0)]},
           rotation={"x": [(0, 0), (0.12, 2.5), (0.3, 0)]})
    motion("MotionCrouch", translation={"y": [(0, 0), (0.15, -0.03), (0.4, 0)]},
           rotation={"z": [(0, 0), (0.15, 5), (0.4, 0)]})
    motion("MotionJump", translation={"y": [(0, 0), (0.12, -0.04), (0.35, 0)]},
           rotation={"x": [(0, 0), (0.12, -6), (0.35, 0)]})
    motion("MotionStop", translation={"z": [(0, 0), (0.1, 0.015), (0.3, 0)]},
           rotation={"x": [(0, 0), (0.1, 2.5), (0.3, 0)]})
    motion("MotionLean", rotation={"z": [(0, 0), (0.12, 4), (0.3, 0)]})
    motion("MotionEquip", translation={"y": [(0, -0.25), (0.35, 0)]}, rotation={"x": [(0, 35), (0.35, 0)]},
           blend_in=0, blend_out=0)
    motion("MotionUnEquip", translation={"y": [(0, 0), (0.25, -0.3)]}, rotation={"x": [(0, 0), (0.25, 40)]},
           blend_in=0, blend_out=0)

    clip("ClipKick", 0.16, translation={"z": [(0, -0.035), (0.16, 0)]}, rotation={"x": [(0, -7), (0.16, 0)]},
         blend_in=0, blend_out=0.04)
    clip("ClipReload", 1.2, translation={"y": [(0, 0), (0.3, -0.08), (0.9, -0.08), (1.2, 0)]},
         rotation={"x": [(0, 0), (0.3, 15), (0.9, 15), (1.2, 0)], "z": [(0, 0), (0.3, 35), (0.9, 35), (1.2, 0)]})
    clip("ClipThrow", 0.9, translation={"y": [(0, 0), (0.25, -0.22), (0.7, -0.22), (0.9, 0)]},
         rotation={"x": [(0, 0), (0.25, 40), (0.7, 40), (0.9, 0)]})
    clip("ClipSlash", 0.35, translation={"x": [(0, 0), (0.15, -0.2), (0.35, 0)], "z": [(0, 0), (0.15, 0.1), (0.35, 0)]},
         rotation={"y": [(0, 0), (0.15, -55), (0.35, 0)], "z": [(0, 0), (0.15, -25), (0.35, 0)]},
         blend_in=0.02, blend_out=0.08)

    pose("PosePistol", (0.14, -0.15, 0.42), aim_distance=0.32)
    pose("PoseRifle", (0.15, -0.17, 0.34), aim_distance=0.28)
    pose("PoseCompact", (0.15, -0.17, 0.36), aim_distance=0.3)
    pose("PoseKnife", (0.2, -0.2, 0.36), hip_rotation=(-15, -20, 15), swayAmount=0.7)

    items()

    write("assets/FPSControllerSettings.json", {
        "type": "FPSControllerSettings", "rigAsset": "CharacterRig",
        "aimingMotion": "MotionAim", "crouchingMotion": "MotionCrouch", "jumpingMotion": "MotionJump",
        "stopMotion": "MotionStop", "leanMotion": "MotionLean",
        "timeScale": 1, "equipDelay": 0.25, "leanAngle": 12, "sensitivity": 1,
        "weaponBone": {"name": "IK WeaponBone", "index": 3, "isVirtual": False},
        # The firearms and the knife of tools/weapons/make_weapons.py; the pick-ups Weapon1 to
        # Weapon3 give items 1 to 3.
        "weaponPrefabs": ["WeaponRifle", "WeaponPistol", "WeaponSMG", "WeaponKnife"]})

    key = lambda k: f"<Keyboard>/{k}"
    write("assets/PlayerControls.json", add_touch_bindings({"type": "InputActionSet", "actions": [
        {"name": "Move", "kind": "Vector2", "bindings": [
            {"composite": "2D", "up": key("w"), "down": key("s"), "left": key("a"), "right": key("d")},
            {"composite": "2D", "up": key("upArrow"), "down": key("downArrow"), "left": key("leftArrow"),
             "right": key("rightArrow")},
            "<Gamepad>/leftStick"]},
        # Degrees per pixel of mouse motion; a stick turns `scale` degrees a second.
        {"name": "Look", "kind": "Vector2", "bindings": [
            {"path": "<Mouse>/delta", "scale": 0.12},
            {"path": "<Gamepad>/rightStick", "scale": 120, "scaleByDeltaTime": True}]},
        {"name": "Jump", "kind": "Button", "bindings": [key("space"), "<Gamepad>/buttonSouth"]},
        {"name": "Crouch", "kind": "Button", "bindings": [key("c"), "<Gamepad>/buttonEast"]},
        {"name": "Prone", "kind": "Button", "bindings": [key("z")]},
        {"name": "Sprint", "kind": "Button", "bindings": [key("leftShift"), "<Gamepad>/leftStickPress"]},
        {"name": "Slide", "kind": "Button", "bindings": [key("x"), "<Gamepad>/buttonWest"]},
        {"name": "Fire", "kind": "Button", "bindings": ["<Mouse>/leftButton", "<Gamepad>/rightTrigger"]},
        {"name": "Aim", "kind": "Button", "bindings": ["<Mouse>/rightButton", "<Gamepad>/leftTrigger"]},
        {"name": "Reload", "kind": "Button", "bindings": [key("r"), "<Gamepad>/reload"]},
        {"name": "ThrowGrenade", "kind": "Button", "bindings": [key("g"), "<Gamepad>/grenade"]},
        {"name": "ChangeWeapon", "kind": "Button", "bindings": [key("tab"), "<Gamepad>/changeWeapon"]},
        {"name": "Lean", "kind": "Float", "bindings": [
            {"composite": "1D", "negative": key("q"), "positive": key("e")}]},
        {"name": "ToggleAttachmentEditing", "kind": "Button", "bindings": [key("t")]},
        {"name": "DigitAxis", "kind": "Float", "bindings": [
            {"path": key("1"), "scale": 1}, {"path": key("2"), "scale": 2}, {"path": key("3"), "scale": 3}]},
        {"name": "ChangeFireMode", "kind": "Button", "bindings": [key("b")]},
        {"name": "CycleScope", "kind": "Button", "bindings": [key("v")]}]}))


if __name__ == "__main__":
    main()
