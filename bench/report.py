"""The rounds of a side-by-side bench as text: for each row every player's median, spread and rounds, the
Kvelora / peer ratio of every round, whether the row's goal holds, and a table for the README.

Single-threaded; print_report runs once, after the rounds.
"""
import os

import measure

SUBJECT = "Kvelora"


class Row:
    """One measure: its key for --rows, its title, the players it runs, run(player, warm_up) -> value, and a
    goal (measure.Goal) or None."""

    def __init__(self, key, title, players, run, goal=None):
        self.key, self.title, self.players, self.run, self.goal = key, title, players, run, goal


def number(value, digits=1):
    return "-" if value is None else f"{value:.{digits}f}"


def spread_text(s, digits=1):
    if s.median is None:
        return "-"
    text = f"{number(s.median, digits)} [{number(s.low, digits)}-{number(s.high, digits)}]"
    return text + (f" ({s.failed} failed)" if s.failed else "")


def verdict(goal, results):
    holds, met, count = goal.check(results)
    middle = measure.median(goal.values(results))
    return (f"goal {goal.describe()}: {'holds' if holds else 'fails'} (median {number(middle, 2)}; "
            f"{met} of {count} rounds meet it, {measure.rounds_needed(count)} needed)")


def digits_for(row):
    return 2 if row.title.startswith("CPU") else 1


def print_details(row, results, bench):
    digits = digits_for(row)
    print(f"\n{row.title}")
    for player in row.players:
        s = measure.spread(results[player])
        rounds = " ".join(number(v, digits) for v in results[player])
        print(f"  {player:10} median {number(s.median, digits):>7}  min-max {number(s.low, digits)}-"
              f"{number(s.high, digits)}  IQR {number(s.q1, digits)}-{number(s.q3, digits)}  rounds: {rounds}")
        split = bench.split.get((row.key, player))
        if split:
            print(f"  {'':10} of which the tree {number(measure.median(c.tree for c in split), 2)}, the display "
                  f"{number(measure.median(c.display for c in split), 2)} (medians)")
    mine = results.get(SUBJECT)
    for peer in row.players:
        if peer == SUBJECT or mine is None:
            continue
        ratios = measure.per_round_ratios(mine, results[peer])
        s = measure.spread(ratios)
        if s.median is None:
            print(f"  {SUBJECT}/{peer:10} no ratio: the peer measured 0 or failed")
            continue
        print(f"  {SUBJECT}/{peer:10} median {number(s.median, 2)}  min-max {number(s.low, 2)}-{number(s.high, 2)}"
              f"  per round: {' '.join(number(r, 2) for r in ratios)}")
    if row.goal:
        print(f"  {verdict(row.goal, results)}")


def print_table(rows, results, bench, peers):
    print(f"\n| Measure | {SUBJECT} | " + " | ".join(peers) + " | Goal |")
    print("|---" * (len(peers) + 3) + "|")
    lines = [(row.title, results[row.key], row.goal, digits_for(row)) for row in rows]
    idle = results.get("idle")
    if idle is not None:
        pss = {p: v for p, v in bench.pss.items() if v}
        lines.insert([r.key for r in rows].index("idle") + 1, ("whole tree PSS idle, MB", pss, None, 0))
    for title, values, goal, digits in lines:
        mine = measure.spread(values[SUBJECT]) if SUBJECT in values else None
        cells = [f"**{spread_text(mine, digits)}**" if mine else ""]
        for peer in peers:
            if peer not in values:
                cells.append("")
                continue
            text = spread_text(measure.spread(values[peer]), digits)
            if SUBJECT in values:
                ratio = measure.median(measure.per_round_ratios(values[SUBJECT], values[peer]))
                text += f" ({number(ratio, 2)})" if ratio is not None else ""
            cells.append(text)
        cells.append("" if goal is None else f"{goal.describe()}: {'holds' if goal.check(values)[0] else 'fails'}")
        print(f"| {title} | " + " | ".join(cells) + " |")


def print_report(args, rows, results, bench, seconds):
    load = os.getloadavg()
    print(f"\nKvelora beside its peers: {args.rounds} round(s) ({args.order}d order) after {args.warm_ups} warm-up "
          f"run(s) per player; CPU over {args.window:g} s windows after {args.settle:g} s; "
          f"{measure.tick_note(args.window)}.")
    print(f"Sound path delay taken off first sounds: {bench.sound.path_ms:.1f} ms. Load average at the end "
          f"{load[0]:.1f}; the run took {seconds / 60:.1f} min.")
    for player, evictions in bench.evictions.items():
        if evictions:
            print(f"Cold starts of {player}: its mapped files, {measure.median(e[0] for e in evictions):.0f} MB in "
                  f"the cache, dropped to {measure.median(e[1] for e in evictions):.0f} MB (pages mapped by "
                  f"running programs stay), medians over {len(evictions)} runs.")
    for row in rows:
        if row.key in results:
            print_details(row, results[row.key], bench)
    peers = []
    for row in rows:
        peers += [p for p in row.players if p != SUBJECT and p not in peers]
    print("\nMedian [min-max] of the rounds; (ratio) = median of the per-round ratios Kvelora / peer; a goal holds "
          "when the median meets it and at least four rounds of five do.")
    print_table([r for r in rows if r.key in results], results, bench, peers)
