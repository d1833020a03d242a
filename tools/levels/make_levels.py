#!/usr/bin/env python3
"""Writes the three level scenes and their enemy, effect and animator content.

    python3 tools/levels/make_levels.py            # from the repository root

Outputs (committed next to this script's changes):
  content/scenes/BackHouse.json, MiGong.json, Game.json
  content/templates/EnemyZombie.json, EnemyRunner.json, EnemyBrute.json
  content/templates/FxImpactMark.json, FxHitEffect.json, FxShotSound.json
  content/assets/EnemyAnimator.json

Levels are built from boxes, ramps and floors: every solid is a StaticBox / StaticRamp /
StaticFloor with a MeshRenderer of the same size, so what is drawn is what blocks, and
the navigation mesh is built from exactly that. The maze is carved with a fixed seed, so
running the script again gives the same files.

Every shape of a level's geometry gets a material by its object's name (MATERIALS, then
the level's own rules) and is marked batchStatic, so the renderer merges the level into a
few draws. Each level has a Sky: its gradient, sun size and fog distance.
"""

import json
import math
import os
import random

from touch_layout import png, touch_controls, write_pictures

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
CONTENT = os.path.join(ROOT, "content")

# Layers: the player is on 11 (the shot ray skips it), roofs on 12 (left out of the
# navigation mesh so no agent plans over a roof), everything else on the default 0.
PLAYER_LAYER = 11
ROOF_LAYER = 12
# Enemies are on 8, and enemies on 8 report no contacts to each other: a crowd of them
# touching one another is nobody's business, and would cost a test per touching pair.
ENEMY_LAYER = 8
# Weapon pick-ups are trigger volumes on 13, which reports nothing to enemies.
PICKUP_LAYER = 13
NAV_LAYERS = -1 & ~(1 << ROOF_LAYER)

# Player capsule: feet at the object's origin, so the chase target lies on the mesh.
PLAYER_RADIUS = 0.4
PLAYER_HEIGHT = 1.8


def r(v):
    """Rounds floats so the files stay readable."""
    if isinstance(v, float):
        return round(v, 3)
    if isinstance(v, list):
        return [r(x) for x in v]
    return v


def obj(name, position=None, rotation=None, components=None, children=None, **extra):
    o = {"name": name}
    o.update(extra)
    if position is not None:
        o["position"] = r(list(position))
    if rotation is not None:
        o["rotation"] = r(list(rotation))
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def mesh(shape, size, color):
    return {"type": "MeshRenderer", "shape": shape, "size": r(list(size)), "color": r(list(color))}


def box(name, center, size, color, layer=None, rotation=None):
    """A solid block: collider, navigation geometry and its drawing in one."""
    o = obj(name, center, rotation, [{"type": "StaticBox", "size": r(list(size))}, mesh("Box", size, color)])
    if layer is not None:
        o["layer"] = layer
    return o


def ramp(name, base, yaw, width, rise, length, color):
    """A wedge rising along its forward axis, drawn as a tilted slab on its slope."""
    slope = math.degrees(math.atan2(rise, length))
    slab = 0.1
    hyp = math.hypot(rise, length)
    # The slab's top face lies on the slope: its centre is half a slab below the slope's middle.
    nx = math.sin(math.radians(slope))
    ny = math.cos(math.radians(slope))
    centre = [0, rise / 2 - ny * slab / 2, nx * slab / 2]
    return obj(name, base, [0, yaw, 0], [{"type": "StaticRamp", "size": r([width, rise, length])}],
               [obj("Slope", centre, [-slope, 0, 0], [mesh("Box", [width, slab, hyp], color)])])


def floor(name, size, color):
    return obj(name, [0, 0, 0], None,
               [{"type": "StaticFloor", "size": r(list(size)), "thickness": 0.5},
                mesh("Box", [size[0], 0.1, size[1]], color)],
               None)


def deco(name, position, shape, size, color, rotation=None):
    """Drawn only: nothing collides with it."""
    return obj(name, position, rotation, [mesh(shape, size, color)])


def tree(name, x, z, height=4.0):
    trunk = PALETTE["trunk"]
    return obj(name, [x, 0, z], None, [{"type": "StaticBox", "size": [0.5, height * 0.5, 0.5], "center": [0, height * 0.25, 0]}],
               [deco("Trunk", [0, height * 0.25, 0], "Cylinder", [0.45, height * 0.5, 0.45], trunk),
                deco("Crown", [0, height * 0.62, 0], "Sphere", [2.4, 2.2, 2.4], PALETTE["leaves"]),
                deco("Crown2", [0.5, height * 0.78, 0.3], "Sphere", [1.6, 1.5, 1.6], PALETTE["leaves2"])])


PALETTE = {
    "grass": [0.36, 0.58, 0.3, 1],
    "path": [0.72, 0.66, 0.52, 1],
    "wall": [0.9, 0.85, 0.74, 1],
    "wall_in": [0.82, 0.78, 0.7, 1],
    "roof": [0.62, 0.24, 0.18, 1],
    "wood": [0.55, 0.36, 0.2, 1],
    "wood_dark": [0.38, 0.24, 0.14, 1],
    "fence": [0.74, 0.64, 0.48, 1],
    "stone": [0.55, 0.55, 0.58, 1],
    "trunk": [0.42, 0.28, 0.16, 1],
    "leaves": [0.24, 0.5, 0.22, 1],
    "leaves2": [0.3, 0.6, 0.26, 1],
    "tile": [0.78, 0.72, 0.62, 1],
    "carpet": [0.5, 0.24, 0.26, 1],
    "metal": [0.42, 0.46, 0.5, 1],
}


# ------------------------------------------------------------------ shared pieces

def player(position, yaw):
    """The player's character: capsule, movement, controller, pose kit and the pick-up relay.

    The rig: Root (lowered for crouch and prone) > Spine (leans) > Head (the eye: it
    pitches) > the camera and the weapon bone that holds the items.
    """
    camera = [{"type": "Camera", "fieldOfView": 65, "clearColor": [0.55, 0.72, 0.9, 1]},
              {"type": "FPSCameraController", "fovEaseMode": {"kind": "Sine"}, "fovSpeed": 5,
               "BulletPool": "ImpactMarkPool", "BulletHit": "HitEffectPool", "ScourcePool": "ShotSoundPool"}]
    rig = obj("Rig", None, None, [{"type": "RigHierarchy"}], [
        obj("Root", [0, 0, 0], None, None, [
            obj("Spine", [0, 1.1, 0], None, None, [
                obj("Head", [0, 0.5, 0], None, None, [
                    obj("Main Camera", [0, 0, 0], None, camera),
                    obj("IK WeaponBone", [0, 0, 0])])])])])
    return obj("Player", position, [0, yaw, 0], [
        {"type": "CharacterCapsule", "height": PLAYER_HEIGHT, "radius": PLAYER_RADIUS,
         "center": [0, PLAYER_HEIGHT / 2, 0]},
        {"type": "FPSMovement", "movementSettings": "FPSMovementSettings"},
        {"type": "Animator", "controller": "CharacterAnimator"},
        {"type": "InputPropertyTable", "config": "CharacterInputProperties"},
        {"type": "PlayerInput", "actions": "PlayerControls"},
        {"type": "OverlayClipPlayer"},
        {"type": "RecoilAnimator"},
        {"type": "RecoilPatternDriver"},
        {"type": "LayeredPoseAnimator", "bodyOffsets": [
            {"parameter": "Crouching", "offset": [0, -0.55, 0]},
            {"parameter": "ProneWeight", "offset": [0, -1.1, 0]}]},
        {"type": "FPSController", "settings": "FPSControllerSettings"},
        {"type": "FPSCollsionEvent", "GameData": "FPSGameData"},
        {"type": "LookCursorLock"}],
        [rig],
        tag="Player", layer=PLAYER_LAYER)


