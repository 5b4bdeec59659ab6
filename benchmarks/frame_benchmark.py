"""Frame-rate and heap-allocation benchmark of the engine, run by hand (not by ctest).

    python3.13 benchmarks/frame_benchmark.py [--build DIR] [--frames N] [--batch N] [--json FILE]

Runs the engine under `xvfb-run -a` (through tests/python/scenario.py, audio captured so that
the audio thread really runs) with "--benchmark" in sys.argv, so there is no frame cap, on a
generated document of a few hundred nodes with the profiler overlay shown (F3), a full particle
pool and a synthesizer voice playing. The engine's process has libtavlin_alloc_counter.so
preloaded, which counts every malloc, calloc, realloc and free; the tick callback reads the
counts once per frame through ctypes, so a per-frame figure covers one whole frame.

Phases, each after a warm-up:
  idle     the tick callback only reads the counters;
  api      the tick callback also moves nodes, changes a text and a style, asks collisions,
           spawns particles and calls batch_process, as a small game would;
  traced   the same two phases again with call stacks recorded for every heap call, to tell
           the engine's own allocations from Python's, Mesa's and X11's;
  batch    one batch_process call with --batch updates of each kind and --batch queries;
  reload   three hot reloads (os.utime on both files), counting the document arena's blocks.

Prints frames per second, mean and worst frame time, draw calls per frame, heap calls per warm
frame for each phase and where the remaining ones come from.
"""
import argparse
import bisect
import collections
import json
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(ROOT, "tests", "python"))
import scenario  # noqa: E402  (the test harness: xvfb-run, audio capture, frame-stepped script)

GRID_ROWS = 12
GRID_COLUMNS = 8
MOVERS = 12


# ------------------------------------------------------------------------------------------
# The document
# ------------------------------------------------------------------------------------------

