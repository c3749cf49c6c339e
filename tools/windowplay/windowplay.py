#!/usr/bin/env python3
"""Plays one pause, resume, crash, continue and end cycle of the game in its real window with the mouse, and takes a
screenshot at every step.

    xvfb-run -a -s "-screen 0 1200x2560x24" tools/windowplay/windowplay.py 1080x2400 OUTDIR

Needs xdotool and ImageMagick (apt-get install xdotool imagemagick). The game is started with scripts/play (set up and
built when needed) on a fresh data folder in OUTDIR; the player never steers, so the run crashes into traffic, takes
the continue offer by video, crashes again and ends. Clicks go where the canvas lays its controls out for the window's
size; waits watch the screen for the blue offer and end buttons."""

import os
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def sh(*args):
    return subprocess.run(args, capture_output=True, text=True).stdout


def log(text):
    print(f'{time.strftime("%H:%M:%S")} {text}', flush=True)


def main():
    size, out = sys.argv[1], os.path.abspath(sys.argv[2])
    os.makedirs(out, exist_ok=True)
    data = os.path.join(out, 'data')
    subprocess.run(['rm', '-rf', data])
    game = subprocess.Popen([os.path.join(ROOT, 'scripts/play'), '--size', size, '--seed', '1', '--now',
                             '2026-12-23 12:00:00', '--data-dir', data, '--log', os.path.join(out, 'game.log')],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        play(out)
    finally:
        game.terminate()
        game.wait()


def play(out):
    wid = None
    for _ in range(600):  # the first run builds the game
        ids = sh('xdotool', 'search', '--name', '^Quobble$').split()
        if ids:
            wid = ids[0]
            break
        time.sleep(0.5)
    if not wid:
        sys.exit('no game window')
    time.sleep(1.5)
    geo = dict(line.split('=') for line in sh('xdotool', 'getwindowgeometry', '--shell', wid).split())
    x0, y0, w, h = (int(geo[k]) for k in ('X', 'Y', 'WIDTH', 'HEIGHT'))
    log(f'window {w}x{h} at {x0},{y0}')

    # The canvas: 1080 x 1920 reference units scaled to fit, anchored pieces following the edges into the rest.
    k = min(w / 1080, h / 1920)
    grow = (w / k - 1080, h / k - 1920)

    def point(x, y, ax=0.5, ay=0.5):
        return (int(x0 + w / 2 + (x + (ax - 0.5) * grow[0]) * k), int(y0 + h / 2 - (y + (ay - 0.5) * grow[1]) * k))

    def click(name, *where):
        px, py = point(*where)
        log(f'click {name} at {px},{py}')
        subprocess.run(['xdotool', 'mousemove', str(px), str(py)])
        time.sleep(0.15)
        subprocess.run(['xdotool', 'mousedown', '1'])
        time.sleep(0.08)
        subprocess.run(['xdotool', 'mouseup', '1'])

    def shot(name):
        subprocess.run(['import', '-window', 'root', os.path.join(out, name + '.png')])
        log(f'shot {name}.png')

    def colour(px, py):
        grab = os.path.join(out, 'grab.png')
        subprocess.run(['import', '-window', 'root', grab])
        text = sh('convert', grab, '-crop', f'1x1+{px}+{py}', 'txt:-').split('\n')[1]
        return tuple(int(v) for v in text[text.index('(') + 1:text.index(')')].split(',')[:3])

    def blue(c):  # the Continue and Menu buttons
        return c[2] > 200 and c[0] < 110 and 140 < c[1] < 200

    def wait_for(what, *where, timeout=40):
        px, py = point(*where)
        start = time.time()
        while time.time() - start < timeout:
            if blue(colour(px, py)):
                log(f'{what} after {time.time() - start:.1f} s')
                return
            time.sleep(0.3)
        sys.exit(f'{what}: not seen in {timeout} s')

    shot('01-menu')
    click('Play', 0, -640, 0.5, 0)
    time.sleep(2.5)
    shot('02-running')
    click('Pause', 420, 860, 1, 1)
    time.sleep(1)
    shot('03-paused')
    click('Resume', 0, -150)
    time.sleep(0.6)
    shot('04-resumed')          # the same lane as before the pause
    wait_for('the continue offer', 250, -265)
    time.sleep(1)
    shot('05-offer')
    click('Continue', 0, -265)
    time.sleep(1.5)
    shot('06-video')            # the countdown stopped while the local network's video plays 3 s
    time.sleep(5.5)
    shot('07-continued')        # the scene reloaded and the run goes on with its score
    wait_for('the end screen', 250, -475)
    time.sleep(1)
    shot('08-end')
    click('Menu', 0, -475)
    time.sleep(2)
    shot('09-menu')
    os.remove(os.path.join(out, 'grab.png'))


if __name__ == '__main__':
    main()
