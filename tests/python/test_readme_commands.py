"""The README's command for running one's own program, typed as it stands there: from a folder
outside the repository, on a machine where `python3.13` is not on PATH (CPython 3.13 from pyenv
without a global version), it runs the program under CPython 3.13 with the built module."""
import os
import re
import shutil
import subprocess
import tempfile
import unittest

from scenario import build_dir

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
README = os.path.join(ROOT, "README.md")
RUN_SECTION = "Using the module from your own program"

# What a program sees of its interpreter and of the module, without opening a window
PROGRAM = """import os, sys
import _tavlin
print("python", "%d.%d" % sys.version_info[:2])
print("module", os.path.dirname(os.path.realpath(_tavlin.__file__)))
"""


def section(text, heading):
    """The text under a '## ' heading, up to the next one."""
    start = text.index("## %s\n" % heading)
    end = text.find("\n## ", start + 1)
    return text[start:] if end < 0 else text[start:end]


def shell_lines(text):
    """The lines of the ```sh blocks of a text."""
    blocks = re.findall(r"```sh\n(.*?)```", text, re.S)
    return [line for block in blocks for line in block.splitlines() if line.strip()]


def path_without_python_3_13():
    """This PATH less every folder that holds a python3.13 (pyenv's shims among them)."""
    folders = os.environ.get("PATH", "").split(os.pathsep)
    return os.pathsep.join(f for f in folders if f and not os.path.exists(os.path.join(f, "python3.13")))


class ReadmeRunCommandTest(unittest.TestCase):
    def test_run_command_works_as_written_without_python3_13_on_path(self):
        with open(README) as f:
            commands = shell_lines(section(f.read(), RUN_SECTION))
        self.assertEqual(len(commands), 1, commands)
        command = commands[0].replace("/path/to/tavlin", ROOT)
        self.assertIn("my_game.py", command)

        path = path_without_python_3_13()
        self.assertIsNone(shutil.which("python3.13", path=path))
        env = {key: value for key, value in os.environ.items()
               if key not in ("PYTHONPATH", "PYTHONHOME", "PYENV_VERSION")}
        env.update(PATH=path, TAVLIN_BUILD_DIR=build_dir())
        with tempfile.TemporaryDirectory(prefix="tavlin-readme-") as folder:
            with open(os.path.join(folder, "my_game.py"), "w") as out:
                out.write(PROGRAM)
            proc = subprocess.run(["bash", "-c", command], cwd=folder, env=env,
                                  capture_output=True, text=True, timeout=120)
        self.assertEqual(proc.returncode, 0, proc.stderr)
        self.assertEqual(proc.stdout.splitlines(),
                         ["python 3.13", "module " + os.path.realpath(build_dir())], proc.stderr)


if __name__ == "__main__":
    unittest.main()
