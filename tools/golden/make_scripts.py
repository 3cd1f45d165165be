#!/usr/bin/env python3
# Writes the golden scripts in tests/golden/scripts: whole games and menu walks that
# cover every option, glasses mode and input device, with shots at many frames.
# The scripts are committed; rerun this only to change them, then check.sh --update.
import os
import pathlib
out = str(pathlib.Path(__file__).resolve().parents[2] / "tests/golden/scripts")
os.makedirs(out, exist_ok=True)
ROW = lambda r: 240 + 35 * r
def click_row(lines, f, r, x=320):
    lines += [f"at {f}", f"mouse move {x} {ROW(r)}", f"at {f+1}", "mouse click 1"]
    return f + 3

# 1: the whole flat intro, then Exit Game from the title
L = ["# The logo intro played out flat, the title menu, Exit Game.", "trace trace.txt"]
for f in (1, 60, 150, 226, 280, 310):
    L += [f"at {f}", f"shot intro_{f}.png"]
L += ["at 340", "state title.json", "shot title.png", "mouse move 320 415", "at 342", "shot exit_lit.png", "mouse click 1", "at 400", "end"]
open(f"{out}/intro_flat.txt", "w").write("\n".join(L) + "\n")

# 2: the intro drawn for M\G glasses (mode saved from an earlier run), Escape twice
L = ["# The intro in stereo: the glasses mode comes from the saved file.",
     "#golden-file anaglyph3d.dat 01000000", "#golden-file hiscore.dat 07000000", "trace trace.txt"]
for f in (1, 90, 200, 252, 300):
    L += [f"at {f}", f"shot intro_{f}.png"]
L += ["at 320", "key tap 27", "at 322", "shot title.png", "state title.json", "key tap 27", "at 400", "end"]
open(f"{out}/intro_stereo.txt", "w").write("\n".join(L) + "\n")

# 3: every option in the title and pause menus
L = ["# Every option of the title menu and the pause menu, each shown.", "trace trace.txt", "at 0", "key tap 27"]
f = 2
for i in range(5):  # glasses modes 1..4, then back to off
    f = click_row(L, f, 1); L += [f"at {f}", f"shot glasses_{i+1}.png"]; f += 1
for i in range(2):
    f = click_row(L, f, 2); L += [f"at {f}", f"shot scanlines_{i+1}.png"]; f += 1
for r in (3, 4):
    for i in range(11):
        f = click_row(L, f, r, x=300 + 7 * i)
        L += [f"at {f}", f"state vol{r}_{i}.json"]; f += 1
    L += [f"at {f}", f"shot vol{r}.png"]; f += 1
f = click_row(L, f, 1); f = click_row(L, f, 1)  # R\G for the game
f = click_row(L, f, 0)                          # start
for k in range(8):
    L += [f"at {f + 40 * k}", f"mouse move {120 + 55 * k} 400", f"at {f + 40 * k + 2}", "mouse click 1"]
f += 330
L += [f"at {f}", "shot play.png", "state play.json", "key tap 27", f"at {f+2}", "shot paused.png"]
f += 3
for r, n in ((1, 2), (2, 1), (3, 3), (4, 4)):
    for i in range(n):
        f = click_row(L, f, r); L += [f"at {f}", f"shot pause_{r}_{i}.png"]; f += 1
f = click_row(L, f, 0)  # resume
L += [f"at {f + 30}", "shot resumed.png", "key tap 32", f"at {f+32}", "shot paused_space.png", "key tap 27",
      f"at {f+34}", "shot title_again.png", "state title_again.json"]
f += 36
f = click_row(L, f, 5)
L += [f"at {f + 200}", "end"]
open(f"{out}/options.txt", "w").write("\n".join(L) + "\n")