def companion(position):
    """A hovering drone that keeps near the player (NavTest). It has no collider, health or
    attack and no "Enemy" tag: shots pass through it and the match does not count it."""
    shell = [0.35, 0.85, 0.95, 1]
    return obj("Companion", position, None, [
        {"type": "NavAgent", "speed": 5, "acceleration": 16, "angularSpeed": 540, "radius": 0.3,
         "height": 0.9, "baseOffset": 1.3, "stoppingDistance": 1.8},
        {"type": "NavTest"}], [
        deco("Shell", [0, 0, 0], "Sphere", [0.45, 0.45, 0.45], shell),
        deco("Eye", [0, 0.04, 0.2], "Sphere", [0.16, 0.16, 0.16], [1, 1, 1, 1]),
        deco("Rotor", [0, 0.27, 0], "Cylinder", [0.7, 0.04, 0.7], [0.2, 0.25, 0.3, 1])])


def weapon_pickups(spots):
    """Weapon1..Weapon3: trigger volumes tagged "Weapon", drawn as a pad with corner posts
    and a floating block in the colour of the item they give."""
    colors = [(0.3, 0.34, 0.22, 1), (0.66, 0.56, 0.4, 1), (0.75, 0.78, 0.82, 1)]
    out = []
    for i, (x, z) in enumerate(spots):
        c = colors[i]
        parts = [obj("Pad", [0, 0.03, 0], None, [mesh("Box", [1.4, 0.06, 1.4], (0.95, 0.8, 0.2, 1))]),
                 obj("Item", [0, 1.0, 0], [0, 45, 0], [mesh("Box", [0.5, 0.18, 0.18], c)])]
        for j, (px, pz) in enumerate([(-0.65, -0.65), (0.65, -0.65), (-0.65, 0.65), (0.65, 0.65)]):
            parts.append(obj(f"Post{j + 1}", [px, 0.9, pz], None, [mesh("Box", [0.06, 1.8, 0.06], (0.95, 0.8, 0.2, 1))]))
        out.append(obj(f"Weapon{i + 1}", [x, 0, z], None,
                       [{"type": "BoxCollider", "isTrigger": True, "size": [1.4, 2, 1.4], "center": [0, 1, 0]}],
                       parts, tag="Weapon", layer=PICKUP_LAYER))
    return obj("WeaponPickups", None, None, None, out)


def sun(pitch=50, yaw=35, sky=None):
    """The level's light and its sky (zenith, horizon, ground colours; sun size; fog)."""
    look = {"zenithColor": [0.3, 0.52, 0.86, 1], "horizonColor": [0.74, 0.84, 0.94, 1],
            "groundColor": [0.42, 0.4, 0.36, 1], "sunSize": 1.6, "ambientStrength": 0.55, "fogDistance": 90}
    look.update(sky or {})
    return obj("Sun", None, [pitch, yaw, 0], [{"type": "Light", "intensity": 1.0, "ambientColor": [0.4, 0.44, 0.52, 1]},
                                               dict({"type": "Sky"}, **look)])


# Materials by object name (the trailing number dropped), for every level; a level's own
# rules come first. Names not listed stay Plain (their colour alone).
MATERIALS = {
    "Wall": "Plaster", "Lintel": "Plaster", "Border": "Brick", "Hedge": "Hedge", "Fence": "Wood",
    "Roof": "Paving", "RoofRidge": "Paving", "ShedRoof": "Paving", "WellRoof": "Paving",
    "Crate": "Wood", "Crates": "Wood", "CrateStack": "Wood", "Woodpile": "Wood", "Trunk": "Wood",
    "Table": "Wood", "KitchenTable": "Wood", "Desk": "Wood", "Bookshelf": "Wood", "Wardrobe": "Wood",
    "BackFloor": "Wood", "Shed": "Wood", "Crown": "Hedge", "Crown2": "Hedge",
    "Sofa": "Cloth", "Bed": "Cloth", "LivingFloor": "Cloth", "KitchenFloor": "Paving", "Counter": "Plaster",
    "Path": "Gravel", "Porch": "Paving", "Slope": "Paving", "Well": "Brick", "Post": "Paving",
    "Fridge": "PaintedMetal", "CarBody": "PaintedMetal", "CarTop": "PaintedMetal",
    "Container": "PaintedMetal", "Barrier": "Concrete", "Platform": "Paving", "Column": "Concrete", "Cap": "Concrete",
}


def base_name(name):
    stem = name.rstrip("0123456789_")
    return stem.rstrip("0123456789_")


def finish_geometry(node, rules):
    """Materials by name and batchStatic on every shape below `node` (a level's geometry)."""
    name = node["name"]
    for candidate in (name, base_name(name), base_name(name).rstrip("ABCD")):
        material = rules.get(candidate) or MATERIALS.get(candidate)
        if material:
            break
    for c in node.get("components", []):
        if c["type"] == "MeshRenderer":
            if material:
                c["material"] = material
                # The texture has its own colour: the shape's colour only tints it.
                c["color"] = r([x + (1 - x) * 0.7 for x in c["color"][:3]] + c["color"][3:])
            c["batchStatic"] = True
    for child in node.get("children", []):
        finish_geometry(child, rules)
    return node


def spawn_points(points):
    return obj("SpawnPoints", None, None, None,
               [obj("Spawn%d" % (i + 1), [p[0], 0, p[1]]) for i, p in enumerate(points)])


def spawner(count):
    return [
        obj("Enemies"),
        obj("EnemySpawner", None, None, [{
            "type": "InintEmenyManager", "gameData": "FPSGameData",
            "ExampleObj": ["EnemyZombie", "EnemyRunner", "EnemyBrute"],
            "CreateEmenyPostion": ["SpawnPoints/Spawn%d" % (i + 1) for i in range(count)],
            "EmenyPostion": "Enemies", "initExampleObjPoolsize": 20, "isAuto": False}]),
    ]


def effect_pools():
    def pool(name, template, size):
        return obj(name, None, None, [{"type": "InintManager", "ExampleObj": [template],
                                       "initExampleObjPoolsize": size, "isAuto": False}])
    return [pool("ImpactMarkPool", "FxImpactMark", 30), pool("HitEffectPool", "FxHitEffect", 20),
            pool("ShotSoundPool", "FxShotSound", 10), pool("GrenadePool", "Grenade", 4),
            pool("GrenadeBurstPool", "FxGrenadeBurst", 4)]


def rect(anchor_min, anchor_max, pivot, pos, size):
    return {"type": "LayoutRect", "anchorMin": anchor_min, "anchorMax": anchor_max, "pivot": pivot,
            "anchoredPosition": pos, "sizeDelta": size}


def label(text, size, color=(1, 1, 1, 1), align="MiddleCenter", bold=False):
    return {"type": "TextLabel", "text": text, "fontSize": size, "color": list(color), "alignment": align,
            "bold": bold, "raycastTarget": False}


def outline():
    return {"type": "Outline", "effectColor": [0, 0, 0, 0.85], "effectDistance": [2, -2]}


def fill():
    return rect([0, 0], [1, 1], [0.5, 0.5], [0, 0], [0, 0])


def button(name, pos, size, color, text, bindings, text_size=30):
    return obj(name, None, None, [rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], pos, size), {"type": "Image", "color": color},
                                  {"type": "Button", "onClick": bindings}],
               [obj("Text", None, None, [fill(), label(text, text_size, (0.1, 0.08, 0.05, 1), bold=True)])])


