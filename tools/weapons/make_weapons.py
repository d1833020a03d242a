#!/usr/bin/env python3
"""Writes the held items and what they use into content/:

templates  WeaponRifle (auto and burst, two scope groups, barrels and grips to cycle),
           WeaponPistol (semi), WeaponSMG (auto and semi), WeaponKnife (melee), Grenade,
           FxGrenadeBurst
assets     overlay clips (reloads, the throw, the shot's kick, the knife's swing), the
           camera's reload and throw moves, shakes, recoil profiles and patterns, pose
           profiles, and the attachments' pose layers

Models are built from the renderer's shapes around the item's origin, pointing along +z.
Usage: python3 tools/weapons/make_weapons.py [CONTENT_DIR] (default: the repository's).
"""
import json
import sys
from pathlib import Path

GUNMETAL = [0.16, 0.17, 0.19, 1]
DARK = [0.09, 0.09, 0.1, 1]
STEEL = [0.55, 0.57, 0.6, 1]
TAN = [0.55, 0.45, 0.3, 1]
OLIVE = [0.3, 0.34, 0.22, 1]
RED = [1.0, 0.15, 0.1, 1]
GLASS = [0.25, 0.55, 0.75, 1]
ALONG_Z = [90, 0, 0]  # a cylinder (along y) turned to lie along the barrel


def curve(*keys):
    """Straight segments through (time, value) points."""
    out = []
    for i, (t, v) in enumerate(keys):
        slope_in = (v - keys[i - 1][1]) / (t - keys[i - 1][0]) if i > 0 else 0
        slope_out = (keys[i + 1][1] - v) / (keys[i + 1][0] - t) if i + 1 < len(keys) else 0
        out.append([t, v, slope_in, slope_out])
    return {"keys": out}


def mesh(name, shape, size, color, position, rotation=None, children=None, components=None, active=True):
    # Held close to the eye, the parts would only shade each other: they cast no shadow.
    renderer = {"type": "MeshRenderer", "shape": shape, "size": size, "color": color, "castShadows": False}
    # The steel parts are drawn brushed, tinted by their colour; the rest stays plain.
    if any(color is c for c in (STEEL, GUNMETAL, DARK)):
        renderer["material"] = "Metal"
    o = {"name": name, "position": position, "components": [renderer] + (components or [])}
    if rotation:
        o["rotation"] = rotation
    if children:
        o["children"] = children
    if not active:
        o["active"] = False
    return o


def node(name, position, components=None, children=None, active=True):
    o = {"name": name, "position": position}
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    if not active:
        o["active"] = False
    return o


def hollow_tube(width, length, y, z, wall=0.006):
    """A square optic tube open at both ends, so that an eye at its back sees through it."""
    h = width / 2
    return [mesh("Top", "Box", [width, wall, length], DARK, [0, y + h, z]),
            mesh("Bottom", "Box", [width, wall, length], DARK, [0, y - h, z]),
            mesh("Left", "Box", [wall, width, length], DARK, [-h, y, z]),
            mesh("Right", "Box", [wall, width, length], DARK, [h, y, z]),
            mesh("Mount", "Box", [0.02, y - h - 0.05, 0.05], DARK, [0, (y - h + 0.05) / 2, z])]


def muzzle(z):
    return node("Muzzle", [0, 0, z], children=[node("Flash", [0, 0, 0], [
        {"type": "ParticleEffect", "burstCount": 10, "lifetime": 0.07, "speed": 3, "spreadAngle": 28,
         "startSize": 0.16, "endSize": 0.04, "startColor": [1, 0.92, 0.55, 1], "endColor": [1, 0.45, 0.1, 0],
         "lightRange": 4}])])


def attachment(name, parts, layers=(), active=True, scope=None):
    comp = {"type": "ScopeAttachment" if scope else "BaseAttachment", "attachmentLayerSettings": list(layers)}
    if scope:
        comp.update(scope)
    o = node(name, [0, 0, 0], [comp], parts, active)
    return o


