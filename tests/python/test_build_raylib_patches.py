"""The build takes only a raylib that the bootstrap built with this checkout's patches.

scripts/bootstrap.sh marks its prefix with a hash of scripts/patches/; configuring against a
prefix without that marker, or after a pull that changed a patch, stops with an error naming the
bootstrap, while the bootstrap's own prefix configures. Each case configures a copy of the
project's CMake files in a temporary folder, without the tests."""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

from scenario import build_dir

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
# What configuring needs of the checkout when the tests are off
PROJECT_PARTS = ("CMakeLists.txt", "src", "benchmarks", os.path.join("scripts", "patches"))
BOOTSTRAP = "scripts/bootstrap.sh"
MARKER_PATTERN = re.compile(r"^\.raylib-6\.0-[0-9a-f]{12}$")


def bootstrap_prefix():
    """The dependency prefix the tested build was configured with (by the bootstrap)."""
    with open(os.path.join(build_dir(), "CMakeCache.txt")) as cache:
        for line in cache:
            if line.startswith("TAVLIN_DEPS_PREFIX:"):
                return line.split("=", 1)[1].strip()
    raise AssertionError("the build folder names no TAVLIN_DEPS_PREFIX")


def cmake(*args):
    """Runs CMake; returns (exit status, stdout + stderr with lines joined)."""
    # NOTE: CMake and the compilers it tries run as a user runs them, without the sanitizer
    # runtime that a sanitizer build preloads into the tests
    env = {key: value for key, value in os.environ.items() if key not in ("LD_PRELOAD", "ASAN_OPTIONS")}
    proc = subprocess.run(["cmake", *args], capture_output=True, text=True, env=env)
    return proc.returncode, " ".join((proc.stdout + proc.stderr).split())


def configure(source, binary, prefix):
    """Runs CMake's configure step on the copy, with the tests off."""
    return cmake("-S", source, "-B", binary, "-DTAVLIN_TESTS=OFF", "-DTAVLIN_DEPS_PREFIX=" + prefix,
                 "-DTAVLIN_PYTHON=" + sys.executable)


class RaylibPatchMarkerTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="tavlin-marker-")
        self.addCleanup(shutil.rmtree, self.folder, ignore_errors=True)
        self.source = os.path.join(self.folder, "project")
        for part in PROJECT_PARTS:
            origin, copy = os.path.join(ROOT, part), os.path.join(self.source, part)
            if os.path.isdir(origin):
                shutil.copytree(origin, copy)
            else:
                os.makedirs(os.path.dirname(copy), exist_ok=True)
                shutil.copy(origin, copy)
        # The bootstrap's prefix as links, so that its marker can be changed in the copy alone
        real = bootstrap_prefix()
        self.markers = [name for name in os.listdir(real) if MARKER_PATTERN.match(name)]
        self.assertEqual(len(self.markers), 1, "the bootstrap's prefix %s holds one raylib marker" % real)
        self.prefix = os.path.join(self.folder, "prefix")
        os.makedirs(self.prefix)
        for name in os.listdir(real):
            os.symlink(os.path.join(real, name), os.path.join(self.prefix, name))

    def test_bootstrap_prefix_configures(self):
        status, output = configure(self.source, os.path.join(self.folder, "build"), self.prefix)
        self.assertEqual(status, 0, output)

    def test_prefix_without_this_checkouts_marker_stops_configuring(self):
        for case, other in (("another set of patches", ".raylib-6.0-000000000000"), ("no marker", None)):
            with self.subTest(case):
                for name in os.listdir(self.prefix):
                    if name.startswith(".raylib-"):
                        os.unlink(os.path.join(self.prefix, name))
                if other:
                    open(os.path.join(self.prefix, other), "w").close()
                status, output = configure(self.source, os.path.join(self.folder, "build-" + case), self.prefix)
                self.assertNotEqual(status, 0, output)
                self.assertIn(BOOTSTRAP, output)
                self.assertIn(self.markers[0], output)  # the marker this checkout wants

    def test_build_after_a_changed_patch_stops(self):
        binary = os.path.join(self.folder, "build")
        status, output = configure(self.source, binary, self.prefix)
        self.assertEqual(status, 0, output)
        patches = sorted(os.listdir(os.path.join(self.source, "scripts", "patches")))
        with open(os.path.join(self.source, "scripts", "patches", patches[-1]), "a") as patch:
            patch.write("\n")
        # NOTE: the build's first step checks whether CMake must configure again, as any build does
        status, output = cmake("--build", binary, "--target", "cmake_check_build_system")
        self.assertNotEqual(status, 0, output)
        self.assertIn(BOOTSTRAP, output)


if __name__ == "__main__":
    unittest.main()