def panel(name, title, title_color, body, buttons, extra=()):
    # `extra`: further components of the panel's root (an ad trigger that fires on show).
    return obj(name, None, None, [fill(), {"type": "Image", "color": [0, 0, 0, 0.55]}] + list(extra), [
        obj("Box", None, None, [rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [0, 0], [520, 360]),
                                {"type": "Image", "color": [0.1, 0.12, 0.16, 0.92]}], [
            obj("Title", None, None, [rect([0, 1], [1, 1], [0.5, 1], [0, -24], [0, 70]),
                                      label(title, 52, title_color, bold=True), outline()]),
            obj("Body", None, None, [rect([0, 1], [1, 1], [0.5, 1], [0, -100], [-40, 40]),
                                     label(body, 24, (0.85, 0.88, 0.95, 1))]),
        ] + buttons)], active=False)


MANAGER = "GameManager:FPSGameManager"


def match_canvas():
    hud_text = (1, 1, 1, 1)
    return obj("MatchCanvas", None, None, [
        {"type": "Canvas", "sortingOrder": 5},
        {"type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [1280, 720],
         "matchWidthOrHeight": 0.5}], [
        obj("HUD", None, None, [fill()], [
            # First, so every label draws over it: four red strips at the screen's edge.
            obj("DamageFlash", None, None, [fill()], [
                obj(name, None, None, [rect(amin, amax, piv, [0, 0], size),
                                       {"type": "Image", "color": [0.9, 0.05, 0.05, 0.45], "raycastTarget": False}])
                for name, amin, amax, piv, size in (
                    ("Left", [0, 0], [0, 1], [0, 0.5], [56, 0]), ("Right", [1, 0], [1, 1], [1, 0.5], [56, 0]),
                    ("Top", [0, 1], [1, 1], [0.5, 1], [0, 44]), ("Bottom", [0, 0], [1, 0], [0.5, 0], [0, 44]))],
                active=False),
            obj("Health", None, None, [rect([0, 0], [0, 0], [0, 0], [24, 24], [340, 44]),
                                       {"type": "Image", "color": [0.1, 0.1, 0.12, 0.6], "raycastTarget": False}],
                [obj("Fill", None, None, [rect([0, 0], [1, 1], [0, 0.5], [4, 0], [-8, -8]),
                                          {"type": "Image", "color": [0.85, 0.2, 0.18, 0.95], "raycastTarget": False}]),
                 obj("Text", None, None, [fill(), label("100/100", 26, hud_text, bold=True), outline()]),
                 obj("Caption", None, None, [rect([0, 1], [1, 1], [0, 0], [0, 2], [0, 26]),
                                             label("生命", 18, (0.9, 0.9, 0.9, 1), "MiddleLeft")])]),
            # In the top row, left of the coins: lower down on the right it would meet the
            # action buttons on a 20:9 screen, whose canvas is only about 650 units high.
            obj("Kills", None, None, [rect([1, 1], [1, 1], [1, 1], [-256, -16], [200, 56]),
                                      {"type": "Image", "color": [0.1, 0.1, 0.12, 0.6], "raycastTarget": False}],
                [obj("Text", None, None, [fill(), label("击败 0", 26, hud_text, bold=True), outline()])]),
            # Between the damage marker's ring (radius 120) and the enemies-left box at 16:9.
            obj("Wave", None, None, [rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [0, 170], [420, 64])],
                [obj("Text", None, None, [fill(), label("第 1 波", 46, (1, 0.85, 0.3, 1), bold=True), outline()])]),
            obj("DamageArrow", None, None, [rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [0, 120], [22, 22]),
                                            {"type": "Image", "color": [1, 0.15, 0.1, 0.95], "raycastTarget": False}],
                active=False),
            obj("EnemiesLeft", None, None, [rect([0.5, 1], [0.5, 1], [0.5, 1], [0, -12], [300, 90]),
                                            {"type": "Image", "color": [0.45, 0.08, 0.08, 0.7], "raycastTarget": False}],
                [obj("Text", None, None, [fill(), label("剩余敌人\n0", 30, hud_text, bold=True), outline()])]),
            obj("Coins", None, None, [rect([1, 1], [1, 1], [1, 1], [-20, -16], [220, 56]),
                                      {"type": "Image", "color": [0.1, 0.1, 0.12, 0.6], "raycastTarget": False}],
                [obj("Icon", None, None, [rect([0, 0.5], [0, 0.5], [0, 0.5], [10, 0], [36, 36]),
                                          {"type": "Image", "color": [1, 0.8, 0.15, 1], "raycastTarget": False}]),
                 obj("Caption", None, None, [rect([0, 0], [1, 1], [0, 0.5], [56, 0], [-66, 0]),
                                             label("金币", 20, (1, 0.85, 0.4, 1), "MiddleLeft")]),
                 obj("Text", None, None, [rect([0, 0], [1, 1], [1, 0.5], [-12, 0], [-24, 0]),
                                          label("0", 30, hud_text, "MiddleRight", True), outline()])]),
            obj("Ammo", None, None, [rect([1, 0], [1, 0], [1, 0], [-24, 24], [280, 96]),
                                     {"type": "Image", "color": [0.1, 0.1, 0.12, 0.6], "raycastTarget": False}],
                [obj("Magazine", None, None, [rect([0, 0], [0.55, 1], [1, 0.5], [0, 0], [0, 0]),
                                              label("0", 56, hud_text, "MiddleRight", True), outline()]),
                 obj("Slash", None, None, [rect([0.55, 0], [0.62, 1], [0.5, 0.5], [0, 0], [0, 0]),
                                           label("/", 40, (0.8, 0.8, 0.8, 1))]),
                 obj("Reserve", None, None, [rect([0.62, 0], [1, 1], [0, 0.5], [0, 0], [-10, 0]),
                                             label("0", 34, (0.85, 0.9, 1, 1), "MiddleLeft"), outline()]),
                 obj("Caption", None, None, [rect([0, 1], [1, 1], [0.5, 0], [0, 2], [0, 26]),
                                             label("弹匣 / 备弹", 18, (0.9, 0.9, 0.9, 1))])]),
            # Round the crosshair: white strokes when a shot hits an enemy, larger red ones
            # when it fells it.
            obj("HitMarker", None, None, [rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [0, 0], [44, 44]),
                                          {"type": "Image", "color": [1, 1, 1, 0.95], "picture": "hit_marker",
                                           "raycastTarget": False}], active=False),
            obj("KillMarker", None, None, [rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [0, 0], [64, 64]),
                                           {"type": "Image", "color": [1, 0.2, 0.15, 1], "picture": "hit_marker",
                                            "raycastTarget": False}], active=False),
            obj("Crosshair", None, None, [rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [0, 0], [4, 4])], [
                obj("H", None, None, [rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [0, 0], [26, 3]),
                                      {"type": "Image", "color": [1, 1, 1, 0.9], "raycastTarget": False}]),
                obj("V", None, None, [rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [0, 0], [3, 26]),
                                      {"type": "Image", "color": [1, 1, 1, 0.9], "raycastTarget": False}])]),
        ]),
        # The phone layout: over the counts, under the pause button and the panels.
        touch_controls(),
        obj("PauseButton", None, None, [rect([0, 1], [0, 1], [0, 1], [20, -16], [120, 56]),
                                        {"type": "Image", "color": [0.95, 0.78, 0.25, 1]},
                                        {"type": "Button", "onClick": [{"call": MANAGER, "method": "OnPause"}]}],
            [obj("Text", None, None, [fill(), label("暂停", 28, (0.1, 0.08, 0.05, 1), bold=True)])]),
        panel("PausePanel", "暂停", (1, 1, 1, 1), "比赛已暂停",
              [button("ResumeButton", [0, -30], [300, 70], [0.45, 0.85, 0.4, 1], "继续游戏",
                      [{"call": MANAGER, "method": "OnResume"}]),
               button("MenuButton", [0, -120], [300, 70], [0.9, 0.9, 0.9, 1], "返回菜单",
                      [{"call": MANAGER, "method": "OnMenu"}])]),
        panel("GameOverPanel", "你倒下了", (1, 0.4, 0.35, 1), "看一段视频即可满血复活",
              [button("ReviveButton", [0, -30], [300, 70], [1, 0.75, 0.2, 1], "看视频复活",
                      [{"call": MANAGER, "method": "OnADResume"}]),
               button("MenuButton", [0, -120], [300, 70], [0.9, 0.9, 0.9, 1], "返回菜单",
                      [{"call": MANAGER, "method": "OnMenu"}])]),
        # The end panels carry no on-finish trigger: the match manager already asks for the
        # placement as each end begins, and a second request would show a second ad.
        panel("GameWinPanel", "胜利！", (1, 0.85, 0.3, 1), "返回菜单领取 1000 金币",
              [button("MenuButton", [0, -80], [300, 70], [1, 0.85, 0.3, 1], "返回菜单",
                      [{"call": MANAGER, "method": "OnMenu"}])]),
    ])