def rifle():
    barrels = [
        attachment("StandardBarrel", [mesh("Tube", "Cylinder", [0.03, 0.3, 0.03], DARK, [0, 0.01, 0.42], ALONG_Z)]),
        attachment("Suppressor", [mesh("Tube", "Cylinder", [0.055, 0.36, 0.055], DARK, [0, 0.01, 0.45], ALONG_Z)],
                   ["SuppressorHold"], active=False),
        attachment("Compensator", [mesh("Tube", "Cylinder", [0.03, 0.3, 0.03], DARK, [0, 0.01, 0.42], ALONG_Z),
                                   mesh("Brake", "Box", [0.06, 0.05, 0.07], STEEL, [0, 0.01, 0.6])],
                   ["CompensatorHold"], active=False),
    ]
    grips = [
        attachment("NoGrip", []),
        attachment("VerticalGrip", [mesh("Grip", "Box", [0.035, 0.11, 0.04], DARK, [0, -0.1, 0.25])],
                   ["VerticalGripHold"], active=False),
        attachment("AngledGrip", [mesh("Grip", "Box", [0.035, 0.05, 0.09], DARK, [0, -0.07, 0.24], [-25, 0, 0])],
                   ["AngledGripHold"], active=False),
    ]
    # Two sights are mounted at once: a magnified optic on the rail (group 0: 4x or 8x) and
    # a red dot or holographic sight canted on the right (group 1); cycling scopes changes
    # which one the player aims through, editing attachments which optic sits in a group.
    optics = [
        attachment("Scope4x", hollow_tube(0.045, 0.2, 0.105, 0.04) +
                   [mesh("Ring", "Box", [0.055, 0.012, 0.012], GLASS, [0, 0.131, 0.14])],
                   scope={"aimFovZoom": 0.4, "sensitivityMultiplier": 0.45, "aimPoint": "Sights/Group0/Scope4x/AimPoint"}),
        attachment("Scope8x", hollow_tube(0.05, 0.28, 0.105, 0.04) +
                   [mesh("Ring", "Box", [0.06, 0.012, 0.012], GLASS, [0, 0.134, 0.18])],
                   scope={"aimFovZoom": 0.2, "sensitivityMultiplier": 0.25, "aimPoint": "Sights/Group0/Scope8x/AimPoint"},
                   active=False),
    ]
    for o in optics:
        o["children"].append(node("AimPoint", [0, 0.105, -0.04]))
    dots = [
        attachment("RedDot", [mesh("Body", "Box", [0.035, 0.04, 0.06], DARK, [0.055, 0.055, 0.2], [0, 0, -45]),
                              mesh("Dot", "Sphere", [0.008, 0.008, 0.008], RED, [0.065, 0.065, 0.2])],
                   scope={"aimFovZoom": 0.8, "sensitivityMultiplier": 0.8, "aimPoint": "Sights/Group1/RedDot/AimPoint"}),
        attachment("Holo", [mesh("Frame", "Box", [0.05, 0.05, 0.08], OLIVE, [0.055, 0.055, 0.2], [0, 0, -45]),
                            mesh("Window", "Box", [0.035, 0.03, 0.005], GLASS, [0.062, 0.062, 0.22], [0, 0, -45])],
                   scope={"aimFovZoom": 0.7, "sensitivityMultiplier": 0.7, "aimPoint": "Sights/Group1/Holo/AimPoint"},
                   active=False),
    ]
    for d in dots:
        d["children"].append(node("AimPoint", [0.07, 0.07, 0.16]))
    model = [
        mesh("Receiver", "Box", [0.065, 0.1, 0.42], GUNMETAL, [0, 0, 0.08]),
        mesh("Rail", "Box", [0.04, 0.015, 0.3], DARK, [0, 0.058, 0.08]),
        mesh("Handguard", "Box", [0.06, 0.07, 0.22], OLIVE, [0, 0.005, 0.35]),
        mesh("Magazine", "Box", [0.045, 0.17, 0.075], DARK, [0, -0.12, 0.12], [-12, 0, 0]),
        mesh("PistolGrip", "Box", [0.04, 0.11, 0.05], DARK, [0, -0.09, -0.04], [18, 0, 0]),
        mesh("Stock", "Box", [0.05, 0.09, 0.22], OLIVE, [0, -0.02, -0.24]),
        muzzle(0.62),
        node("Barrels", [0, 0, 0], children=barrels),
        node("Grips", [0, 0, 0], children=grips),
        node("Sights", [0, 0, 0], children=[node("Group0", [0, 0, 0], children=optics),
                                            node("Group1", [0, 0, 0], children=dots)]),
    ]
    weapon = {
        "type": "Weapon", "fieldOfView": 65, "fireRate": 600, "supportsAuto": True, "supportsBurst": True,
        "burstLength": 3, "magazine": 30, "_fireMode": "Auto",
        "reloadClip": "RifleReload", "cameraReloadAnimation": "CameraReload",
        "grenadeClip": "GrenadeThrow", "cameraGrenadeAnimation": "CameraGrenade",
        "fireClip": "RifleKick", "recoilData": "RifleRecoil", "recoilPatternSettings": "RiflePattern",
        "cameraShake": "RifleShake", "bulletSettings": "FPSGameData",
        "FireParticle": "Muzzle/Flash", "FireSource": ".", "FireAuClip": "ShotSound",
        "ReloadAuClip": "ReloadSound", "EmptyAuClip": "EmptySound",
        "equipMotion": "RaiseWeapon", "unEquipMotion": "LowerWeapon",
        "barrelAttachments": {"attachments": [f"Barrels/{b['name']}" for b in barrels]},
        "gripAttachments": {"attachments": [f"Grips/{g['name']}" for g in grips]},
        "scopeGroups": [{"attachments": [f"Sights/Group0/{o['name']}" for o in optics]},
                        {"attachments": [f"Sights/Group1/{d['name']}" for d in dots]}],
    }
    return {"name": "WeaponRifle", "tag": "Weapon", "components": [
        weapon, {"type": "ItemPoseEntity", "poseProfile": "RiflePose"},
        {"type": "AudioSource", "volume": 0.8}], "children": model}