def whole_game(L, start, throw_every, xs, pause_at=None, end=None):
    f = start
    k = 0
    while f < end:
        if pause_at and f <= pause_at < f + throw_every:
            L += [f"at {pause_at}", "key tap 32", f"at {pause_at+2}", "shot paused.png", "state paused.json",
                  f"at {pause_at+20}", "mouse move 320 240", f"at {pause_at+22}", "mouse click 1"]
            f = pause_at + 30
            continue
        x = xs[k % len(xs)]; k += 1
        L += [f"at {f}", f"mouse move {x} 420", f"at {f+3}", "mouse click 1"]
        if (f - start) // 300 != (f + throw_every - start) // 300:
            L += [f"at {f+4}", f"shot play_{f+4}.png"]
        if (f - start) // 900 != (f + throw_every - start) // 900:
            L += [f"at {f+5}", f"state play_{f+5}.json"]
        f += throw_every
    return f

# 4: a whole game for red/cyan glasses with scanlines, stabbing by mouse, paused once
L = ["# A whole game in R\\C with scanlines: throws by mouse, a pause, the game over, the best score saved.",
     "trace trace.txt", "at 0", "key tap 27"]
f = 2
for _ in range(3): f = click_row(L, f, 1)
f = click_row(L, f, 2)
L += [f"at {f}", "shot title_rc.png"]; f += 1
f = click_row(L, f, 0)
g = f
f = whole_game(L, f + 10, 37, [320, 180, 450, 260, 390, 120, 520, 300], pause_at=f + 1500, end=f + 3560)
f = max(f, g + 3700)
L += [f"at {f}", "shot game_over.png", "state game_over.json", f"at {f+200}", "shot game_over_prompt.png",
      "mouse click 1", f"at {f+203}", "shot title_after.png", "state title_after.json", "key tap 27", f"at {f+300}", "end"]
open(f"{out}/game_rc_scanlines.txt", "w").write("\n".join(L) + "\n")

# 5: keyboard and joystick, no vsync, a suspension, a slow frame, closed by the window
L = ["# Keys and a joystick on a display without vsync: arrows and Control, stick and buttons, a suspension",
     "# and a slow frame, the window closed at the end.", "#golden-file anaglyph3d.dat 02000000",
     "display novsync", "joystick", "trace trace.txt", "at 0", "joy tap 0", "at 2", "shot title.png", "joy tap 0", "at 4"]
f = 10
import itertools
for k in range(60):
    if k % 3 == 0:
        L += [f"at {f}", "key down 37", f"at {f+9}", "key up 37", "key tap 162"]
    elif k % 3 == 1:
        L += [f"at {f}", "joy axis x 0.8", f"at {f+7}", "joy axis x 0", "joy tap 0"]
    else:
        L += [f"at {f}", "key down 39", f"at {f+12}", "key up 39", "key tap 163"]
    if k == 20: L += [f"at {f+20}", "joy tap 2", f"at {f+22}", "shot paused.png", "joy tap 2", f"at {f+24}", "shot resumed.png"]
    if k == 30: L += [f"at {f+20}", "suspend 700", f"at {f+22}", "state after_suspend.json"]
    if k == 40: L += [f"at {f+20}", "lag 45", f"at {f+22}", "joy hold 1 250", f"at {f+23}", "state lag.json"]
    if k % 10 == 5: L += [f"at {f+25}", f"shot play_{k}.png"]
    f += 30 if k % 2 else 45
L += [f"at {f}", "joy axis y -1", "joy axis x -1", f"at {f+5}", "state stick.json", "joy axis y 0", "joy axis x 0"]
L += [f"at 3900", "shot game_over.png", "state game_over.json", "at 3905", "close", "at 4100", "end"]
open(f"{out}/game_keys_joy.txt", "w").write("\n".join(L) + "\n")

# 6: a whole game with a best score to beat, throws at the turkeys' usual spots
L = ["# A whole flat game against a saved best score, thrown at a steady rhythm, quit from the title.",
     "#golden-file hiscore.dat 05000000", "trace trace.txt", "at 0", "key tap 27", "at 2", "mouse click 1"]
f = whole_game(L, 500, 29, [315, 315, 200, 430, 315, 150, 480], end=3580)
f = 3700
L += [f"at {f}", "state game_over.json", f"at {f+190}", "key tap 162", f"at {f+193}", "state title.json", "shot title.png",
      "key tap 27", f"at {f+300}", "end"]
open(f"{out}/game_flat_best.txt", "w").write("\n".join(L) + "\n")