def game_manager():
    return obj("GameManager", None, None, [{
        "type": "FPSGameManager", "gameData": "FPSGameData",
        "magazineNum": "MatchCanvas/HUD/Ammo/Magazine",
        "magazineTotal": "MatchCanvas/HUD/Ammo/Reserve",
        "CoinText": "MatchCanvas/HUD/Coins/Text",
        "MaxEnemyText": "MatchCanvas/HUD/EnemiesLeft/Text",
        "PausePanel": "MatchCanvas/PausePanel",
        "GameOverPanel": "MatchCanvas/GameOverPanel",
        "GameWinPanel": "MatchCanvas/GameWinPanel"}, {
        "type": "MatchHud", "gameData": "FPSGameData",
        "HealthFill": "MatchCanvas/HUD/Health/Fill",
        "HealthText": "MatchCanvas/HUD/Health/Text",
        "DamageFlash": "MatchCanvas/HUD/DamageFlash",
        "DamageArrow": "MatchCanvas/HUD/DamageArrow", "ArrowRadius": 120,
        "KillsText": "MatchCanvas/HUD/Kills/Text",
        "WaveText": "MatchCanvas/HUD/Wave/Text",
        "HitMarker": "MatchCanvas/HUD/HitMarker", "KillMarker": "MatchCanvas/HUD/KillMarker",
        "StruckSound": "GameManager"},
        # The thud of a strike on the player.
        {"type": "AudioSource", "clip": "ImpactSound", "volume": 0.9}])


def hit_marker(x, y):
    """Four strokes on the diagonals, clear of the crosshair in the middle."""
    u, v = abs(x), abs(y)
    across = abs(u - v) / math.sqrt(2)
    along = (u + v) / math.sqrt(2)
    soft = 0.04
    return min((0.075 - across) / soft + 0.5, (along - 0.42) / soft + 0.5, (0.97 - along) / soft + 0.5)


def write_hud_pictures(content):
    with open(os.path.join(content, "pictures", "hit_marker.png"), "wb") as f:
        f.write(png(64, hit_marker))


MENU = "SlideMenu:MainMenu"
MENU_WIDTH = 280


def slide_menu():
    """The slide-out menu: M (its own input, so it still works while the player's
    is off) or the "菜单" button for phones; two links and quit. Escape pauses."""
    def menu_button(name, y, text, method, color=(0.97, 0.6, 0.18, 1)):
        return obj(name, None, None, [rect([0.5, 1], [0.5, 1], [0.5, 1], [0, y], [MENU_WIDTH - 48, 64]),
                                      {"type": "Image", "color": list(color)},
                                      {"type": "Button", "onClick": [{"call": MENU, "method": method}]}],
                   [obj("Text", None, None, [fill(), label(text, 28, (0.1, 0.08, 0.05, 1), bold=True)])])
    return obj("SlideMenu", None, None, [
        {"type": "Canvas", "sortingOrder": 10},
        {"type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [1280, 720],
         "matchWidthOrHeight": 1},
        {"type": "PlayerInput", "actions": "MenuControls"},
        {"type": "MainMenu", "playerInput": "Player", "panelWidth": MENU_WIDTH, "drawSpeed": 4,
         "easing": {"kind": "Cubic"}, "panel": "SlideMenu/Panel",
         "productPageUrl": "https://fpsgame.example.com/",
         "communityChatUrl": "https://fpsgame.example.com/community"}], [
        obj("MenuButton", None, None, [rect([0, 1], [0, 1], [0, 1], [160, -16], [120, 56]),
                                       {"type": "Image", "color": [0.1, 0.1, 0.12, 0.75]},
                                       {"type": "Button", "onClick": [{"call": MENU, "method": "OnToggleMenu"}]}],
            [obj("Text", None, None, [fill(), label("菜单", 28, (1, 1, 1, 1), bold=True)])]),
        obj("Panel", None, None, [rect([0, 0], [0, 1], [0, 0.5], [-MENU_WIDTH, 0], [MENU_WIDTH, 0]),
                                  {"type": "Image", "color": [0.08, 0.1, 0.16, 1]}], [
            obj("Edge", None, None, [rect([1, 0], [1, 1], [1, 0.5], [0, 0], [3, 0]),
                                     {"type": "Image", "color": [0.97, 0.6, 0.18, 1], "raycastTarget": False}]),
            obj("Title", None, None, [rect([0, 1], [1, 1], [0.5, 1], [0, -28], [0, 56]),
                                      label("菜单", 40, (1, 1, 1, 1), bold=True)]),
            menu_button("Resume", -120, "继续游戏", "OnToggleMenu", (0.45, 0.85, 0.4, 1)),
            menu_button("ProductPage", -204, "产品主页", "OpenProductPage"),
            menu_button("Community", -288, "玩家社群", "OpenDiscord"),
            menu_button("Quit", -372, "退出游戏", "Quit", (0.9, 0.9, 0.9, 1)),
            obj("Hint", None, None, [rect([0, 0], [1, 0], [0.5, 0], [0, 20], [-24, 30]),
                                     label("M 打开 / 关闭菜单 · 0 键截图", 18, (0.75, 0.8, 0.9, 1))])])])


def screenshot_key():
    return obj("ScreenshotKey", None, None, [{"type": "ScreenshotMaker"}])


def level(geometry_root, player_obj, spawns, pickups, light=None):
    objs = [light or sun(), geometry_root, player_obj, weapon_pickups(pickups), spawn_points(spawns)]
    objs += spawner(len(spawns)) + effect_pools() + [game_manager(), match_canvas()]
    objs += [slide_menu(), screenshot_key()]
    return {"objects": objs}


def physics_settings():
    # Pick-ups are for the player alone: enemies walking through them report nothing.
    return {"type": "PhysicsSettings", "ignoredLayerPairs": [[ENEMY_LAYER, ENEMY_LAYER], [ENEMY_LAYER, PICKUP_LAYER]]}