def pistol():
    iron = attachment("IronSights", [mesh("Front", "Box", [0.008, 0.02, 0.01], STEEL, [0, 0.045, 0.16]),
                                     mesh("Rear", "Box", [0.03, 0.018, 0.01], STEEL, [0, 0.045, -0.02])],
                      scope={"aimFovZoom": 0.85, "sensitivityMultiplier": 0.85, "aimPoint": "Sights/IronSights/AimPoint"})
    iron["children"].append(node("AimPoint", [0, 0.05, -0.02]))
    model = [
        mesh("Slide", "Box", [0.035, 0.045, 0.2], STEEL, [0, 0.015, 0.07]),
        mesh("Frame", "Box", [0.032, 0.03, 0.17], GUNMETAL, [0, -0.015, 0.06]),
        mesh("Grip", "Box", [0.032, 0.12, 0.05], TAN, [0, -0.08, -0.01], [15, 0, 0]),
        mesh("Guard", "Box", [0.01, 0.03, 0.05], GUNMETAL, [0, -0.04, 0.05]),
        muzzle(0.18),
        node("Sights", [0, 0, 0], children=[iron]),
    ]
    weapon = {
        "type": "Weapon", "fieldOfView": 65, "fireRate": 300, "magazine": 12, "_fireMode": "Semi",
        "reloadClip": "PistolReload", "cameraReloadAnimation": "CameraReload",
        "grenadeClip": "GrenadeThrow", "cameraGrenadeAnimation": "CameraGrenade",
        "fireClip": "PistolKick", "recoilData": "PistolRecoil", "recoilPatternSettings": "PistolPattern",
        "cameraShake": "PistolShake", "bulletSettings": "FPSGameData",
        "FireParticle": "Muzzle/Flash", "FireSource": ".", "FireAuClip": "ShotSound",
        "ReloadAuClip": "ReloadSound", "EmptyAuClip": "EmptySound",
        "equipMotion": "RaiseWeapon", "unEquipMotion": "LowerWeapon",
        "scopeGroups": [{"attachments": ["Sights/IronSights"]}],
    }
    return {"name": "WeaponPistol", "tag": "Weapon", "components": [
        weapon, {"type": "ItemPoseEntity", "poseProfile": "PistolPose"},
        {"type": "AudioSource", "volume": 0.8}], "children": model}


