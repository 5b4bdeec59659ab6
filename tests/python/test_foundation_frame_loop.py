"""run() and its frame loop in a real window: start-up, the tick, overlays without a document, shutdown."""
import os
import subprocess
import sys
import unittest

from scenario import build_dir, run_scenario

WINDOW_FAILED = (
    "Failed to initialize Raylib window context (IsWindowReady() returned false).\n"
    "If running on headless Linux / GitHub Codespaces / SSH server without a physical display:\n"
    "  1. Install virtual display framebuffer: sudo apt-get install -y xvfb\n"
    "  2. Run script with xvfb-run: xvfb-run python <your_script.py>")

class FrameLoopTest(unittest.TestCase):
    def test_missing_layout_gives_a_black_window_and_a_tick_every_frame(self):
        result = run_scenario('''
            import _tavlin, scenario as sc
            ticks = []

            def steps():
                yield 3
                shot = sc.screenshot()
                sc.report("size", [shot.width, shot.height])
                sc.report("pixels", [shot.pixel(x, y) for x, y in [(0, 0), (399, 299), (639, 479)]])
                yield 10
                sc.report("ticks_per_frame", [sc.frame, len(ticks)])

            def tick():
                ticks.append(1)
                sc.tick()

            sc.prepare_run(steps(), max_frames=600)
            _tavlin.register_tick_callback(tick)
            sc.report("returned", repr(_tavlin.run(layout="no-such-file.html", width=640, height=480, title="Black")))
            sc.report("ticks", len(ticks))
            sc.finish()
            ''')
        result.check()
        self.assertEqual(result.data["size"], [640, 480])
        self.assertEqual(result.data["pixels"], [[0, 0, 0]] * 3)
        frames, ticks = result.data["ticks_per_frame"]
        self.assertEqual(frames, ticks)
        self.assertEqual(result.data["returned"], "None")

    def test_missing_layout_still_draws_particles_and_both_overlays(self):
        result = run_scenario('''
            import _tavlin, scenario as sc

            def steps():
                yield 2
                _tavlin.spawn_particles(100, 100, 20, "#ff0000", 0, 30)
                yield from sc.hold_key("F1")
                yield 2
                shot = sc.screenshot()
                sc.report("pixels", [shot.pixel(100, 100), shot.pixel(615, 120), shot.pixel(5, 400),
                                     shot.pixel(300, 200)])

            sc.play(steps(), layout="no-such-file.html", width=640, height=480)
            ''', audio=False)
        result.check()
        particle, profiler, console, background = result.data["pixels"]
        self.assertGreater(particle[0], 150, particle)
        self.assertLess(max(particle[1:]), 60, particle)
        self.assertEqual(profiler, [13, 20, 36])   # the panel (15, 23, 42, 220) over black
        self.assertEqual(console, [9, 14, 26])     # the panel (10, 15, 28, 240) over black
        self.assertEqual(background, [0, 0, 0])

    def test_system_exit_in_the_tick_ends_the_process_without_shutdown(self):
        result = run_scenario('''
            import _tavlin, scenario as sc

            def tick():
                raise SystemExit(7)

            _tavlin.register_tick_callback(tick)
            _tavlin.run(width=200, height=100)
            sc.report("after_run", True)
            sc.finish()
            ''', audio=False)
        self.assertEqual(result.returncode, 7, result.stderr[-2000:])
        self.assertNotIn("after_run", result.data)
        self.assertNotIn("Traceback", result.stderr)

    def test_empty_title_after_a_titled_run_shows_no_old_title(self):
        # raylib keeps the last title it was given; that text is gone once its run() returned
        result = run_scenario('''
            import _tavlin, scenario as sc

            def steps():
                yield 2
                names.append(sc.xdotool("getwindowname", sc.window_id()).rstrip("\\n"))

            names = sc.data.setdefault("names", [])
            _tavlin.register_tick_callback(sc.tick)
            for title in ["".join(["Fir", "st ", "title"]), ""]:
                sc.prepare_run(steps(), max_frames=600)
                _tavlin.run(title=title, width=200, height=100)
                del title
            sc.finish()
            ''', audio=False)
        result.check()
        self.assertEqual(result.data["names"], ["First title", " "])

    def test_tick_exception_is_printed_and_the_loop_goes_on(self):
        result = run_scenario('''
            import _tavlin, scenario as sc
            count = [0]

            def failing_tick():
                count[0] += 1
                if count[0] <= 2:
                    raise ValueError("tick failure %d" % count[0])
                _tavlin.register_tick_callback(sc.tick)   # takes effect from the next frame

            sc.prepare_run(iter([1, 1, 1]), max_frames=600)
            _tavlin.register_tick_callback(failing_tick)
            sc.report("returned", repr(_tavlin.run()))
            sc.report("count", count[0])
            sc.finish()
            ''')
        result.check()
        self.assertEqual(result.data["returned"], "None")
        self.assertEqual(result.data["count"], 3)
        self.assertEqual(result.stderr.count("Traceback (most recent call last)"), 2)
        self.assertIn("ValueError: tick failure 1", result.stderr)
        self.assertIn("ValueError: tick failure 2", result.stderr)
        self.assertIn("in failing_tick", result.stderr)

    def test_second_run_opens_a_fresh_window_with_callbacks_still_registered(self):
        result = run_scenario('''
            import _tavlin, scenario as sc
            frames = []

            def tick():
                frames.append(sc.frame)
                sc.tick()

            def steps():
                yield 3
                sc.report("shot_%d" % len(sc.data.get("runs", [])), sc.screenshot().pixel(5, 5))

            _tavlin.register_tick_callback(tick)
            runs = sc.data.setdefault("runs", [])
            for title in ("First", "Second"):
                sc.prepare_run(steps(), max_frames=600)
                before = len(frames)
                runs.append([repr(_tavlin.run(title=title, width=320, height=200)), len(frames) - before])
            sc.finish()
            ''')
        result.check()
        self.assertEqual(len(result.data["runs"]), 2)
        for returned, ticks in result.data["runs"]:
            self.assertEqual(returned, "None")
            self.assertGreaterEqual(ticks, 3)
        self.assertEqual(result.data["shot_1"], [0, 0, 0])

    def test_run_inside_a_running_loop_is_refused(self):
        result = run_scenario('''
            import _tavlin, scenario as sc

            def steps():
                yield 2
                try:
                    _tavlin.run()
                    sc.report("nested", "returned")
                except RuntimeError as error:
                    sc.report("nested", str(error))

            sc.play(steps())
            ''')
        result.check()
        self.assertEqual(result.data["nested"], "run() cannot be called while the engine loop is already running")
        self.assertEqual(result.data["run_result"], "None")

    def test_run_arguments_are_checked_before_a_window_opens(self):
        result = run_scenario('''
            import _tavlin, scenario as sc
            for call in (lambda: _tavlin.run(width="wide"), lambda: _tavlin.run(colour=1),
                         lambda: _tavlin.run("a", "b", 1, 2, "t", 6)):
                try:
                    call()
                except TypeError as error:
                    sc.data.setdefault("errors", []).append(type(error).__name__)
            sc.finish()
            ''', audio=False)
        result.check()
        self.assertEqual(result.data["errors"], ["TypeError"] * 3)

    def test_without_a_display_run_raises_runtime_error(self):
        env = dict(os.environ, PYTHONPATH=build_dir())
        env.pop("DISPLAY", None)
        env.pop("WAYLAND_DISPLAY", None)
        code = ("import _tavlin\n"
                "try:\n    _tavlin.run()\nexcept RuntimeError as e:\n    print(repr(str(e)))\n")
        proc = subprocess.run([sys.executable, "-c", code], env=env, capture_output=True, text=True, timeout=60)
        self.assertEqual(proc.stdout.strip().splitlines()[-1], repr(WINDOW_FAILED))


if __name__ == "__main__":
    unittest.main()