def nav_settings():
    return {"type": "NavMeshSettings", "agentRadius": 0.4, "agentHeight": 1.9, "agentMaxClimb": 0.4,
            "cellSize": 0.25, "cellHeight": 0.2, "layerMask": NAV_LAYERS}


# ------------------------------------------------------------------ BackHouse

def wall_with_doors(prefix, start, end, doors, height, thick, color):
    """A straight wall from start to end (x or z aligned) with door gaps (centre, width)."""
    (x0, z0), (x1, z1) = start, end
    along_x = abs(z1 - z0) < 1e-6
    a0, a1 = (x0, x1) if along_x else (z0, z1)
    lo, hi = min(a0, a1), max(a0, a1)
    pieces, cursor = [], lo
    cuts = sorted(doors)
    for centre, width in cuts + [(hi + 1e9, 0)]:
        end_piece = min(centre - width / 2, hi)
        if end_piece - cursor > 0.05:
            mid = (cursor + end_piece) / 2
            length = end_piece - cursor
            pos = [mid, height / 2, z0] if along_x else [x0, height / 2, mid]
            size = [length, height, thick] if along_x else [thick, height, length]
            pieces.append(box("%s%d" % (prefix, len(pieces) + 1), pos, size, color))
        if centre - width / 2 < hi:
            # Lintel over the door.
            lint = 0.6
            pos = [centre, height - lint / 2, z0] if along_x else [x0, height - lint / 2, centre]
            size = [width, lint, thick] if along_x else [thick, lint, width]
            pieces.append(deco("%sLintel%d" % (prefix, len(pieces) + 1), pos, "Box", size, color))
        cursor = centre + width / 2
    return pieces


def back_house():
    P = PALETTE
    H, T = 3.0, 0.3
    # House: x -9..9, z 2..14; front (door) wall at z = 2 facing the yard to the south.
    walls = []
    walls += wall_with_doors("FrontWall", (-9, 2), (9, 2), [(0, 1.6), (-5.5, 1.4)], H, T, P["wall"])
    walls += wall_with_doors("BackWall", (-9, 14), (9, 14), [(5, 1.4)], H, T, P["wall"])
    walls += wall_with_doors("WestWall", (-9, 2), (-9, 14), [(8, 1.4)], H, T, P["wall"])
    walls += wall_with_doors("EastWall", (9, 2), (9, 14), [], H, T, P["wall"])
    # Rooms: living room (east front), kitchen (west front), bedroom (back, full width left).
    walls += wall_with_doors("HallWall", (-9, 9), (9, 9), [(-3, 1.6), (5, 1.6)], H, T, P["wall_in"])
    walls += wall_with_doors("KitchenWall", (-2, 2), (-2, 9), [(5.5, 1.6)], H, T, P["wall_in"])
    walls += wall_with_doors("BedroomWall", (1, 9), (1, 14), [], H, T, P["wall_in"])
    furniture = [
        box("Sofa", [5, 0.45, 4], [3.4, 0.9, 1.0], [0.3, 0.42, 0.62, 1]),
        box("Table", [4.5, 0.4, 6.4], [1.8, 0.8, 1.0], P["wood"]),
        box("Bookshelf", [8.4, 1.0, 6], [0.6, 2.0, 2.4], P["wood_dark"]),
        box("Counter", [-8.3, 0.5, 5.5], [1.0, 1.0, 5.0], [0.85, 0.85, 0.82, 1]),
        box("KitchenTable", [-5, 0.4, 6.5], [1.6, 0.8, 1.2], P["wood"]),
        box("Fridge", [-2.75, 1.0, 3.0], [1.0, 2.0, 0.9], [0.92, 0.93, 0.95, 1]),
        box("Bed", [-6, 0.35, 12], [2.2, 0.7, 3.0], [0.85, 0.85, 0.95, 1]),
        box("Wardrobe", [-1, 1.1, 13.4], [1.6, 2.2, 0.8], P["wood_dark"]),
        box("Desk", [6.5, 0.4, 13.2], [2.0, 0.8, 1.0], P["wood"]),
        box("Crates", [3.5, 0.5, 12], [1.0, 1.0, 1.0], P["wood"]),
    ]
    floors_in = [deco("LivingFloor", [3.5, 0.06, 5.5], "Box", [10.8, 0.04, 6.6], P["carpet"]),
                 deco("KitchenFloor", [-5.5, 0.06, 5.5], "Box", [6.8, 0.04, 6.6], P["tile"]),
                 deco("BackFloor", [0, 0.06, 11.5], "Box", [17.6, 0.04, 4.7], P["wood"])]
    roof = [box("Roof", [0, H + 0.15, 8], [18.8, 0.3, 12.8], P["roof"], layer=ROOF_LAYER),
            box("RoofRidge", [0, H + 0.7, 8], [19.2, 0.8, 4.0], P["roof"], layer=ROOF_LAYER)]
    # Yard: fenced 44 x 40, z -22..18.
    fence = []
    fh = 1.3
    fence += wall_with_doors("FenceSouth", (-22, -22), (22, -22), [], fh, 0.2, P["fence"])
    fence += wall_with_doors("FenceNorth", (-22, 18), (22, 18), [], fh, 0.2, P["fence"])
    fence += wall_with_doors("FenceWest", (-22, -22), (-22, 18), [], fh, 0.2, P["fence"])
    fence += wall_with_doors("FenceEast", (22, -22), (22, 18), [], fh, 0.2, P["fence"])
    yard = [
        deco("Path", [0, 0.06, -9.5], "Box", [2.2, 0.04, 23], P["path"]),
        box("Porch", [0, 0.15, 1.0], [4.0, 0.3, 2.0], P["stone"]),
        ramp("PorchSteps", [0, 0, -0.75], 0, 2.4, 0.3, 1.5, P["stone"]),
        box("Shed", [-15, 1.25, -12], [5, 2.5, 4], [0.5, 0.32, 0.22, 1]),
        deco("ShedRoof", [-15, 2.65, -12], "Box", [5.6, 0.3, 4.6], P["roof"]),
        box("Woodpile", [-11.5, 0.5, -14], [1.2, 1.0, 3.0], P["wood_dark"]),
        box("Well", [12, 0.5, -6], [2.0, 1.0, 2.0], P["stone"]),
        deco("WellRoof", [12, 2.2, -6], "Box", [2.6, 0.2, 2.6], P["roof"]),
        box("CarBody", [14, 0.7, -16], [2.2, 1.0, 4.4], [0.25, 0.45, 0.75, 1]),
        box("CarTop", [14, 1.55, -16.3], [1.9, 0.7, 2.4], [0.3, 0.55, 0.85, 1]),
        box("Hedge1", [-6, 0.6, -4], [5, 1.2, 1.0], P["leaves"]),
        box("Hedge2", [7, 0.6, -3], [4, 1.2, 1.0], P["leaves"]),
        box("Crate1", [6, 0.6, -14], [1.2, 1.2, 1.2], P["wood"]),
        box("Crate2", [7.3, 0.5, -13.6], [1.0, 1.0, 1.0], P["wood"]),
        tree("Tree1", -17, 6), tree("Tree2", 17, 8), tree("Tree3", -8, -18), tree("Tree4", 18, -2),
        tree("Tree5", 3, -19, 4.5),
    ]
    geometry = obj("Level", None, None, [nav_settings(), physics_settings()], [
        floor("Ground", [44, 40], P["grass"])] + [obj("House", None, None, None, walls + furniture + floors_in + roof)]
        + [obj("Yard", None, None, None, fence + yard)])
    finish_geometry(geometry, {"Ground": "Grass"})
    # Shift the ground so it covers z -22..18.
    geometry["children"][0]["position"] = [0, 0, -2]
    spawns = [(-19, -19), (19, -19), (-19, 15), (19, 15), (-3, 11.5), (6, 11), (-15, -4), (16, 4)]
    return level(geometry, player([0, 0, -12], 0), spawns, [(-4, -6), (4, -6), (0, -17)])


