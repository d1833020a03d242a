#!/usr/bin/python3
"""Balance figures from bot matches: win rate and match length per level and difficulty.

Plays one match from the boot screen for every level, difficulty and seed (the enemy kind
drawn by the bot from the seed), headless with the built game, and writes
docs/BALANCE.md (the table) and docs/balance.png (the plot).

    /usr/bin/python3 tools/balance/balance.py [--seeds 20] [--jobs 8] [--game build/release/app/fpsgame]

Needs python3-matplotlib (Debian's package; a developer tool, not part of the game).
"""

import argparse
import concurrent.futures
import json
import os
import subprocess
import tempfile

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

LEVELS = ["BackHouse", "MiGong", "Game"]
DIFFICULTIES = ["easy", "normal", "hard"]
KINDS = ["zombie", "runner", "giant"]
# Game time a run may take (the boot screen and the menu included); a match still going
# then is "unfinished".
LIMIT_SECONDS = 1200
NOTES_MARKER = "<!-- notes: kept when the figures are made again -->"


def play(game, content, level, difficulty, seed, scratch):
    name = f"{level}-{difficulty}-{seed}"
    report = os.path.join(scratch, name + ".json")
    subprocess.run(
        [game, "--headless", "--content", content, "--autoplay", "--level", level,
         "--difficulty", difficulty, "--seed", str(seed), "--auto-reward", "0.5",
         "--seconds", str(LIMIT_SECONDS),
         "--host-log", os.path.join(scratch, name + ".host"),
         "--report", report, "--data-dir", os.path.join(scratch, name + "-data")],
        check=True, stdout=subprocess.DEVNULL)
    with open(report, encoding="utf-8") as f:
        lines = [json.loads(line) for line in f if line.strip()]
    return level, difficulty, seed, lines[0] if lines else None


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--seeds", type=int, default=20)
    parser.add_argument("--jobs", type=int, default=8)
    parser.add_argument("--game", default=os.path.join(root, "build/release/app/fpsgame"))
    args = parser.parse_args()
    content = os.path.join(root, "content")

    results = {}
    with tempfile.TemporaryDirectory() as scratch, \
            concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        runs = [pool.submit(play, args.game, content, level, difficulty, seed, scratch)
                for level in LEVELS for difficulty in DIFFICULTIES
                for seed in range(1, args.seeds + 1)]
        for run in concurrent.futures.as_completed(runs):
            level, difficulty, seed, report = run.result()
            results.setdefault((level, difficulty), []).append(report)

    rows = []
    for level in LEVELS:
        for difficulty in DIFFICULTIES:
            reports = [r for r in results[(level, difficulty)] if r]
            won = [r for r in reports if r["result"] == "won"]
            unfinished = [r for r in reports if r["result"] == "unfinished"]
            minutes = sorted(r["matchSeconds"] / 60 for r in reports)
            won_minutes = sorted(r["matchSeconds"] / 60 for r in won)
            felled = sum(r["enemiesFelled"] for r in reports) / max(len(reports), 1)
            accuracy = sum(r["hits"] for r in reports) / max(sum(r["shots"] for r in reports), 1)
            rows.append({
                "level": level, "difficulty": difficulty, "matches": len(reports),
                "won": len(won), "rate": len(won) / max(len(reports), 1),
                "unfinished": len(unfinished),
                "median": minutes[len(minutes) // 2] if minutes else 0,
                "wonMedian": won_minutes[len(won_minutes) // 2] if won_minutes else None,
                "minutes": minutes, "felled": felled, "accuracy": accuracy,
                "kinds": sorted({KINDS[r["kind"]] for r in reports}),
            })

    write_plot(rows, os.path.join(root, "docs/balance.png"))
    write_page(rows, args.seeds, os.path.join(root, "docs/BALANCE.md"))


def write_plot(rows, path):
    fig, (rate_ax, length_ax) = plt.subplots(1, 2, figsize=(11, 4.2))
    width = 0.26
    colours = {"easy": "#4c9f70", "normal": "#e0a030", "hard": "#c8453c"}
    for i, difficulty in enumerate(DIFFICULTIES):
        mine = [r for r in rows if r["difficulty"] == difficulty]
        xs = [LEVELS.index(r["level"]) + (i - 1) * width for r in mine]
        rate_ax.bar(xs, [100 * r["rate"] for r in mine], width, label=difficulty,
                    color=colours[difficulty])
        length_ax.boxplot([r["minutes"] for r in mine], positions=xs, widths=width * 0.9,
                          patch_artist=True, boxprops={"facecolor": colours[difficulty]},
                          medianprops={"color": "black"}, manage_ticks=False)
    for ax in (rate_ax, length_ax):
        ax.set_xticks(range(len(LEVELS)))
        ax.set_xticklabels(LEVELS)
        ax.grid(axis="y", alpha=0.3)
    rate_ax.set_ylim(0, 105)
    rate_ax.set_ylabel("matches won (%)")
    rate_ax.set_title("Win rate of the bot")
    rate_ax.legend(title="difficulty")
    length_ax.set_ylabel("match length (minutes)")
    length_ax.set_title("Match length, won and lost")
    fig.tight_layout()
    fig.savefig(path, dpi=100)


def write_page(rows, seeds, path):
    lines = [
        "# Balance figures from bot matches",
        "",
        f"One match of the bot (`--autoplay`) from the boot screen for each level, difficulty",
        f"and seed 1 to {seeds}; the enemy kind is the bot's draw from the seed. Regenerate",
        "with `/usr/bin/python3 tools/balance/balance.py` after a release build (it needs",
        "python3-matplotlib); the figures are the game's own, the same on every run of one",
        "build.",
        "",
        f"A run may take {LIMIT_SECONDS // 60} minutes of game time; a match still going then counts as",
        "unfinished (not won). Lengths count every match, unfinished ones at the time they",
        "were cut.",
        "",
        "| level | difficulty | matches | won | unfinished | win rate | median length (min) | median won (min) | enemies felled (mean) | hits per shot |",
        "|---|---|---|---|---|---|---|---|---|---|",
    ]
    for r in rows:
        won_median = f"{r['wonMedian']:.1f}" if r["wonMedian"] is not None else "–"
        lines.append(
            f"| {r['level']} | {r['difficulty']} | {r['matches']} | {r['won']} | {r['unfinished']} | "
            f"{100 * r['rate']:.0f} % | {r['median']:.1f} | {won_median} | "
            f"{r['felled']:.1f} | {r['accuracy']:.2f} |")
    lines += ["", "![Win rate and match length per level and difficulty](balance.png)", ""]
    # What people wrote about the figures, below the marker, stays.
    notes = NOTES_MARKER + "\n"
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            old = f.read()
        if NOTES_MARKER in old:
            notes = old[old.index(NOTES_MARKER):]
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n" + notes)


if __name__ == "__main__":
    main()
