#!/usr/bin/env python3
"""Plays the game in its real window with the mouse and takes a screenshot at every step.

    xvfb-run -a -s "-screen 0 1200x2560x24" tools/windowplay/windowplay.py 1080x2400 OUTDIR [run|gifts|layers]

Needs xdotool and ImageMagick (apt-get install xdotool imagemagick). The game is started with scripts/play (set up and
built when needed) on a fresh data folder in OUTDIR, so it first asks for a name (typed into the field and saved),
shows the tutorial (stepped through with its button) and then offers its daily gift, which is collected (doubled
for a video in "gifts"). Then "run" (the default) plays one pause, resume, crash, continue and end cycle: the player
never steers, so the run crashes into traffic, takes the continue offer by video, crashes again and ends. "gifts"
plays the menu's gifts: the timed gift collected, its early video closed halfway with "CloseAd" and then watched to
its end, and the three social links (the desktop's opener is replaced by one that writes the address to
OUTDIR/opened.txt). "layers" plays input that falls on what lies on top: a save with no name typed, an arrow of
the garage pressed at once after Play, the back key during the continue offer, and in the menu the back key, the
rating dialog's "Not now" and the back key again over the exit dialog. Clicks go where the canvas lays its controls out for the window's size, above the test banner;
waits watch the screen for the blue and green buttons."""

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
    mode = sys.argv[3] if len(sys.argv) > 3 else 'run'
    os.makedirs(out, exist_ok=True)
    data = os.path.join(out, 'data')
    subprocess.run(['rm', '-rf', data])
    # An opener that notes the address instead of starting a browser over the game.
    bin_dir = os.path.join(out, 'bin')
    os.makedirs(bin_dir, exist_ok=True)
    opener = os.path.join(bin_dir, 'xdg-open')
    with open(opener, 'w') as f:
        f.write(f'#!/bin/sh\nprintf "%s\\n" "$*" >> "{os.path.join(out, "opened.txt")}"\n')
    os.chmod(opener, 0o755)
    env = dict(os.environ, PATH=bin_dir + os.pathsep + os.environ.get('PATH', ''))
    game = subprocess.Popen([os.path.join(ROOT, 'scripts/play'), '--size', size, '--seed', '1', '--now',
                             '2026-12-23 12:00:00', '--data-dir', data, '--log', os.path.join(out, 'game.log')],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
    try:
        play(out, mode)
    finally:
        game.terminate()
        game.wait()


def play(out, mode):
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

    # The canvas: 1080 x 1920 reference units scaled to fit, anchored pieces following the edges of the safe area
    # into the rest. The test banner (150 units at the bottom) is not part of the safe area.
    k = min(w / 1080, h / 1920)
    banner = 150

    def point(x, y, ax=None, ay=None, screen=False):
        if ax is None:  # placed, not anchored: the reference placement
            return (int(x0 + w / 2 + x * k), int(y0 + h / 2 - y * k))
        cut = 0 if screen else banner
        grow = (w / k - 1080, h / k - 1920 - cut)
        return (int(x0 + w / 2 + (x + (ax - 0.5) * grow[0]) * k),
                int(y0 + h / 2 - (y + cut / 2 + (ay - 0.5) * grow[1]) * k))

    def click(name, *where):
        px, py = point(*where)
        log(f'click {name} at {px},{py}')
        subprocess.run(['xdotool', 'mousemove', str(px), str(py)])
        time.sleep(0.15)
        subprocess.run(['xdotool', 'mousedown', '1'])
        time.sleep(0.08)
        subprocess.run(['xdotool', 'mouseup', '1'])

    def back():
        log('back key')
        subprocess.run(['xdotool', 'key', 'Escape'])

    def shot(name):
        subprocess.run(['import', '-window', 'root', os.path.join(out, name + '.png')])
        log(f'shot {name}.png')

    def colour(px, py):
        grab = os.path.join(out, 'grab.png')
        subprocess.run(['import', '-window', 'root', grab])
        text = sh('convert', grab, '-crop', f'1x1+{px}+{py}', 'txt:-').split('\n')[1]
        return tuple(int(v) for v in text[text.index('(') + 1:text.index(')')].split(',')[:3])

    def blue(c):  # the Continue, Menu and early-gift buttons
        return c[2] > 200 and c[0] < 110 and 140 < c[1] < 200

    def green(c):  # the collect buttons
        return c[1] > 170 and c[0] < 110 and c[2] < 140

    def wait_for(what, *where, timeout=40, test=blue):
        px, py = point(*where)
        start = time.time()
        while time.time() - start < timeout:
            if test(colour(px, py)):
                log(f'{what} after {time.time() - start:.1f} s')
                return
            time.sleep(0.3)
        sys.exit(f'{what}: not seen in {timeout} s')

    # A fresh install: the name first, typed like a player would, then the tutorial's three pictures. The name
    # panel's window follows the centre of the area above the banner.
    wait_for('the name panel', -200, -300, 0.5, 0.5, test=green)  # the save button's face, beside its check mark
    shot('00-name')
    if mode == 'layers':  # nothing typed: the panel stays and says what is missing
        click('SaveUsername', 0, -300, 0.5, 0.5)
        time.sleep(1)
        shot('00-name-blank')
    click('Username', 0, -60, 0.5, 0.5)
    time.sleep(0.3)
    subprocess.run(['xdotool', 'type', '--delay', '80', 'Ann'])
    time.sleep(0.3)
    shot('00-name-typed')
    click('SaveUsername', 0, -300, 0.5, 0.5)
    for step in range(3):
        wait_for(f'the tutorial, picture {step + 1}', -200, -640, test=green)
        time.sleep(0.8)
        shot(f'00-tutorial-{step + 1}')
        click('Next', 0, -640)
        time.sleep(1.2)
    # Then the daily gift, and the menu after its reward is collected.
    wait_for('the daily gift', -250, -300, test=green)  # the button's face, beside its icon
    shot('00-daily-gift')
    if mode == 'gifts':  # doubled for a video
        click('DailyDouble', 0, -495)
        time.sleep(1)  # the video covers the panel's own green button
        wait_for('the doubled daily reward', -200, -350, timeout=10, test=green)
    else:
        click('DailyCollect', 0, -300)
        time.sleep(0.8)
    shot('00-daily-reward')
    click('CollectBoth', 0, -350)
    time.sleep(1.5)
    if mode == 'gifts':
        gifts(click, shot, wait_for, green)
        return
    if mode == 'layers':
        layers(click, shot, wait_for, back)
        return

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


def layers(click, shot, wait_for, back):
    shot('01-menu')
    click('Play', 0, -640, 0.5, 0)
    click('Previous', -420, -330)  # at once, while the menu fades out
    time.sleep(0.2)
    shot('02-arrow-in-transition')
    time.sleep(2.5)
    shot('03-running')          # the vehicle that was shown, not the one before it
    wait_for('the continue offer', 250, -265)
    time.sleep(1)
    back()
    time.sleep(1)
    shot('04-offer-after-back')  # no pause over the offer; its countdown runs on
    wait_for('the end screen', 250, -475)
    time.sleep(1)
    shot('05-end')
    click('Menu', 0, -475)
    time.sleep(2.5)
    shot('06-menu')
    back()
    time.sleep(1)
    shot('07-rating')
    click('Later', 0, -395, 0.5, 0.5)
    time.sleep(1)
    shot('08-exit-dialog')      # "Not now" leads on to the exit dialog
    back()
    time.sleep(1)
    shot('09-exit-after-back')  # the back key over it does nothing
    click('Cancel', 175, -220, 0.5, 0.5)
    time.sleep(1)
    back()
    time.sleep(1)
    shot('10-exit-again')       # until the next start, the back key goes to the exit dialog
    click('Cancel', 175, -220, 0.5, 0.5)
    time.sleep(1)
    shot('11-menu')


def gifts(click, shot, wait_for, green):
    shot('01-menu')
    click('Gifts', 110, -850, 0.5, 0)
    time.sleep(0.8)
    shot('02-gift-available')
    click('GetReward', 0, -335)
    time.sleep(0.8)
    shot('03-gift-reward')
    click('CollectReward', 0, -300)
    time.sleep(1)
    shot('04-gift-locked')      # the countdown runs and the early video is offered
    click('AdReward', 0, -335)
    time.sleep(1.5)
    shot('05-video-halfway')
    click('CloseAd', 455, 875, 1, 1, True)
    time.sleep(1.5)
    shot('06-video-closed')     # nothing paid, the gift still locked
    click('AdReward', 0, -335)
    wait_for('the reward after the video', -200, -300, timeout=10, test=green)
    shot('07-video-reward')
    click('CollectReward', 0, -300)
    time.sleep(1)
    click('Close', 365, 590)
    time.sleep(1)
    shot('08-menu')
    click('Twitter', -450, 155, 0, 0.5)
    time.sleep(1)
    shot('09-social-reward')
    click('CollectReward', 0, -300)
    time.sleep(1.5)
    shot('10-menu')
    for name, y in (('Facebook', 300), ('Instagram', 10)):
        click(name, -450, y, 0, 0.5)
        time.sleep(1)
        click('CollectReward', 0, -300)
        time.sleep(1.5)
    shot('11-menu')


if __name__ == '__main__':
    main()