# ------------------------------------------------------------------ MiGong

def maze_cells(n, seed):
    rng = random.Random(seed)
    visited = [[False] * n for _ in range(n)]
    # Walls: east[i][j] between (i,j) and (i+1,j); north[i][j] between (i,j) and (i,j+1).
    east = [[True] * n for _ in range(n)]
    north = [[True] * n for _ in range(n)]
    stack = [(0, 0)]
    visited[0][0] = True
    while stack:
        i, j = stack[-1]
        options = [(di, dj) for di, dj in ((1, 0), (-1, 0), (0, 1), (0, -1))
                   if 0 <= i + di < n and 0 <= j + dj < n and not visited[i + di][j + dj]]
        if not options:
            stack.pop()
            continue
        di, dj = rng.choice(options)
        ni, nj = i + di, j + dj
        if di == 1: east[i][j] = False
        if di == -1: east[ni][nj] = False
        if dj == 1: north[i][j] = False
        if dj == -1: north[ni][nj] = False
        visited[ni][nj] = True
        stack.append((ni, nj))
    # A few extra openings make loops, so a chaser has more than one way round.
    for _ in range(n):
        i, j = rng.randrange(n - 1), rng.randrange(n)
        east[i][j] = False
    return east, north


def mi_gong():
    P = PALETTE
    n, cell, H, T = 9, 3.2, 2.6, 0.4
    half = n * cell / 2
    east, north = maze_cells(n, 20240611)
    hedge = [[0.3, 0.6, 0.32, 1], [0.36, 0.66, 0.36, 1], [0.27, 0.55, 0.3, 1]]

    def cx(i): return -half + (i + 0.5) * cell

    walls = []
    k = 0
    for i in range(n):
        for j in range(n):
            if i < n - 1 and east[i][j]:
                k += 1
                walls.append(box("Wall%d" % k, [-half + (i + 1) * cell, H / 2, cx(j)], [T, H, cell + T], hedge[k % 3]))
            if j < n - 1 and north[i][j]:
                k += 1
                walls.append(box("Wall%d" % k, [cx(i), H / 2, -half + (j + 1) * cell], [cell + T, H, T], hedge[k % 3]))
    border = [
        box("BorderSouth", [0, H / 2, -half], [n * cell + T, H, T], [0.72, 0.68, 0.6, 1]),
        box("BorderNorth", [0, H / 2, half], [n * cell + T, H, T], [0.72, 0.68, 0.6, 1]),
        box("BorderWest", [-half, H / 2, 0], [T, H, n * cell + T], [0.72, 0.68, 0.6, 1]),
        box("BorderEast", [half, H / 2, 0], [T, H, n * cell + T], [0.72, 0.68, 0.6, 1]),
    ]
    # Stone posts at the corners of the grid and lanterns show the maze's rhythm.
    posts = []
    for i in range(n + 1):
        for j in range(n + 1):
            if (i + j) % 3 == 0:
                posts.append(deco("Post%d_%d" % (i, j), [-half + i * cell, H + 0.15, -half + j * cell], "Box",
                                  [T + 0.12, 0.3, T + 0.12], P["stone"]))
    centre = [deco("Goal", [0, 0.08, 0], "Cylinder", [2.2, 0.06, 2.2], [0.95, 0.8, 0.25, 1]),
              deco("GoalLamp", [0, 1.6, 0], "Sphere", [0.5, 0.5, 0.5], [1, 0.92, 0.55, 1])]
    geometry = obj("Level", None, None, [nav_settings(), physics_settings()], [
        floor("Ground", [n * cell + 6, n * cell + 6], [0.55, 0.5, 0.4, 1]),
        obj("Maze", None, None, None, border + walls + posts + centre)])
    finish_geometry(geometry, {"Ground": "Gravel", "Wall": "Hedge", "Goal": "Metal"})
    spawns = [(cx(n - 1), cx(n - 1)), (cx(n - 1), cx(0)), (cx(0), cx(n - 1)), (cx(4), cx(4) + cell),
              (cx(6), cx(2)), (cx(2), cx(6))]
    # The player starts in a corner cell looking down its open side.
    yaw = 0 if not north[0][0] else 90
    return level(geometry, player([cx(0), 0, cx(0)], yaw), spawns,
                 [(cx(0), cx(1)), (cx(1), cx(0)), (cx(1), cx(1))],
                 sun(48, -30, {"zenithColor": [0.36, 0.46, 0.78, 1], "horizonColor": [0.86, 0.8, 0.7, 1],
                               "groundColor": [0.4, 0.36, 0.3, 1], "fogDistance": 55}))


# ------------------------------------------------------------------ Game (arena)

def game_arena():
    P = PALETTE
    S, H = 50, 3.5
    half = S / 2
    crate = [0.66, 0.5, 0.28, 1]
    concrete = [0.68, 0.68, 0.66, 1]
    containers = [[0.75, 0.3, 0.2, 1], [0.2, 0.45, 0.7, 1], [0.3, 0.6, 0.35, 1]]
    border = [
        box("WallSouth", [0, H / 2, -half], [S, H, 0.6], concrete),
        box("WallNorth", [0, H / 2, half], [S, H, 0.6], concrete),
        box("WallWest", [-half, H / 2, 0], [0.6, H, S], concrete),
        box("WallEast", [half, H / 2, 0], [0.6, H, S], concrete),
    ]
    stripes = [deco("Stripe%d" % i, [0, 0.06, -half + 5 + i * 8], "Box", [S - 2, 0.02, 0.25], [0.9, 0.85, 0.3, 1])
               for i in range(6)]
    cover = [
        # Centre platform with two ramps.
        box("Platform", [0, 0.6, 4], [8, 1.2, 6], [0.5, 0.52, 0.56, 1]),
        ramp("RampSouth", [0, 0, -1.5], 0, 3, 1.2, 5, [0.58, 0.6, 0.64, 1]),
        ramp("RampNorth", [0, 0, 9.5], 180, 3, 1.2, 5, [0.58, 0.6, 0.64, 1]),
        box("ContainerA", [-14, 1.3, 10], [2.5, 2.6, 6.5], containers[0]),
        box("ContainerB", [15, 1.3, -6], [6.5, 2.6, 2.5], containers[1]),
        box("ContainerC", [14, 1.3, 14], [2.5, 2.6, 6.5], containers[2]),
        box("ContainerD", [-16, 3.9, 10], [2.5, 2.6, 6.5], containers[1]),
        box("BarrierA", [-6, 0.5, -8], [4, 1.0, 0.6], concrete),
        box("BarrierB", [6, 0.5, -8], [4, 1.0, 0.6], concrete),
        box("BarrierC", [-9, 0.5, 2], [0.6, 1.0, 4], concrete),
        box("BarrierD", [9, 0.5, 2], [0.6, 1.0, 4], concrete),
        box("CrateStack1", [-4, 0.6, -16], [1.2, 1.2, 1.2], crate),
        box("CrateStack2", [-2.8, 0.6, -16.2], [1.2, 1.2, 1.2], crate),
        box("CrateStack3", [-3.4, 1.8, -16.1], [1.2, 1.2, 1.2], crate),
        box("Crate4", [10, 0.6, -17], [1.2, 1.2, 1.2], crate),
        box("Crate5", [-18, 0.6, -10], [1.2, 1.2, 1.2], crate),
        box("Crate6", [-17, 0.5, -11.3], [1.0, 1.0, 1.0], crate),
        box("Wall1", [-12, 1.2, -2], [6, 2.4, 0.5], [0.8, 0.62, 0.45, 1]),
        box("Wall2", [12, 1.2, 5], [0.5, 2.4, 6], [0.8, 0.62, 0.45, 1]),
        box("Wall3", [4, 1.2, 18], [8, 2.4, 0.5], [0.8, 0.62, 0.45, 1]),
    ]
    pillars = []
    for i, (x, z) in enumerate([(-7, 12), (7, 12), (-20, -20), (20, -20), (-20, 20), (20, 20)]):
        pillars.append(obj("Pillar%d" % (i + 1), [x, 0, z], None,
                           [{"type": "StaticBox", "size": [1.2, 4, 1.2], "center": [0, 2, 0]}],
                           [deco("Column", [0, 2, 0], "Cylinder", [1.3, 4, 1.3], [0.88, 0.86, 0.8, 1]),
                            deco("Cap", [0, 4.1, 0], "Box", [1.6, 0.25, 1.6], concrete)]))
    geometry = obj("Level", None, None, [nav_settings(), physics_settings()], [
        floor("Ground", [S, S], [0.46, 0.48, 0.5, 1]),
        obj("Arena", None, None, None, border + stripes + cover + pillars)])
    finish_geometry(geometry, {"Ground": "Paving", "Wall": "Brick", "WallSouth": "Concrete", "WallNorth": "Concrete",
                               "WallWest": "Concrete", "WallEast": "Concrete"})
    spawns = [(-22, -22), (22, -22), (-22, 22), (22, 22), (0, 22), (-22, 0), (22, 0), (0, 12)]
    arena = level(geometry, player([0, 0, -12], 0), spawns, [(-4, -6), (4, -6), (0, -17)],
                  sun(55, 25, {"zenithColor": [0.24, 0.44, 0.82, 1], "horizonColor": [0.7, 0.8, 0.92, 1],
                               "fogDistance": 110}))
    arena["objects"].append(companion([2.5, 0, -13]))
    return arena


