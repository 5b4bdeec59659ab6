"""Hot reload in a real window: a new stamp (modification time to the nanosecond, or size) of
either file rebuilds the document and undoes changes made from Python, also for saves within
one second; files missing at start-up are loaded once they appear; a deleted layout file
leaves the document in place."""
import unittest

from scenario import run_scenario

RED, GREEN, BLUE, WHITE, BLACK = [255, 0, 0], [0, 255, 0], [0, 0, 255], [255, 255, 255], [0, 0, 0]

LAYOUT = "<div style='padding:10'><div id='box' class='box'></div></div>"
STYLES = ".box { width: 100; height: 100; background-color: #ff0000 }"


class DocumentReloadTest(unittest.TestCase):
    def test_new_time_of_either_file_reloads_and_undoes_python_changes(self):
        result = run_scenario('''
            import os, _tavlin, scenario as sc

            def colour():
                return list(sc.screenshot().pixel(50, 50))

            def touch(path, seconds):
                """Moves the file's modification time by whole seconds."""
                t = int(os.stat(path).st_mtime) + seconds
                os.utime(path, (t, t))

            def steps():
                yield 3
                sc.report("start", colour())
                _tavlin.set_style("box", "background-color", "#0000ff")
                yield 3
                sc.report("changed", colour())
                touch("layout.html", 10)
                yield 3
                sc.report("layout_touched", colour())
                _tavlin.set_style("box", "background-color", "#0000ff")
                yield 3
                touch("styles.css", 10)
                yield 3
                sc.report("style_touched", colour())

                # New content of the same size with the remembered time, to the nanosecond,
                # is not seen; a new time is
                remembered = os.stat("styles.css").st_mtime_ns
                with open("styles.css", "w") as f:
                    f.write(".box { width: 100; height: 100; background-color: #00ff00 }")
                os.utime("styles.css", ns=(remembered, remembered))
                yield 3
                sc.report("same_second", colour())
                touch("styles.css", 10)
                yield 3
                sc.report("new_sheet", colour())

                # A deleted layout file changes nothing; written again it is loaded
                os.remove("layout.html")
                yield 3
                sc.report("deleted", colour())
                with open("layout.html", "w") as f:
                    f.write("<div style='padding:10'><div id='box' style='width:100; height:100; "
                            "background-color:#ffffff'></div></div>")
                t = remembered // 10**9 + 100
                os.utime("layout.html", (t, t))
                yield 3
                sc.report("rewritten", colour())

            sc.play(steps(), layout="layout.html", style="styles.css")
            ''', files={"layout.html": LAYOUT, "styles.css": STYLES}, audio=False)
        result.check()
        self.assertEqual(result.data["start"], RED)
        self.assertEqual(result.data["changed"], BLUE)
        self.assertEqual(result.data["layout_touched"], RED)
        self.assertEqual(result.data["style_touched"], RED)
        self.assertEqual(result.data["same_second"], RED)
        self.assertEqual(result.data["new_sheet"], GREEN)
        self.assertEqual(result.data["deleted"], GREEN)
        # The new layout's box has no class: the sheet leaves it its inline white
        self.assertEqual(result.data["rewritten"], WHITE)

    def test_saves_within_one_second_each_reach_the_screen(self):
        result = run_scenario('''
            import os, _tavlin, scenario as sc

            SECOND = 1000000000 * 10**9  # one whole second, in nanoseconds

            def save(path, text, ns):
                with open(path, "w") as f:
                    f.write(text)
                os.utime(path, ns=(ns, ns))

            def box(colour, extra=""):
                return ("<div style='padding:10'><div id='box' style='width:100; height:100; "
                        "background-color:%s'></div></div>%s" % (colour, extra))

            def sheet(colour, extra=""):
                return ".box { width: 100; height: 100; background-color: %s }%s" % (colour, extra)

            def colour():
                return list(sc.screenshot().pixel(50, 50))

            def steps():
                yield 3
                # The layout: a save, another in the same second, another at the same
                # nanosecond with a different size
                save("layout.html", box("#ff0000"), SECOND + 100000000)
                yield 3
                sc.report("layout_first", colour())
                save("layout.html", box("#00ff00"), SECOND + 100000001)
                yield 3
                sc.report("layout_nanosecond", colour())
                save("layout.html", box("#0000ff", " "), SECOND + 100000001)
                yield 3
                sc.report("layout_size", colour())
                # The sheet, the same way (the new layout's box takes the sheet's class)
                save("layout.html", "<div style='padding:10'><div id='box' class='box'></div></div>",
                     SECOND + 200000000)
                save("styles.css", sheet("#ff0000"), SECOND + 300000000)
                yield 3
                sc.report("sheet_first", colour())
                save("styles.css", sheet("#00ff00"), SECOND + 300000001)
                yield 3
                sc.report("sheet_nanosecond", colour())
                save("styles.css", sheet("#0000ff", " "), SECOND + 300000001)
                yield 3
                sc.report("sheet_size", colour())

            sc.play(steps(), layout="layout.html", style="styles.css")
            ''', files={"layout.html": LAYOUT, "styles.css": STYLES}, audio=False)
        result.check()
        for name in ("layout", "sheet"):
            self.assertEqual(result.data[name + "_first"], RED, name)
            self.assertEqual(result.data[name + "_nanosecond"], GREEN, name)
            self.assertEqual(result.data[name + "_size"], BLUE, name)

    def test_files_missing_at_start_are_loaded_when_they_appear(self):
        result = run_scenario('''
            import os, _tavlin, scenario as sc

            def colour():
                return list(sc.screenshot().pixel(50, 50))

            def steps():
                yield 3
                sc.report("nothing", colour())
                sc.report("no_node", _tavlin_has("box"))
                with open("later.html", "w") as f:
                    f.write("<div style='padding:10'><div id='box' class='box' "
                            "style='width:100; height:100; background-color:#ffffff'></div></div>")
                os.utime("later.html", (1000000000, 1000000000))
                yield 3
                sc.report("layout_only", colour())
                sc.report("found", _tavlin_has("box"))
                with open("later.css", "w") as f:
                    f.write(".box { background-color: #ff0000 }")
                os.utime("later.css", (1000000000, 1000000000))
                yield 3
                sc.report("with_sheet", colour())

            def _tavlin_has(node_id):
                try:
                    return list(_tavlin.get_layout_size(node_id))
                except KeyError:
                    return None

            sc.play(steps(), layout="later.html", style="later.css")
            ''', audio=False)
        result.check()
        self.assertEqual(result.data["nothing"], BLACK)
        self.assertIsNone(result.data["no_node"])
        self.assertEqual(result.data["layout_only"], WHITE)
        self.assertEqual(result.data["found"], [100, 100])
        self.assertEqual(result.data["with_sheet"], RED)

    def test_root_is_laid_out_at_run_size_after_the_window_grows(self):
        result = run_scenario('''
            import os, _tavlin, scenario as sc

            def state():
                shot = sc.screenshot()
                return [list(_tavlin.get_layout_size("root")), list(_tavlin.get_layout_size("box")),
                        list(shot.pixel(100, 50)), list(shot.pixel(200, 50))]

            def steps():
                yield 3
                sc.report("windowed", state())
                _tavlin.toggle_fullscreen()
                yield 10
                sc.report("screen", list(_tavlin.get_screen_size()))
                _tavlin.set_style("box", "height", "50%")  # marks the layout dirty
                yield 3
                sc.report("relayout", state())
                t = int(os.stat("layout.html").st_mtime) + 10
                os.utime("layout.html", (t, t))
                yield 3
                sc.report("reloaded", state())
                _tavlin.toggle_fullscreen()
                yield 10

            sc.play(steps(), layout="layout.html", style="styles.css", width=300, height=200)
            ''', files={"layout.html": "<div id='root'><div id='box' class='half'></div></div>",
                        "styles.css": ".half { width: 50%; height: 50%; background-color: #ff0000 }"},
            audio=False)
        result.check()
        expected = [[300, 200], [150, 100], RED, BLACK]
        self.assertEqual(result.data["windowed"], expected)
        # The window really grew, so a layout at the window's size would be told apart
        self.assertGreater(result.data["screen"][0], 400)
        self.assertEqual(result.data["relayout"], expected)
        self.assertEqual(result.data["reloaded"], expected)


if __name__ == "__main__":
    unittest.main()