def smg():
    dot = attachment("RedDot", [mesh("Body", "Box", [0.035, 0.035, 0.055], DARK, [0, 0.075, 0.04]),
                                mesh("Dot", "Sphere", [0.008, 0.008, 0.008], RED, [0, 0.082, 0.04])],
                     scope={"aimFovZoom": 0.75, "sensitivityMultiplier": 0.75, "aimPoint": "Sights/RedDot/AimPoint"})
    dot["children"].append(node("AimPoint", [0, 0.085, 0.01]))
    model = [
        mesh("Body", "Box", [0.055, 0.085, 0.3], GUNMETAL, [0, 0, 0.06]),
        mesh("Barrel", "Cylinder", [0.028, 0.12, 0.028], DARK, [0, 0.01, 0.27], ALONG_Z),
        mesh("Magazine", "Box", [0.035, 0.2, 0.045], DARK, [0, -0.13, 0.1]),
        mesh("Grip", "Box", [0.035, 0.1, 0.045], DARK, [0, -0.08, -0.03], [15, 0, 0]),
        mesh("Stock", "Box", [0.02, 0.06, 0.18], STEEL, [0, -0.01, -0.18]),
        muzzle(0.34),
        node("Sights", [0, 0, 0], children=[dot]),
    ]
    weapon = {
        "type": "Weapon", "fieldOfView": 65, "fireRate": 900, "supportsAuto": True, "magazine": 25,
        "_fireMode": "Auto", "reloadClip": "PistolReload", "cameraReloadAnimation": "CameraReload",
        "grenadeClip": "GrenadeThrow", "cameraGrenadeAnimation": "CameraGrenade",
        "fireClip": "RifleKick", "recoilData": "RifleRecoil", "recoilPatternSettings": "SMGPattern",
        "cameraShake": "RifleShake", "bulletSettings": "FPSGameData",
        "FireParticle": "Muzzle/Flash", "FireSource": ".", "FireAuClip": "ShotSound",
        "ReloadAuClip": "ReloadSound", "EmptyAuClip": "EmptySound",
        "equipMotion": "RaiseWeapon", "unEquipMotion": "LowerWeapon",
        "scopeGroups": [{"attachments": ["Sights/RedDot"]}],
    }
    return {"name": "WeaponSMG", "tag": "Weapon", "components": [
        weapon, {"type": "ItemPoseEntity", "poseProfile": "PistolPose"},
        {"type": "AudioSource", "volume": 0.8}], "children": model}


def knife():
    model = [
        mesh("Handle", "Box", [0.03, 0.035, 0.12], DARK, [0, 0, -0.02]),
        mesh("Guard", "Box", [0.07, 0.015, 0.015], STEEL, [0, 0, 0.045]),
        mesh("Blade", "Box", [0.008, 0.035, 0.2], STEEL, [0, 0.004, 0.15]),
        mesh("Edge", "Box", [0.004, 0.012, 0.16], [0.8, 0.82, 0.85, 1], [0, -0.018, 0.14]),
    ]
    return {"name": "WeaponKnife", "tag": "Weapon", "components": [
        {"type": "MeleeWeapon", "meleeAttackAnimation": "KnifeSwing", "meleeAttackDelay": 0.6,
         "equipMotion": "RaiseWeapon", "unEquipMotion": "LowerWeapon"},
        {"type": "ItemPoseEntity", "poseProfile": "KnifePose"}], "children": model}


def grenade():
    return {"name": "Grenade", "components": [
        {"type": "Grenade", "fuse": 1.6, "radius": 4.5, "damage": 100, "gravity": 18, "bounce": 0.35,
         "burstPool": "GrenadeBurstPool"}],
        "children": [mesh("Body", "Sphere", [0.11, 0.13, 0.11], OLIVE, [0, 0, 0]),
                     mesh("Lever", "Box", [0.02, 0.06, 0.02], STEEL, [0.04, 0.05, 0])]}


def grenade_burst():
    return {"name": "FxGrenadeBurst", "components": [
        {"type": "AutoDestructSource", "OnlyDeactivate": True},
        {"type": "ParticleEffect", "burstCount": 60, "lifetime": 0.7, "speed": 7, "spreadAngle": 180,
         "startSize": 0.7, "endSize": 0.15, "startColor": [1, 0.8, 0.35, 1], "endColor": [0.35, 0.3, 0.28, 0],
         "gravity": 3, "playOnEnable": True, "lightRange": 9},
        {"type": "AudioSource", "clip": "BurstSound", "volume": 1, "playOnEnable": True}]}