# ------------------------------------------------------------------ enemies and effects

def enemy(name, height, radius, stop, damage, figure, motion):
    """Root: tag, collider, agent, controller, animator, limbs. Feet at -height/2 below the
    origin, which the agent carries at half the height: the strike ray starts at mid-body,
    inside the player's capsule height. The body hangs below the root as a figure of
    parts (see limb_parts) that EnemyLimbs turns; only the root collides."""
    half = height / 2
    figure, joints = figure
    limbs = {"type": "EnemyLimbs", "animator": ".:Animator"}
    limbs.update(joints)
    limbs.update(motion)
    comps = [
        {"type": "CapsuleCollider", "radius": radius, "height": height - 0.12, "center": [0, 0.06, 0]},
        {"type": "NavAgent", "speed": 3, "acceleration": 12, "angularSpeed": 540, "radius": radius,
         "height": height, "baseOffset": half, "stoppingDistance": round(stop, 3)},
        {"type": "Animator", "controller": "EnemyAnimator"},
        {"type": "EnemyControl", "gameData": "FPSGameData", "Damage": damage, "EnemyAnim": ".:Animator"},
        limbs,
    ]
    return obj(name, None, None, comps, [obj("Figure", [0, -half, 0], None, None, figure)],
               tag="Enemy", layer=ENEMY_LAYER)


def limb_parts(torso, head, arm, leg):
    """Where EnemyLimbs finds the parts it turns: the figure (a bare pivot at the feet),
    the legs and the torso on it, the head and the arms on the torso. Every part but the
    figure is a shape itself; its joint is given as the way from its centre to the joint
    (hip, neck, shoulder), so the body adds no objects beyond its shapes."""
    return {"figure": "Figure", "torso": "Figure/Torso", "head": "Figure/Torso/Head",
            "armLeft": "Figure/Torso/ArmLeft", "armRight": "Figure/Torso/ArmRight",
            "legLeft": "Figure/LegLeft", "legRight": "Figure/LegRight",
            "torsoJoint": r(list(torso)), "headJoint": r(list(head)),
            "armJoint": r(list(arm)), "legJoint": r(list(leg))}


# Every shape is a component that the engine visits twice a frame, and every object is
# memory a crowd of a thousand walks through: the figures keep to the pieces that make
# the silhouette, and the parts that move are those shapes themselves.
def part(name, position, shape, size, color, children=None, rotation=None):
    return obj(name, position, rotation, [mesh(shape, size, color)], children)


def legs(hip, apart, size, shape, color):
    """Two legs hanging from the hips (their joint: half a leg up)."""
    return [part("Leg" + side, [x, hip - size[1] / 2, 0], shape, size, color)
            for side, x in (("Left", -apart), ("Right", apart))]


def arms(at, apart, shape, size, color, children=None):
    """Two arms whose centres sit at `at` (x mirrored) from the torso's centre."""
    return [part("Arm" + side, [sign * apart, at[1], at[2]], shape, size, color, children)
            for side, sign in (("Left", -1), ("Right", 1))]


def eyes(y, apart, z, size, color):
    return [deco("EyeLeft", [-apart, y, z], "Sphere", [size, size, size * 0.6], color),
            deco("EyeRight", [apart, y, z], "Sphere", [size, size, size * 0.6], color)]


def zombie_figure():
    """The walker: upright, arms held out in front, shuffling on stiff legs."""
    skin, shirt, pants = [0.55, 0.72, 0.45, 1], [0.35, 0.4, 0.55, 1], [0.3, 0.25, 0.2, 1]
    hip, chest = 0.85, 0.68
    head = part("Head", [0, chest / 2 + 0.22, 0.03], "Sphere", [0.4, 0.44, 0.4], skin,
                eyes(0.04, 0.09, 0.18, 0.07, [0.9, 0.15, 0.1, 1]))
    torso = part("Torso", [0, hip + chest / 2, 0], "Box", [0.62, chest, 0.34], shirt,
                 [head] + arms([0, 0.24, 0.26], 0.39, "Box", [0.16, 0.16, 0.56], skin))
    joints = limb_parts([0, -chest / 2, 0], [0, -0.22, -0.03], [0, 0, -0.26], [0, hip / 2, 0])
    return legs(hip, 0.14, [0.24, hip, 0.28], "Box", pants) + [torso], joints


def runner_figure():
    """The runner: small, hunched forward on short quick legs, long arms swinging."""
    skin, suit, stripe = [0.85, 0.6, 0.45, 1], [0.85, 0.25, 0.2, 1], [1, 0.9, 0.3, 1]
    hip, body = 0.42, 0.56
    head = part("Head", [0, 0.26 + 0.16, 0.08], "Sphere", [0.36, 0.34, 0.36], skin,
                [deco("Ear1", [-0.14, 0.17, -0.04], "Box", [0.06, 0.16, 0.06], skin),
                 deco("Ear2", [0.14, 0.17, -0.04], "Box", [0.06, 0.16, 0.06], skin)]
                + eyes(0.03, 0.07, 0.16, 0.06, [1, 0.9, 0.2, 1]))
    torso = part("Torso", [0, hip + body / 2 - 0.02, 0], "Capsule", [0.46, body, 0.4], suit,
                 [deco("Stripe", [0, 0.04, 0], "Box", [0.48, 0.09, 0.42], stripe), head]
                 + arms([0, 0.18 - 0.26, 0], 0.29, "Capsule", [0.11, 0.56, 0.11], skin),
                 rotation=[18, 0, 0])
    joints = limb_parts([0, -(body / 2 - 0.02), 0], [0, -0.16, -0.04], [0, 0.26, 0], [0, hip / 2, 0])
    return legs(hip, 0.11, [0.15, hip, 0.17], "Box", suit) + [torso], joints


