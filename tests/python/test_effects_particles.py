"""spawn_particles in a real window: where the first burst after module load flies, how a
particle fades out and disappears, and that the pool outlives run().

Pixels are read from the window with xwd; the background is the frame loop's opaque black,
so a particle's pixel shows its colour scaled by its fade alpha.
"""
import unittest

from scenario import run_scenario

# The first particle after module load: its launch speed factor (speed 2 px per 1/60 s) and
# life; it flies left at about 52 px/s, so it stays in the window for about fifteen seconds
FIRST_SPEED = 2
FIRST_LIFE = 20.0
# Its fade over the flight that is measured: 6 s of its life, 76 of 255 alpha levels
FIRST_FADE = 76
# The particles that fade in place: the shorter life, and twice it
SHORT_LIFE = 6.0

# One window, three bursts: a moving one (the first after load), a still one that fades, and
# one with no life that must never show.
BURSTS_SCRIPT = '''
import time, _tavlin, scenario as sc

FIRST_SPEED, FIRST_LIFE, FIRST_FADE, SHORT_LIFE = %r

def red_square(shot):
    # Reddish pixels left of the spawn point, where the first particle flies, and the
    # brightest red among them: the particle's fade alpha, its clock
    box = shot.bbox((255, 0, 0), tolerance=250, region=(0, 290, 790, 370))
    if box is None:
        return None
    left, top, right, bottom = box
    red = max(shot.pixel(x, y)[0] for x in range(left, right + 1) for y in range(top, bottom + 1))
    return [left, top, right, bottom, red]

def steps():
    # NOTE: the first particle ages through the start-up of run(), which takes seconds on a
    # busy machine; its life and slow flight keep it in the window and visible for long
    # after that, and the second shot waits for its own clock, the fade, to have run 6 s
    yield 3
    first = red_square(sc.screenshot())
    sc.check(first is not None, "the first particle is not in the window")
    second = [None]
    def flown():
        second[0] = red_square(sc.screenshot())
        return second[0] is not None and first[4] - second[0][4] >= FIRST_FADE
    yield from sc.wait_until(flown, "the first particle never faded by %%d" %% FIRST_FADE)
    sc.report("moving_1", first)
    sc.report("moving_2", second[0])

    # NOTE: particles age by the engine's frame times, each the wall time from one present to
    # the next, so the ticks keep that clock too: a tick's screenshot shows the previous
    # frame, whose particles had aged by the frames since the spawn up to the one before it,
    # that is by the time from the tick before the spawn to the tick before the screenshot's.
    # Slow frames on a busy machine change the count of samples, not their ages.
    yield
    before_spawn = time.monotonic()
    yield
    _tavlin.spawn_particles(100, 100, 1, "#00ff0080", 0, SHORT_LIFE)      # still; its alpha is not used
    _tavlin.spawn_particles(140, 100, 1, "#00ff00", 0, 2 * SHORT_LIFE)    # the same clock, twice the life
    _tavlin.spawn_particles(600, 100, 5, "#ffffff", 0, 0.0)               # no life: never drawn
    _tavlin.spawnParticles(600, 140, 5, "#ffffff", 0, -1.0)
    _tavlin.spawn_particles(300, 200, 1, "#ff0000", 0, 2 * SHORT_LIFE)    # the gaps close under these two,
    _tavlin.spawn_particles(300, 200, 1, "#00ff00", 0, 2 * SHORT_LIFE)    # and the later one stays on top
    previous_tick = time.monotonic()
    fade, order, ghosts = [], [], 0
    while True:
        yield
        tick = time.monotonic()
        seconds, previous_tick = previous_tick - before_spawn, tick
        shot = sc.screenshot()
        fade.append([seconds, shot.pixel(101, 101)[1], shot.pixel(141, 101)[1]])
        order.append(shot.pixel(301, 201)[:2])
        ghosts += shot.count((255, 255, 255), tolerance=250, region=(590, 90, 620, 160))
        # the shorter life is over, by the clock of the particle of twice that life (alpha 110
        # is 1.14 shorter lives), the burst's other particles are still drawn
        if fade[-1][2] <= 110:
            break
        sc.check(seconds < 30 * SHORT_LIFE, "the particles never aged: %%r" %% fade)
    sc.report("fade", fade)
    sc.report("order", order)
    sc.report("ghosts", ghosts)

# The first burst after module load, spawned before run(): it waits in the pool
sc.report("spawn", repr(_tavlin.spawn_particles(780, 300, 1, "#ff0000", FIRST_SPEED, FIRST_LIFE)))
sc.play(steps())
''' % ((FIRST_SPEED, FIRST_LIFE, FIRST_FADE, SHORT_LIFE),)


class ParticleBurstTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.result = run_scenario(BURSTS_SCRIPT, audio=False)
        cls.result.check()
        cls.data = cls.result.data

    def test_first_burst_after_load_flies_left_and_slightly_down(self):
        # First particle: angle 3.067711 rad, speed 0.437927 * 2 px per 1/60 s, size 3.799214
        self.assertEqual(self.data["spawn"], "None")
        first, second = self.data["moving_1"], self.data["moving_2"]
        self.assertIsNotNone(first)
        self.assertIsNotNone(second)
        dx, dy = second[0] - first[0], second[1] - first[1]
        self.assertLess(dx, -50)
        self.assertAlmostEqual(dy / dx, -0.0741, delta=0.02)   # tan(3.067711)
        # The fade tells the time the particle flew: alpha falls by 255 over its life
        seconds = (first[4] - second[4]) / 255 * FIRST_LIFE
        self.assertGreater(seconds, 5.5)
        speed = -dx / seconds  # px per second along x: 0.437927 * 2 * 60 * cos(3.067711)
        self.assertAlmostEqual(speed, 52.41, delta=52.41 * 0.06)

    def test_first_particle_is_a_square_of_size_3_8(self):
        for key in ("moving_1", "moving_2"):
            left, top, right, bottom, _ = self.data[key]
            self.assertIn(right - left + 1, (3, 4, 5), key)
            self.assertIn(bottom - top + 1, (3, 4, 5), key)

    def test_particle_fades_linearly_and_disappears_at_end_of_life(self):
        fade = self.data["fade"]
        values = [g for _, g, _ in fade]
        self.assertEqual(values, sorted(values, reverse=True))
        # Least-squares line through the visible part of each particle against its age: from
        # 255 at the spawn (the spawn colour's alpha 128 is not used) to 0 at the end of its life.
        # NOTE: a busy machine may take more than two seconds per sample; the shorter life
        # gives it two at least
        for column, life in ((1, SHORT_LIFE), (2, 2 * SHORT_LIFE)):
            points = [(sample[0], sample[column]) for sample in fade if 10 < sample[column] < 245]
            n = len(points)
            self.assertGreaterEqual(n, 2, fade)
            mean_t = sum(t for t, _ in points) / n
            mean_g = sum(g for _, g in points) / n
            slope = (sum((t - mean_t) * (g - mean_g) for t, g in points)
                     / sum((t - mean_t) ** 2 for t, _ in points))
            self.assertAlmostEqual(slope, -255 / life, delta=25 / life, msg=fade)
            self.assertAlmostEqual(mean_g - slope * mean_t, 255, delta=15, msg=fade)
        # Against the particle of twice the life, which ages on the same frame times: at age a
        # the alphas are 255 (1 - a) and 127.5 (2 - a), so the first is twice the second less 255,
        # and it is gone once the second has fallen to 127 (age 1)
        for _, g, reference in fade:
            if reference >= 134:
                self.assertAlmostEqual(g, 2 * reference - 255, delta=4)
            if reference <= 125:
                self.assertEqual(g, 0, fade)
        self.assertTrue(any(reference <= 125 for _, _, reference in fade), fade)

    def test_dropped_particles_close_the_gap_in_order(self):
        # Red under green: green's channel holds the fade alpha, red only what shows through;
        # seen both before and after the particle of the shorter life has gone from the pool
        drawn = [(r, g, gone == 0) for (r, g), (_, gone, _) in zip(self.data["order"], self.data["fade"])
                 if g > 20]
        self.assertGreaterEqual(len(drawn), 3, drawn)
        self.assertIn(False, [after for _, _, after in drawn])
        self.assertIn(True, [after for _, _, after in drawn])
        for r, g, _ in drawn:
            self.assertGreater(g, r)

    def test_particles_without_life_are_never_drawn(self):
        self.assertEqual(self.data["ghosts"], 0)


class ParticlePoolAcrossRunsTest(unittest.TestCase):
    def test_a_living_particle_continues_in_the_next_run(self):
        result = run_scenario('''
            import _tavlin, scenario as sc

            # NOTE: its life outlasts a slow start of the second run; a second of it in that
            # run makes it clearly dimmer
            def first_run():
                _tavlin.spawn_particles(200, 200, 1, "#ffffff", 0, 30.0)
                yield 5
                sc.report("first", sc.screenshot().pixel(201, 201))

            def second_run():
                yield from sc.wait(1.0)
                sc.report("second", sc.screenshot().pixel(201, 201))

            sc.play(first_run())
            sc.play(second_run())
            ''', audio=False)
        result.check()
        first, second = result.data["first"], result.data["second"]
        self.assertEqual(first[0], first[1])  # white, drawn in the first run
        self.assertGreater(second[0], 0)  # still drawn, dimmer: its life went on
        self.assertLess(second[0], first[0])
        self.assertEqual(second[0], second[1])  # white, faded


if __name__ == "__main__":
    unittest.main()