def overlay(length, translation=None, rotation=None, blend_in=0.08, blend_out=0.15, rate=1):
    return {"type": "OverlayClipAsset", "blendIn": blend_in, "blendOut": blend_out, "rateScale": rate,
            "clip": {"length": length, "bone": "IK WeaponBone", "translation": translation or {},
                     "rotation": rotation or {}}}


def assets():
    out = {
        # The weapon dips, rolls and comes back: magazine out at 0.5 s, in at 1.1 s.
        "RifleReload": overlay(1.8, {"y": curve((0, 0), (0.35, -0.09), (1.4, -0.09), (1.8, 0)),
                                     "z": curve((0, 0), (0.35, -0.04), (1.4, -0.04), (1.8, 0))},
                               {"x": curve((0, 0), (0.35, 12), (1.4, 12), (1.8, 0)),
                                "z": curve((0, 0), (0.35, 28), (0.9, 32), (1.4, 24), (1.8, 0))}),
        "PistolReload": overlay(1.3, {"y": curve((0, 0), (0.25, -0.07), (1.0, -0.07), (1.3, 0))},
                                {"x": curve((0, 0), (0.25, 20), (1.0, 20), (1.3, 0)),
                                 "z": curve((0, 0), (0.25, -15), (1.0, -15), (1.3, 0))}),
        # The weapon drops out of view while the other hand throws, then comes back.
        "GrenadeThrow": overlay(1.2, {"y": curve((0, 0), (0.25, -0.35), (0.9, -0.35), (1.2, 0)),
                                      "x": curve((0, 0), (0.25, 0.12), (0.9, 0.12), (1.2, 0))},
                                {"x": curve((0, 0), (0.25, 35), (0.9, 35), (1.2, 0))}),
        "RifleKick": overlay(0.12, {"z": curve((0, 0), (0.03, -0.025), (0.12, 0))},
                             {"x": curve((0, 0), (0.03, -2.5), (0.12, 0))}, blend_in=0.0, blend_out=0.04),
        "PistolKick": overlay(0.16, {"z": curve((0, 0), (0.03, -0.03), (0.16, 0))},
                              {"x": curve((0, 0), (0.03, -9), (0.16, 0))}, blend_in=0.0, blend_out=0.05),
        "KnifeSwing": overlay(0.45, {"x": curve((0, 0), (0.12, 0.1), (0.25, -0.12), (0.45, 0)),
                                     "z": curve((0, 0), (0.12, -0.05), (0.25, 0.15), (0.45, 0))},
                              {"y": curve((0, 0), (0.12, -40), (0.25, 45), (0.45, 0)),
                               "z": curve((0, 0), (0.12, -20), (0.25, 30), (0.45, 0))}, blend_in=0.03),
        # The camera's own moves: a nod with the reload, a turn with the throw.
        "CameraReload": {"type": "CameraClipAsset", "scale": 1, "blendTime": {"blendInTime": 0.15, "rateScale": 1},
                         "translation": {"y": curve((0, 0), (0.4, -0.02), (1.2, -0.02), (1.6, 0))},
                         "rotation": {"x": curve((0, 0), (0.4, 3), (1.2, 3), (1.6, 0)),
                                      "z": curve((0, 0), (0.4, 2.5), (1.2, 2.5), (1.6, 0))}},
        "CameraGrenade": {"type": "CameraClipAsset", "scale": 1, "blendTime": {"blendInTime": 0.1, "rateScale": 1},
                          "rotation": {"x": curve((0, 0), (0.3, -5), (0.55, 4), (1.0, 0)),
                                       "y": curve((0, 0), (0.3, -4), (0.55, 3), (1.0, 0))}},
        "RifleShake": {"type": "CameraShakeAsset", "smoothSpeed": 30, "playRate": 1,
                       "pitch": [-1.2, -0.7, -1.2, -0.7], "yaw": [-0.6, -0.2, 0.2, 0.6], "roll": [-0.8, -0.3, 0.3, 0.8],
                       "shakeCurve": {"x": curve((0, 0), (0.03, 1), (0.16, 0)), "y": curve((0, 0), (0.03, 1), (0.16, 0)),
                                      "z": curve((0, 0), (0.04, 1), (0.2, 0))}},
        "PistolShake": {"type": "CameraShakeAsset", "smoothSpeed": 25, "playRate": 1,
                        "pitch": [-2, -1.2, -2, -1.2], "yaw": [-0.5, -0.2, 0.2, 0.5], "roll": [-1.2, -0.5, 0.5, 1.2],
                        "shakeCurve": {"x": curve((0, 0), (0.03, 1), (0.2, 0)), "y": curve((0, 0), (0.03, 1), (0.2, 0)),
                                       "z": curve((0, 0), (0.04, 1), (0.22, 0))}},
        "RifleRecoil": {"type": "RecoilProfileAsset", "pitchKick": [1.5, 2.5], "yawKick": [-1, 1], "rollKick": [-2, 2],
                        "kickBack": [0.025, 0.04], "snappiness": 30, "recovery": 12, "sustainedRecovery": 4,
                        "aimMultiplier": 0.45},
        "PistolRecoil": {"type": "RecoilProfileAsset", "pitchKick": [5, 7], "yawKick": [-1.5, 1.5], "rollKick": [-3, 3],
                         "kickBack": [0.03, 0.05], "snappiness": 35, "recovery": 14, "sustainedRecovery": 6,
                         "aimMultiplier": 0.6},
        # The view climbs through a magazine and drifts right, then left.
        "RiflePattern": {"type": "RecoilPatternAsset", "smoothness": 25,
                         "vertical": curve((0, 0.35), (5, 0.45), (12, 0.3), (30, 0.25)),
                         "horizontal": curve((0, 0.0), (6, 0.12), (14, -0.15), (30, 0.1))},
        # A light gun's quick string: a small, steady climb.
        "SMGPattern": {"type": "RecoilPatternAsset", "smoothness": 30,
                       "vertical": curve((0, 0.12), (25, 0.12)), "horizontal": curve((0, 0.03), (12, -0.03), (25, 0.03))},
        "PistolPattern": {"type": "RecoilPatternAsset", "smoothness": 18,
                          "vertical": curve((0, 0.9), (12, 0.9)), "horizontal": curve((0, 0.05), (12, -0.05))},
        "RiflePose": {"type": "ItemPoseProfile", "hipOffset": [0.2, -0.2, 0.38], "aimDistance": 0.26},
        "PistolPose": {"type": "ItemPoseProfile", "hipOffset": [0.16, -0.17, 0.36], "aimDistance": 0.32},
        "KnifePose": {"type": "ItemPoseProfile", "hipOffset": [0.2, -0.22, 0.38], "hipRotation": [-20, -10, -15]},
        "RaiseWeapon": {"type": "BoneMotionAsset", "bone": "IK WeaponBone", "blendIn": 0, "blendOut": 0.1,
                        "translation": {"y": curve((0, -0.25), (0.3, 0))}, "rotation": {"x": curve((0, 30), (0.3, 0))}},
        "LowerWeapon": {"type": "BoneMotionAsset", "bone": "IK WeaponBone", "blendIn": 0.05, "blendOut": 0.05,
                        "translation": {"y": curve((0, 0), (0.2, -0.25))}, "rotation": {"x": curve((0, 0), (0.2, 30))}},
    }
    # Attachments shift the hold a little: a heavier barrel sits lower, a grip pulls the
    # weapon in towards the body.
    holds = {"SuppressorHold": ("barrel", [0, -0.008, 0], [0.6, 0, 0]),
             "CompensatorHold": ("barrel", [0, -0.004, 0], [0.3, 0, 0]),
             "VerticalGripHold": ("grip", [-0.015, 0.01, -0.02], [0, 0, -4]),
             "AngledGripHold": ("grip", [-0.01, 0.005, -0.01], [0, 0, -2])}
    for name, (channel, offset, rotation) in holds.items():
        out[name] = {"type": "BoneOffsetLayerSettings", "channel": channel, "bone": "IK WeaponBone",
                     "offset": offset, "rotation": rotation}
    return out


def main():
    content = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parents[2] / "content"
    for template in (rifle(), pistol(), smg(), knife(), grenade(), grenade_burst()):
        (content / "templates" / f"{template['name']}.json").write_text(json.dumps(template, indent=1, ensure_ascii=False) + "\n")
    for name, asset in assets().items():
        (content / "assets" / f"{name}.json").write_text(json.dumps(asset, indent=1) + "\n")
    print("weapons content written to", content)


if __name__ == "__main__":
    main()