def bmp(width, height):
    """A 24-bit BMP with a two-colour checker pattern."""
    row_size = (width * 3 + 3) & ~3
    pixels = bytearray()
    for y in range(height):
        row = bytearray()
        for x in range(width):
            row += bytes((40, 200, 250) if (x // 4 + y // 4) % 2 else (250, 120, 30))
        pixels += row + bytes(row_size - len(row))
    header = b"BM" + (54 + len(pixels)).to_bytes(4, "little") + bytes(4) + (54).to_bytes(4, "little")
    info = ((40).to_bytes(4, "little") + width.to_bytes(4, "little") + height.to_bytes(4, "little")
            + (1).to_bytes(2, "little") + (24).to_bytes(2, "little") + bytes(4)
            + len(pixels).to_bytes(4, "little") + bytes(16))
    return header + info + bytes(pixels)


def make_document():
    """(layout, style sheet, node count) of a representative interface with a game layer."""
    out = ["<div id='app' class='app'>",
           "  <div id='header' class='bar'>",
           "    <image id='logo' src='sprite.bmp' style='width: 24px; height: 24px'/>",
           "    <text id='title' class='heading'>Benchmark board</text>",
           "    <button id='hover_button' class='btn'>Hover me</button>",
           "    <text id='status' class='label'>frame 0</text>",
           "  </div>",
           "  <div id='grid' class='grid'>"]
    nodes = 7
    for r in range(GRID_ROWS):
        out.append("    <div class='row'>")
        nodes += 1
        for c in range(GRID_COLUMNS):
            z = "; z-index: %d" % ((r * 7 + c * 3) % 5 - 2) if (r + c) % 3 == 0 else ""
            out.append("      <div id='cell_%d_%d' class='card' style='padding: 4%s'>" % (r, c, z))
            out.append("        <text id='label_%d_%d' class='label'>Item %d.%d</text>" % (r, c, r, c))
            out.append("        <circle id='dot_%d_%d' radius=6 color='rgb(%d,%d,200)'/>"
                       % (r, c, 40 + r * 15, 40 + c * 25))
            out.append("        <line x2=24 y2=%d thickness=2 color='rgb(200,200,%d)'/>" % (c * 2, 80 + r * 10))
            out.append("      </div>")
            nodes += 4
        out.append("    </div>")
    out.append("  </div>")
    out.append("  <div id='view' class='view' camera='true'>")
    out.append("    <circle id='planet' radius=20 color='rgb(90,200,120)'/>")
    out.append("    <text id='view_label' class='label'>camera</text>")
    out.append("  </div>")
    nodes += 3
    for k in range(MOVERS):
        out.append("  <div id='mover_%d' class='mover enemy' style='left: %dpx; top: %dpx'></div>"
                   % (k, 40 + k * 55, 420 + (k % 3) * 30))
        nodes += 1
    out.append("  <div id='footer' class='bar'><text id='footer_text' class='label'>footer</text></div>")
    out.append("</div>")
    nodes += 2
    style = """
.app { flex-direction: column; width: 100%; height: 100%; padding: 6; background-color: rgb(16,24,32); }
.bar { flex-direction: row; width: 100%; height: 36px; padding: 4 10; margin: 2;
       justify-content: space-between; align-items: center; background-color: rgb(30,41,59); border-radius: 0.3; }
.grid { flex-direction: column; width: 100%; height: grow; }
.row { flex-direction: row; width: 100%; height: grow; margin: 1; }
.card { flex-direction: row; width: grow; height: 100%; margin: 2; align-items: center;
        background-color: rgb(51,65,85); border-color: rgb(100,116,139); border-width: 1; border-radius: 0.2; }
.card:hover { background-color: rgb(71,85,105); }
.label { font-size: 11; color: rgb(226,232,240); margin: 0 4; }
.heading { font-size: 18; color: #38bdf8; }
.btn { padding: 4 10; background-color: rgb(37,99,235); color: rgb(255,255,255); font-size: 14; }
.btn:hover { background-color: rgb(29,78,216); padding: 6 14; }
.view { width: 30%; height: 60px; margin: 2; background-color: rgb(20,30,40); }
.mover { position: absolute; width: 16px; height: 16px; background-color: rgb(249,115,22); z-index: 5; }
circle { margin: 2; }
"""
    return "\n".join(out) + "\n", style, nodes


# ------------------------------------------------------------------------------------------
# The script that runs inside the engine's process
# ------------------------------------------------------------------------------------------

INNER = r'''
import bisect, ctypes, os, sys, time

COUNTER = %(counter)r
FRAMES = %(frames)d
BATCH = %(batch)d
GRID_ROWS, GRID_COLUMNS, MOVERS = %(grid_rows)d, %(grid_columns)d, %(movers)d
TRACE_FRAMES = 60

# NOTE: the counter is preloaded into this process only (not into xvfb-run and Xvfb): the
# script starts itself again with LD_PRELOAD set; the process id, and so the window, stay
if COUNTER not in os.environ.get("LD_PRELOAD", ""):
    env = dict(os.environ)
    env["LD_PRELOAD"] = (COUNTER + " " + env.get("LD_PRELOAD", "")).strip()
    os.execve(sys.executable, [sys.executable] + sys.argv, env)

import _tavlin
import scenario as sc

counter = ctypes.CDLL(COUNTER)
counter.alloc_counter_traces.restype = ctypes.c_void_p
counter.alloc_counter_trace_total.restype = ctypes.c_uint64
capacity, depth = ctypes.c_uint32(), ctypes.c_uint32()
counter.alloc_counter_trace_shape(ctypes.byref(capacity), ctypes.byref(depth))
CAPACITY, DEPTH = capacity.value, depth.value


class Trace(ctypes.Structure):
    _fields_ = [("role", ctypes.c_uint32), ("kind", ctypes.c_uint32), ("size", ctypes.c_uint64),
                ("depth", ctypes.c_uint32), ("unused", ctypes.c_uint32), ("frames", ctypes.c_void_p * DEPTH)]


class ArenaBlock(ctypes.Structure):
    _fields_ = [("next", ctypes.c_void_p), ("used", ctypes.c_uint64), ("capacity", ctypes.c_uint64)]


class Arena(ctypes.Structure):
    _fields_ = [("first", ctypes.c_void_p), ("current", ctypes.c_void_p), ("block_size", ctypes.c_uint64)]


# The engine's globals are hidden symbols: their addresses come from the module's symbol table
MODULE = os.path.realpath(_tavlin.__file__)
symbols = {}
for line in os.popen("nm --defined-only " + MODULE).read().splitlines():
    parts = line.split()
    if len(parts) == 3:
        symbols[parts[2]] = int(parts[0], 16)


def mappings():
    """File-backed mappings of this process: (start, end, file offset, path)."""
    found = []
    with open("/proc/self/maps") as maps:
        for line in maps:
            parts = line.split()
            if len(parts) >= 6 and parts[5].startswith("/"):
                start, end = (int(v, 16) for v in parts[0].split("-"))
                found.append((start, end, int(parts[2], 16), parts[5]))
    return found


base = min(start for start, end, offset, path in mappings() if path == MODULE and offset == 0)
draw_call_count = ctypes.c_int.from_address(base + symbols["draw_call_count"])
profiler_visible = ctypes.c_int.from_address(base + symbols["profiler_visible"])
particle_count = ctypes.c_int32.from_address(base + symbols["particle_count"])
document_arena = Arena.from_address(base + symbols["document_arena"])


def arena_blocks():
    """(address, capacity) of every block of the document arena, in chain order."""
    blocks, block = [], document_arena.first
    while block:
        record = ArenaBlock.from_address(block)
        blocks.append((block, record.capacity))
        block = record.next
    return blocks


previous = (ctypes.c_uint64 * 10)()
current = (ctypes.c_uint64 * 10)()
stacks = {}   # phase -> {stack: [role, kind, calls, bytes]}


def take_traces(phase):
    """Gathers the traced calls since the last reset under `phase` (tracing must be off)."""
    total = counter.alloc_counter_trace_total()
    table = (Trace * CAPACITY).from_address(counter.alloc_counter_traces())
    gathered = stacks.setdefault(phase, {})
    for i in range(min(total, CAPACITY)):
        record = table[i]
        key = (record.role, record.kind, tuple(record.frames[:record.depth]))
        entry = gathered.setdefault(key, [0, 0])
        entry[0] += 1
        entry[1] += record.size
    sc.data.setdefault("trace_overflow", {})[phase] = max(0, total - CAPACITY)


def reset_counts(trace):
    counter.alloc_counter_reset()
    counter.alloc_counter_trace(1 if trace else 0)
    counter.alloc_counter_read(previous)


def frame_phase(name, count, work=None, trace=False):
    """Generator: `count` frames, each measured from one tick to the next."""
    dts = [0.0] * count
    draws = [0] * count
    main_allocs = [0] * count
    main_frees = [0] * count
    other_allocs = [0] * count
    reset_counts(trace)
    clock = time.perf_counter
    last = clock()
    for i in range(count):
        yield 1
        now = clock()
        counter.alloc_counter_read(current)
        dts[i] = now - last
        last = now
        main_allocs[i] = current[0] + current[1] + current[2] + current[3] - previous[0] - previous[1] - previous[2] - previous[3]
        main_frees[i] = current[4] - previous[4]
        other_allocs[i] = current[5] + current[6] + current[7] + current[8] - previous[5] - previous[6] - previous[7] - previous[8]
        draws[i] = draw_call_count.value
        ctypes.memmove(previous, current, ctypes.sizeof(current))
        if work is not None:
            work(i)
    counter.alloc_counter_trace(0)
    if trace:
        take_traces(name)
    sc.report(name, {"dt": dts, "draws": draws, "main_allocs": main_allocs, "main_frees": main_frees,
                     "other_allocs": other_allocs, "particles": particle_count.value})


# What a small game does in its tick: pre-built values, so the script itself stays quiet
texts = ["frame %%d" %% i for i in range(64)]
colours = ["rgb(51,65,85)", "rgb(71,60,95)"]
mover_ids = ["mover_%%d" %% k for k in range(MOVERS)]
paths = [[(40.0 + k * 55 + (i %% 60) * 2.0, 420.0 + (k %% 3) * 30 + (i %% 40)) for k in range(MOVERS)] for i in range(120)]
batch_positions = [{mover_ids[k]: paths[i][k] for k in range(0, MOVERS, 2)} for i in range(120)]
queries = [("mover_0", "mover_1"), ("mover_2", "enemies"), ("mover_3", "cards")]


def game_work(i):
    step = paths[i %% 120]
    for k in range(1, MOVERS, 2):
        _tavlin.set_position(mover_ids[k], step[k][0], step[k][1])
    _tavlin.update_text("status", texts[i %% 64])
    _tavlin.set_style("cell_0_0", "background-color", colours[i %% 2])
    _tavlin.check_collision("mover_0", "mover_1")
    _tavlin.get_first_collision("mover_4", "cards")
    _tavlin.get_position("mover_5")
    _tavlin.get_layout_size("cell_1_1")
    _tavlin.is_node_hovered("hover_button")
    _tavlin.is_key_down(32)
    _tavlin.get_mouse_x()
    if i %% 10 == 0:
        _tavlin.spawn_particles(400.0, 300.0, 8, "rgb(255,200,40)", 3.0, 1.5)
    _tavlin.batch_process(positions=batch_positions[i %% 120], collisions=queries)


def batch_call():
    """One batch_process call with BATCH entries of each kind; its heap calls and blocks."""
    cells = ["cell_%%d_%%d" %% (r, c) for r in range(GRID_ROWS) for c in range(GRID_COLUMNS)]
    labels = ["label_%%d_%%d" %% (r, c) for r in range(GRID_ROWS) for c in range(GRID_COLUMNS)]
    dots = ["dot_%%d_%%d" %% (r, c) for r in range(GRID_ROWS) for c in range(GRID_COLUMNS)]
    positions = {cells[n %% len(cells)] if n >= MOVERS else mover_ids[n]: (float(n), float(n * 2)) for n in range(BATCH)}
    text_updates = {labels[n %% len(labels)]: "batch %%d" %% n for n in range(BATCH)}
    visibility = {dots[n %% len(dots)]: n %% 2 == 0 for n in range(BATCH)}
    collisions = [(mover_ids[n %% MOVERS], mover_ids[(n + 1) %% MOVERS] if n %% 2 else "cards") for n in range(BATCH)]
    blocks_before = arena_blocks()
    reset_counts(True)
    result = _tavlin.batch_process(positions, text_updates, visibility, collisions)
    counter.alloc_counter_read(current)
    counter.alloc_counter_trace(0)
    take_traces("batch")
    sc.report("batch", {"entries": {"positions": len(positions), "text_updates": len(text_updates),
                                    "visibility_updates": len(visibility), "collisions": len(collisions)},
                        "answers": len(result), "counts": list(current),
                        "arena_blocks_before": len(blocks_before), "arena_blocks_after": len(arena_blocks())})


def steps():
    counter.alloc_counter_reset()
    x, y = _tavlin.get_position("hover_button")
    w, h = _tavlin.get_layout_size("hover_button")
    sc.mouse_move(int(x + w / 2), int(y + h / 2))   # a hovered button, as under a user's pointer
    yield from sc.hold_key("F3")
    sc.check(profiler_visible.value == 1, "F3 did not show the profiler")
    _tavlin.spawn_particles(400.0, 300.0, 512, "rgb(255,160,40)", 1.5, 600.0)
    _tavlin.play_synth(220.0, 600.0, wave_type=0)
    yield 120                                        # warm-up: caches filled, pools full
    yield from frame_phase("idle", FRAMES)
    yield from frame_phase("api", FRAMES, game_work)
    yield from frame_phase("idle_traced", TRACE_FRAMES, trace=True)
    yield from frame_phase("api_traced", TRACE_FRAMES, game_work, trace=True)
    yield 2
    batch_call()
    yield 2
    reloads = []
    for n in range(3):
        blocks_before = arena_blocks()
        stamp = os.stat("layout.html").st_mtime + 10 * (n + 1)
        for name in ("layout.html", "styles.css"):
            os.utime(name, (stamp, stamp))
        reset_counts(True)
        yield 1                                      # the next frame reloads, before its tick
        counter.alloc_counter_read(current)
        counter.alloc_counter_trace(0)
        take_traces("reload")
        blocks_after = arena_blocks()
        reloads.append({"counts": list(current), "arena_blocks_before": [c for a, c in blocks_before],
                        "arena_blocks_after": [c for a, c in blocks_after],
                        "same_blocks": [a for a, c in blocks_before] == [a for a, c in blocks_after]})
        yield 30
    sc.report("reloads", reloads)
    # Raw call stacks with their addresses turned into (object file, offset from its load base)
    spans = mappings()
    bases = {}
    for start, end, offset, path in spans:
        if offset == 0:
            bases[path] = min(bases.get(path, start), start)
    starts = sorted((start, end, path) for start, end, offset, path in spans)
    keys = [s[0] for s in starts]
    objects = []
    object_index = {}

    def place(address):
        i = bisect.bisect_right(keys, address) - 1
        if i < 0 or address >= starts[i][1]:
            return [-1, address]
        path = starts[i][2]
        if path not in object_index:
            object_index[path] = len(objects)
            objects.append(path)
        return [object_index[path], address - bases.get(path, starts[i][0])]

    sc.report("objects", objects)
    sc.report("stacks", {phase: [[role, kind, calls, size, [place(a) for a in frames]]
                                 for (role, kind, frames), (calls, size) in gathered.items()]
                         for phase, gathered in stacks.items()})
    sc.report("counter_module", COUNTER)


sc.play(steps(), max_frames=100000, layout="layout.html", style="styles.css", width=800, height=600)
'''


# ------------------------------------------------------------------------------------------
# Symbols and attribution (outside the engine's process)
# ------------------------------------------------------------------------------------------

class Symbols:
    """Function names of object files from nm (the symbol table, else the dynamic one)."""

    def __init__(self):
        self.tables = {}

    def table(self, path):
        if path not in self.tables:
            entries = {}
            for flags in (["--defined-only"], ["-D", "--defined-only"]):
                try:
                    text = subprocess.run(["nm", "-C", "-n", *flags, path], capture_output=True, text=True).stdout
                except OSError:
                    text = ""
                for line in text.splitlines():
                    parts = line.split(" ", 2)
                    if len(parts) == 3 and parts[1] in "tTwWi" and parts[0]:
                        entries.setdefault(int(parts[0], 16), parts[2])
            addresses = sorted(entries)
            self.tables[path] = (addresses, [entries[a] for a in addresses])
        return self.tables[path]

    def name(self, path, offset):
        addresses, names = self.table(path)
        # NOTE: a stack holds return addresses; the call itself is one byte before
        i = bisect.bisect_right(addresses, offset - 1) - 1
        return names[i] if i >= 0 else "?"


def library_group(path, name):
    """Who owns a frame: engine, raylib/GLFW, Python, Mesa/llvmpipe, X11, audio, C/C++ runtime."""
    base = os.path.basename(path)
    if base.startswith("_tavlin"):
        # NOTE: raylib and GLFW are linked into the module; their C names are not mangled,
        # the engine's C++ functions are (nm -C shows them with their parameter lists)
        return "engine" if "(" in name else "raylib/GLFW"
    if "python" in base or "/lib-dynload/" in path or base.startswith("_ctypes"):
        return "Python"
    if base.startswith(("libX", "libxcb", "libxshmfence")):
        return "X11"
    if base.startswith(("libasound", "libpulse", "libjack")):
        return "audio (ALSA)"
    if base.startswith(("libc.so", "libc-", "libstdc++", "libgcc_s", "ld-linux", "libm.so", "libtavlin_alloc_counter")):
        return "runtime"
    if base.startswith(("libGL", "libEGL", "libgallium", "libLLVM", "libglapi", "libdrm", "libgbm", "libexpat",
                        "libz", "libzstd", "libsensors", "libelf", "libedit", "libffi", "libxml", "libtinfo")) \
            or "dri" in base:
        return "Mesa/llvmpipe"
    return base


def attribute(stack, objects, symbols):
    """(phase, owner, engine site, chain) of one traced call stack."""
    frames = []
    for object_index, offset in stack:
        if object_index < 0:
            frames.append(("?", "?", "?"))
            continue
        path = objects[object_index]
        name = symbols.name(path, offset)
        frames.append((path, name, library_group(path, name)))
    frames = [f for f in frames if not os.path.basename(f[0]).startswith("libtavlin_alloc_counter")]
    owner = next((group for path, name, group in frames if group != "runtime"), "runtime")
    site = next((name for path, name, group in frames if group == "engine"), "-")
    phase = "-"
    for i, (path, name, group) in enumerate(frames):
        if name.startswith("run(_object*"):
            phase = frames[i - 1][1] if i > 0 else "run"
            break
    else:
        if any(name.startswith("SynthAudioCallback") for path, name, group in frames):
            phase = "audio callback"
        elif frames:
            phase = "thread " + (frames[-1][1] if frames[-1][1] != "?" else os.path.basename(frames[-1][0]))
    chain = " < ".join(short(name) for path, name, group in frames[:7])
    return phase, owner, site, chain


def short(name):
    head = name.split("(")[0]
    return head if len(head) < 60 else head[:57] + "..."


def summarise(data, symbols, phase, frames=1, limit=12):
    """Rows (calls per frame, phase, owner, engine site, chain) of one traced phase."""
    rows = collections.Counter()
    for role, kind, calls, size, stack in data["stacks"].get(phase, []):
        step, owner, site, chain = attribute(stack, data["objects"], symbols)
        thread = "main" if role == 0 else "other"
        rows[(thread, ("free" if kind == 4 else "alloc"), step, owner, site, chain)] += calls
    return [(calls / frames,) + key for key, calls in rows.most_common(limit)], rows


# ------------------------------------------------------------------------------------------
# Main
# ------------------------------------------------------------------------------------------

def stats(phase):
    dts = phase["dt"]
    total = sum(dts)
    n = len(dts)
    return {"fps": n / total, "mean_ms": total / n * 1000, "median_ms": sorted(dts)[n // 2] * 1000,
            "worst_ms": max(dts) * 1000, "draws": sum(phase["draws"]) / n,
            "main_allocs": sum(phase["main_allocs"]) / n, "main_frees": sum(phase["main_frees"]) / n,
            "main_alloc_frames": sum(1 for a in phase["main_allocs"] if a), "frames": n,
            "other_allocs": sum(phase["other_allocs"]) / n, "particles": phase["particles"]}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", default=os.environ.get("TAVLIN_BUILD_DIR", os.path.join(ROOT, "build")),
                        help="build directory holding _tavlin and benchmarks/libtavlin_alloc_counter.so")
    parser.add_argument("--frames", type=int, default=400, help="measured frames per untraced phase")
    parser.add_argument("--batch", type=int, default=200, help="entries of each kind in the batch_process call")
    parser.add_argument("--json", help="also write the raw figures to this file")
    parser.add_argument("--all-stacks", action="store_true", help="print every traced call site, not only the top ones")
    args = parser.parse_args()

    build = os.path.abspath(args.build)
    counter_lib = os.path.join(build, "benchmarks", "libtavlin_alloc_counter.so")
    if not os.path.exists(counter_lib):
        sys.exit("no %s: build the project first (scripts/bootstrap.sh %s)" % (counter_lib, build))
    os.environ["TAVLIN_BUILD_DIR"] = build
    layout, style, nodes = make_document()
    script = INNER % {"counter": counter_lib, "frames": args.frames, "batch": args.batch,
                      "grid_rows": GRID_ROWS, "grid_columns": GRID_COLUMNS, "movers": MOVERS}
    result = scenario.run_scenario(script, files={"layout.html": layout, "styles.css": style, "sprite.bmp": bmp(16, 16)},
                                   argv=["--benchmark"], timeout=600)
    result.check()
    data = result.data
    symbols = Symbols()
    limit = 1000 if args.all_stacks else 12

    print("Document: %d nodes (%d texts), %d particles in the pool, profiler overlay shown, one synth voice"
          % (nodes, GRID_ROWS * GRID_COLUMNS + 6, data["idle"]["particles"]))
    print()
    print("%-8s %8s %10s %12s %10s %10s %14s %12s %14s" % ("phase", "fps", "mean ms", "median ms", "worst ms",
                                                            "draws", "mallocs/frame", "frees/frame", "other threads"))
    figures = {}
    for name in ("idle", "api"):
        s = figures[name] = stats(data[name])
        print("%-8s %8.0f %10.3f %12.3f %10.3f %10.1f %14.3f %12.3f %14.3f" % (
            name, s["fps"], s["mean_ms"], s["median_ms"], s["worst_ms"], s["draws"], s["main_allocs"],
            s["main_frees"], s["other_allocs"]))
    print("  (mallocs/frame: malloc+calloc+realloc+aligned calls on the engine's thread per frame;"
          " other threads: audio and GL driver threads)")
    for name in ("idle", "api"):
        s = figures[name]
        print("  %s: %d of %d frames made heap calls on the engine's thread" % (name, s["main_alloc_frames"], s["frames"]))

    for phase, frames in (("idle_traced", 60), ("api_traced", 60)):
        rows, _ = summarise(data, symbols, phase, frames, limit)
        print()
        print("Heap calls per frame by origin, %s (%d frames traced):" % (phase, frames))
        if not rows:
            print("  none")
        for per_frame, thread, kind, step, owner, site, chain in rows:
            print("  %7.2f  %-5s %-5s step=%-28s owner=%-14s engine=%s\n           %s" % (
                per_frame, thread, kind, short(step), owner, short(site), chain))

    batch = data["batch"]
    counts = batch["counts"]
    print()
    print("batch_process with %s: %d answers; heap calls on the engine's thread: %d allocations, %d frees;"
          " document arena blocks %d -> %d"
          % (", ".join("%d %s" % (v, k) for k, v in batch["entries"].items()), batch["answers"],
             sum(counts[0:4]), counts[4], batch["arena_blocks_before"], batch["arena_blocks_after"]))
    rows, _ = summarise(data, symbols, "batch", 1, limit)
    for calls, thread, kind, step, owner, site, chain in rows:
        if thread == "main":
            print("  %5d  %-5s owner=%-12s engine=%s\n         %s" % (calls, kind, owner, short(site), chain))

    print()
    for n, reload in enumerate(data["reloads"]):
        counts = reload["counts"]
        print("hot reload %d: %d allocations, %d frees on the engine's thread in its frame; document arena blocks"
              " %s -> %s (%s)" % (n + 1, sum(counts[0:4]), counts[4], reload["arena_blocks_before"],
                                  reload["arena_blocks_after"],
                                  "same blocks" if reload["same_blocks"] else "NEW BLOCKS"))
    rows, all_rows = summarise(data, symbols, "reload", len(data["reloads"]), 1000)
    arena_calls = sum(calls for key, calls in all_rows.items() if "Arena" in key[4] or "Arena" in key[5])
    print("  heap calls from the document arena over the reloads: %d" % arena_calls)
    by_owner = collections.Counter()
    for key, calls in all_rows.items():
        if key[0] == "main" and key[1] == "alloc":
            by_owner[(key[3], short(key[4]))] += calls
    for (owner, site), calls in by_owner.most_common(limit):
        print("  %7.1f per reload  owner=%-14s engine=%s" % (calls / len(data["reloads"]), owner, site))
    overflow = {k: v for k, v in data.get("trace_overflow", {}).items() if v}
    if overflow:
        print("\nNOTE: trace table overflowed (calls counted but not traced): %s" % overflow)
    if args.json:
        with open(args.json, "w") as out:
            json.dump({"figures": figures, "batch": data["batch"], "reloads": data["reloads"]}, out, indent=1)


if __name__ == "__main__":
    main()
