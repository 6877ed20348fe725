"""The desktop benchmark's one Markdown table: a row per measure and mode (quiet, both cores
busy), a column per program, the player's ratio to mpg123 and its goal met (✓) or missed (✗)."""

import statistics

# key, label, format, goal. A goal is ("ratio", {mode: limit}) against mpg123, ("at most", limit),
# ("zero",) or ("lowest",) of the row.
ROWS = [
    ("first_sound_ms", "start → first sound, ms", "{:.0f}",
     ("ratio", {"quiet": 1.5, "loaded": 2.5})),
    ("window_ms", "start → window shown, ms", "{:.0f}", None),
    ("answer_ms", "window shown → first answer, ms", "{:.1f}", None),
    ("big_window_ms", "start → window shown, 1,000,000-entry default playlist, ms", "{:.0f}",
     None),
    ("big_answer_ms", "window shown → first answer, 1,000,000-entry default playlist, ms",
     "{:.1f}", ("at most", 100)),
    ("rss_mb", "peak RSS after {rss:g} s of play, MB", "{:.1f}", ("at most", 36)),
    ("libraries", "shared libraries mapped", "{:.0f}", None),
    ("cpu_per_min", "CPU s per audio minute (start included)", "{:.3f}", ("lowest",)),
    ("server_cpu_per_min", "sound server's CPU s per minute while it played (from {rss:g} s on)",
     "{:.3f}", None),
    ("total_cpu_per_min", "CPU s per audio minute, program + sound server", "{:.3f}",
     ("lowest",)),
    ("gap_ms", "silence between two files (same format), ms", "{:.1f}", ("zero",)),
    ("idle_wakeups", "wakeups/s idle", "{:.1f}", ("lowest",)),
    ("server_idle_wakeups", "sound server's wakeups/s meanwhile", "{:.1f}", None),
    ("paused_wakeups", "wakeups/s paused", "{:.1f}", ("lowest",)),
    ("server_paused_wakeups", "sound server's wakeups/s meanwhile", "{:.1f}", None),
]
MODES = {"quiet": "quiet", "loaded": "both cores busy"}
PLAYER = "player"


def _median(values, name, key):
    got = [v for v in values.get(name, {}).get(key, []) if v is not None]
    return (statistics.median(got), min(got), max(got)) if got else None


def _cell(stats, fmt):
    if stats is None:
        return "—"
    median, low, high = stats
    text = fmt.format(median)
    if fmt.format(low) != fmt.format(high):
        text += f" ({fmt.format(low)}–{fmt.format(high)})"
    return text


def _goal(goal, mode, medians, fmt):
    """The goal's text and whether the player meets it, or None when it cannot be told."""
    mine = medians.get(PLAYER)
    if goal is None or mine is None:
        return ""
    kind = goal[0]
    if kind == "ratio":
        limit = goal[1][mode]
        if not medians.get("mpg123"):
            return f"≤ {limit} × mpg123"
        return f"≤ {limit} × mpg123 " + ("✓" if mine / medians["mpg123"] <= limit else "✗")
    if kind == "at most":
        return f"≤ {goal[1]} " + ("✓" if mine <= goal[1] else "✗")
    if kind == "zero":
        return "0 " + ("✓" if fmt.format(mine) == fmt.format(0) else "✗")
    others = [v for name, v in medians.items() if name != PLAYER]
    if not others:
        return "lowest"
    # Equal as shown counts as the lowest: the table cannot tell them apart.
    best = fmt.format(mine) == fmt.format(min(others)) or mine <= min(others)
    return "lowest " + ("✓" if best else "✗")


def table(names, results, rounds, cpu_rounds, rss_after):
    """names: programs in column order; results: mode -> program -> key -> values."""
    ratios = [n for n in names if n in (PLAYER, "baseline")]
    header = ["measure", "mode", *names, *[f"{n} ÷ mpg123" for n in ratios], "goal (player)"]
    lines = ["| " + " | ".join(header) + " |", "|---|---|" + "---:|" * (len(header) - 3) + "---|"]
    for key, label, fmt, goal in ROWS:
        for mode, mode_label in MODES.items():
            values = results.get(mode)
            if values is None:
                continue
            stats = {n: _median(values, n, key) for n in names}
            if all(s is None for s in stats.values()):
                continue
            medians = {n: s[0] for n, s in stats.items() if s is not None}
            cells = [_cell(stats[n], fmt) for n in names]
            for n in ratios:
                if n in medians and medians.get("mpg123"):
                    cells.append(f"{medians[n] / medians['mpg123']:.2f}")
                else:
                    cells.append("")
            cells.append(_goal(goal, mode, medians, fmt))
            lines.append(f"| {label.format(rss=rss_after)} | {mode_label} | " +
                         " | ".join(cells) + " |")
    lines.append("")
    lines.append(f"Medians over {rounds} interleaved rounds ({cpu_rounds} for CPU), lowest–highest "
                 "in brackets when they differ. A dash: not measured for that program (no such "
                 "mode, or it failed).")
    return "\n".join(lines) + "\n"