def brute_figure():
    """The brute: broad and horned, long heavy arms hanging to the knees."""
    skin, armour, dark = [0.55, 0.45, 0.62, 1], [0.35, 0.3, 0.3, 1], [0.22, 0.2, 0.22, 1]
    hip, chest = 1.0, 1.0
    horn = [0.92, 0.9, 0.8, 1]
    head = part("Head", [0, 0.5 + 0.25, 0.08], "Box", [0.5, 0.5, 0.5], skin,
                [deco("Horn1", [-0.22, 0.35, 0], "Cylinder", [0.1, 0.3, 0.1], horn),
                 deco("Horn2", [0.22, 0.35, 0], "Cylinder", [0.1, 0.3, 0.1], horn)]
                + eyes(0.05, 0.1, 0.26, 0.08, [1, 0.3, 0.05, 1]))
    torso = part("Torso", [0, hip + chest / 2 + 0.05, 0], "Box", [1.15, chest, 0.7], armour,
                 [deco("Belly", [0, -0.37, 0.12], "Sphere", [0.9, 0.6, 0.6], skin), head]
                 + arms([0, 0.3 - 0.5, 0.05], 0.75, "Capsule", [0.36, 1.1, 0.36], skin,
                        [deco("Fist", [0, -0.55, 0.03], "Sphere", [0.34, 0.3, 0.34], skin)]))
    joints = limb_parts([0, -(chest / 2 + 0.05), 0], [0, -0.25, -0.08], [0, 0.5, -0.05], [0, hip / 2, 0])
    return legs(hip, 0.3, [0.4, hip, 0.45], "Box", dark) + [torso], joints


def enemies():
    # The stop is a little inside touching distance: the capsules stay in contact (the
    # strikes need it) and the ray from the enemy's centre reaches the player within 1.
    touch = lambda radius: PLAYER_RADIUS + radius - 0.05
    # How each kind moves: the stride each walk cycle covers sets the pace of the feet
    # (the shortest legs step quickest), the swings and the blow give each its gait.
    return {
        "EnemyZombie": enemy("EnemyZombie", 1.9, 0.4, touch(0.4), 20, zombie_figure(), {
            "strideLength": 1.3, "legSwing": 24, "armSwing": 6, "sway": 6, "strikeArm": 55,
            "strikeLean": 12, "flinchLean": 22, "sinkDepth": 1.0}),
        "EnemyRunner": enemy("EnemyRunner", 1.3, 0.3, touch(0.3), 10, runner_figure(), {
            "strideLength": 1.0, "legSwing": 42, "armSwing": 38, "sway": 3, "strikeArm": 110,
            "strikeLean": 16, "flinchLean": 28, "sinkDepth": 0.7}),
        "EnemyBrute": enemy("EnemyBrute", 2.7, 0.6, touch(0.6), 35, brute_figure(), {
            "strideLength": 2.0, "legSwing": 20, "armSwing": 16, "sway": 5, "strikeArm": 150,
            "strikeLean": 14, "flinchLean": 12, "sinkDepth": 1.4}),
    }


def effects():
    ad = {"type": "AutoDestructSource", "OnlyDeactivate": True}
    return {
        "FxImpactMark": obj("FxImpactMark", None, None, [
            ad, {"type": "ParticleEffect", "burstCount": 8, "lifetime": 0.35, "speed": 2.5, "spreadAngle": 40,
                 "startSize": 0.08, "endSize": 0.02, "startColor": [0.8, 0.75, 0.65, 1], "endColor": [0.5, 0.45, 0.4, 0],
                 "gravity": 6, "playOnEnable": True}],
            [deco("Mark", [0, 0, 0.01], "Box", [0.14, 0.14, 0.02], [0.08, 0.08, 0.08, 1])]),
        "FxHitEffect": obj("FxHitEffect", None, None, [
            ad, {"type": "ParticleEffect", "burstCount": 14, "lifetime": 0.4, "speed": 3, "spreadAngle": 60,
                 "startSize": 0.12, "endSize": 0.03, "startColor": [0.9, 0.1, 0.05, 1], "endColor": [0.5, 0, 0, 0],
                 "gravity": 8, "playOnEnable": True}]),
        "FxShotSound": obj("FxShotSound", None, None, [
            ad, {"type": "AudioSource", "clip": "ShotSound", "volume": 0.8, "playOnEnable": True}]),
    }


def keys(*points):
    """A curve through (time, value) points, flat at each key: eased in and out."""
    return {"keys": [[t, v, 0, 0] for t, v in points]}


def animator():
    """The enemies' controller. "Attack" (set by EnemyControl) picks the blow over the walk;
    "Flinch" and "Fall" are played by EnemyControl. The float parameters are what the
    states' curves drive and EnemyLimbs reads: "Stride" (how much of the walk shows),
    "Strike" (arms up at 1, the slam past rest below 0; its slam comes at the end of each
    0.8 s pass, with the strike), "Flinch", "Fall" and "Sink" (the body goes into the
    ground once it lies, before the enemy goes back to its pool)."""
    return {
        "type": "AnimatorController",
        "parameters": [{"name": "Attack", "bool": False},
                       {"name": "Stride", "float": 0}, {"name": "Strike", "float": 0},
                       {"name": "Flinch", "float": 0}, {"name": "Fall", "float": 0},
                       {"name": "Sink", "float": 0}],
        "layers": [
            {"name": "Base", "defaultState": "Chase", "states": [
                {"name": "Chase", "length": 1, "loop": True,
                 "curves": {"Stride": keys((0, 1), (1, 1))},
                 "transitions": [{"to": "Attack", "duration": 0.1, "when": {"Attack": True}}]},
                {"name": "Attack", "length": 0.8, "loop": True,
                 "curves": {"Strike": keys((0, 0), (0.5, 1), (0.68, -0.45), (0.8, 0))},
                 "transitions": [{"to": "Chase", "duration": 0.15, "when": {"Attack": False}}]},
                {"name": "Fall", "length": 1.0,
                 "curves": {"Fall": {"keys": [[0, 0, 0, 0.5], [0.42, 1, 4.5, 0], [0.5, 0.96, 0, 0], [0.56, 1, 0, 0]]},
                            "Sink": keys((0.6, 0), (1.0, 1))}}]},
            {"name": "Hit", "defaultState": "Still", "states": [
                {"name": "Still", "length": 1, "loop": True},
                {"name": "Flinch", "length": 0.3, "next": "Still",
                 "curves": {"Flinch": {"keys": [[0, 0, 0, 20], [0.06, 1, 0, 0], [0.3, 0, 0, 0]]}}}]}],
    }


def write(relative, data, compact_scene=False):
    path = os.path.join(CONTENT, relative)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(data, f, ensure_ascii=False, indent=1)
        f.write("\n")


def main():
    write("scenes/BackHouse.json", back_house())
    write("scenes/MiGong.json", mi_gong())
    write("scenes/Game.json", game_arena())
    for name, data in enemies().items():
        write("templates/%s.json" % name, data)
    for name, data in effects().items():
        write("templates/%s.json" % name, data)
    write("assets/EnemyAnimator.json", animator())
    write_pictures(CONTENT)
    write_hud_pictures(CONTENT)


if __name__ == "__main__":
    main()
