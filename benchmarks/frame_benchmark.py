"""Frame-rate and heap-allocation benchmark of the engine, run by hand (not by ctest).

    python3.13 benchmarks/frame_benchmark.py [--build DIR] [--frames N] [--rows N] [--batch N]
                                             [--ladder] [--all-stacks] [--json FILE]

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
  traced   the same two phases again, and idle frames with the console open too, with the call
           stack of every allocation recorded, to tell the engine's own allocations from
           Python's, Mesa's and X11's;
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
TRACE_FRAMES = 30   # frames of each traced phase (every allocation's call stack is kept)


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
import bisect, ctypes, os, subprocess, sys, time

COUNTER = %(counter)r
FRAMES = %(frames)d
BATCH = %(batch)d
GRID_ROWS, GRID_COLUMNS, MOVERS = %(grid_rows)d, %(grid_columns)d, %(movers)d
TRACE_FRAMES = %(trace_frames)d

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
for line in subprocess.run(["nm", "--defined-only", MODULE], capture_output=True, text=True).stdout.splitlines():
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
console_open = ctypes.c_int.from_address(base + symbols["console_open"])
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
    partners = ["enemies", "cards"] + mover_ids   # one group query or pair query per cell and partner
    collisions = [(cells[n %% len(cells)], partners[n // len(cells) %% len(partners)]) for n in range(BATCH)]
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
    yield from sc.hold_key("F1")                     # the console too, with a typed line
    sc.type_text("1+1")
    yield 10
    sc.check(console_open.value == 1, "F1 did not open the console")
    yield from frame_phase("console_traced", TRACE_FRAMES, trace=True)
    yield from sc.hold_key("F1")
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


# The relayout count: the same document under gdb, which counts the measure passes of the root
RELAYOUT_GDB = r"""
set pagination off
set confirm off
set breakpoint pending on
handle SIGPIPE SIGUSR1 SIGUSR2 SIGCHLD nostop noprint pass
set $passes = 0
break 'MeasureNode(Node*)' if $rdi == *(long *)&document_root
commands
  silent
  set $passes = $passes + 1
  continue
end
set $flushes = 0
set $gl_draws = 0
break rlDrawRenderBatch
commands
  silent
  set $flushes = $flushes + 1
  # NOTE: rlRenderBatch.drawCounter (rlgl.h), one glDrawArrays per entry
  set $gl_draws = $gl_draws + *(int *)($rdi + 24)
  continue
end
break 'get_mouse_y(_object*, _object*)'
commands
  silent
  printf "RELAYOUTS %d %d %d\n", $passes, $flushes, $gl_draws
  set $passes = 0
  set $flushes = 0
  set $gl_draws = 0
  continue
end
run
"""

RELAYOUT_INNER = r"""
import os, sys
# NOTE: the script starts itself again under gdb; the engine's process is then gdb's child
if not os.environ.get("TAVLIN_BENCH_UNDER_GDB"):
    env = dict(os.environ, TAVLIN_BENCH_UNDER_GDB="1")
    os.execvpe("gdb", ["gdb", "-q", "-batch", "-x", "relayouts.gdb", "--args", sys.executable] + sys.argv, env)
import _tavlin
import scenario as sc

BATCH = %(batch)d
cells = ["cell_%%d_%%d" %% (r, c) for r in range(%(grid_rows)d) for c in range(%(grid_columns)d)]
labels = ["label_%%d_%%d" %% (r, c) for r in range(%(grid_rows)d) for c in range(%(grid_columns)d)]
cases = []


def measured(name, call):
    _tavlin.get_mouse_y()   # gdb prints and zeroes its count of the root's measure passes
    call()
    _tavlin.get_mouse_y()
    cases.append(name)


def big_batch():
    _tavlin.batch_process({cells[n %% len(cells)]: (float(n), 1.0) for n in range(BATCH)},
                          {labels[n %% len(labels)]: "relayout %%d" %% n for n in range(BATCH)},
                          {cells[n %% len(cells)]: True for n in range(BATCH)},
                          [(cells[n %% len(cells)], "cards") for n in range(BATCH)])


def dirty_then_empty_batch():
    _tavlin.set_position("cell_0_0", 3.0, 4.0)
    _tavlin.batch_process()


def unchanged_batch():
    _tavlin.batch_process(text_updates={"label_0_0": _tavlin.get_text("label_0_0")},
                          visibility_updates={"cell_0_0": True}, collisions=[("cell_0_0", "cards")])


def steps():
    yield 5
    measured("batch_process with %%d entries of each kind" %% BATCH, big_batch)
    yield 2
    measured("set_position, then batch_process()", dirty_then_empty_batch)
    yield 2
    measured("batch_process that changes nothing", unchanged_batch)
    yield 2
    _tavlin.get_mouse_y()
    yield 1
    _tavlin.get_mouse_y()
    cases.append("one frame with nothing changed")
    _tavlin.get_mouse_y()
    _tavlin.set_position("cell_0_0", 5.0, 6.0)
    yield 1
    _tavlin.get_mouse_y()
    cases.append("one frame after set_position")
    sc.report("cases", cases)


sc.play(steps(), layout="layout.html", style="styles.css")
"""


def count_relayouts(layout, style, batch):
    """[(case, (root measure passes, render-batch flushes, GL draws))] from the gdb run; None without gdb."""
    if subprocess.run(["sh", "-c", "command -v gdb"], capture_output=True).returncode != 0:
        return None
    script = RELAYOUT_INNER % {"batch": batch, "grid_rows": GRID_ROWS, "grid_columns": GRID_COLUMNS}
    result = scenario.run_scenario(script, files={"layout.html": layout, "styles.css": style,
                                                  "sprite.bmp": bmp(16, 16), "relayouts.gdb": RELAYOUT_GDB},
                                   timeout=300, audio=False)
    counts = [tuple(int(v) for v in line.split()[1:4]) for line in result.stdout.splitlines()
              if line.startswith("RELAYOUTS ")]
    cases = result.data.get("cases")
    if result.returncode != 0 or not cases or len(counts) < 2 * len(cases):
        sys.stderr.write("relayout count failed:\n%s\n%s\n" % (result.stdout[-2000:], result.stderr[-2000:]))
        return None
    return list(zip(cases, counts[1::2]))


# The cost ladder: frame time of the same loop as parts are added (no counter, no audio)
LADDER_INNER = r"""
import time
import _tavlin
import scenario as sc

FRAMES, PROFILER, PARTICLES = %(frames)d, %(profiler)d, %(particles)d


def steps():
    if PROFILER:
        yield from sc.hold_key("F3")
    if PARTICLES:
        _tavlin.spawn_particles(400.0, 300.0, PARTICLES, "rgb(255,160,40)", 1.5, 600.0)
    yield 60
    dts = [0.0] * FRAMES
    last = time.perf_counter()
    for i in range(FRAMES):
        yield 1
        now = time.perf_counter()
        dts[i] = now - last
        last = now
    sc.report("dt", dts)


sc.play(steps(), max_frames=100000, layout=%(layout)r, style="styles.css")
"""


def cost_ladder(frames):
    """[(configuration, fps, mean ms)] of the frame loop as the document and effects are added."""
    global GRID_ROWS
    rows_before = GRID_ROWS
    steps = [("no document", "none.html", 0, 0, 1), ("no document, profiler (F3)", "none.html", 1, 0, 1),
             ("no document, 512 particles", "none.html", 0, 512, 1)]
    for rows in (2, rows_before):
        GRID_ROWS = rows
        layout, style, nodes = make_document()
        steps.append(("%d nodes" % nodes, "layout.html", 0, 0, rows))
    steps.append(("%d nodes, profiler, 512 particles" % nodes, "layout.html", 1, 512, rows_before))
    figures = []
    for name, layout_name, profiler, particles, rows in steps:
        GRID_ROWS = rows
        layout, style, nodes = make_document()
        script = LADDER_INNER % {"frames": frames, "profiler": profiler, "particles": particles, "layout": layout_name}
        result = scenario.run_scenario(script, files={"layout.html": layout, "styles.css": style,
                                                      "sprite.bmp": bmp(16, 16)},
                                       argv=["--benchmark"], timeout=300, audio=False)
        result.check()
        dts = result.data["dt"]
        figures.append((name, len(dts) / sum(dts), sum(dts) / len(dts) * 1000))
    GRID_ROWS = rows_before
    return figures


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
            inner = frames[i - 1] if i > 0 else (path, "run", group)
            # NOTE: a tail call can hide the raylib frame between run() and a library
            phase = inner[1] if inner[2] in ("engine", "raylib/GLFW") else "[%s]" % inner[2]
            break
    else:
        if any(name.startswith("SynthAudioCallback") for path, name, group in frames):
            phase = "audio callback"
        elif frames:
            phase = "thread " + (frames[-1][1] if frames[-1][1] != "?" else os.path.basename(frames[-1][0]))
    return phase, owner, site, chain_text(frames)


def chain_text(frames, limit=9):
    """The call chain from the allocation outwards; runs of frames of one library are folded."""
    parts = []
    for path, name, group in frames:
        if group in ("engine", "raylib/GLFW"):
            parts.append(short(name))
        elif parts and parts[-1].startswith("[" + group):
            run_length = int(parts[-1].rsplit("x", 1)[1].rstrip("]")) + 1
            parts[-1] = "[%s x%d]" % (group, run_length)
        else:
            parts.append("[%s x1]" % group)
        if parts[-1].startswith("run"):
            break
    return " < ".join(parts[:limit])


def short(name):
    head = name.split("(")[0]
    return head if len(head) < 60 else head[:57] + "..."


def summarise(data, symbols, phase):
    """Counter of allocations by (thread, frame step, owner, engine site, chain) of one traced phase."""
    rows = collections.Counter()
    for role, kind, calls, size, stack in data["stacks"].get(phase, []):
        step, owner, site, chain = attribute(stack, data["objects"], symbols)
        rows[("main" if role == 0 else "other", step, owner, site, chain)] += calls
    return rows


def print_traced(rows, frames, limit, title):
    """Per-frame allocations of a traced phase by frame step and owner, then the top call sites."""
    print()
    print("%s: allocations per frame by frame step and owner (%d frames traced)" % (title, frames))
    print("  (step: the call of run()'s frame loop the allocation happened under)")
    steps = collections.Counter()
    for (thread, step, owner, site, chain), calls in rows.items():
        steps[(thread, short(step), owner)] += calls
    if not steps:
        print("  none")
    for (thread, step, owner), calls in steps.most_common():
        print("  %9.2f  %-5s step %-30s owner %s" % (calls / frames, thread, step, owner))
    print("  top call sites:")
    for (thread, step, owner, site, chain), calls in rows.most_common(limit):
        print("  %9.2f  %s" % (calls / frames, chain))
    engine = [(key, calls) for key, calls in rows.items() if key[2] in ("engine", "raylib/GLFW")]
    print("  allocations made by the engine's own code (or raylib/GLFW inside the module): %s"
          % ("none" if not engine else "%.2f per frame" % (sum(c for k, c in engine) / frames)))
    for (thread, step, owner, site, chain), calls in sorted(engine, key=lambda item: -item[1]):
        print("  %9.2f  %s" % (calls / frames, chain))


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
    global GRID_ROWS
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", default=os.environ.get("TAVLIN_BUILD_DIR", os.path.join(ROOT, "build")),
                        help="build directory holding _tavlin and benchmarks/libtavlin_alloc_counter.so")
    parser.add_argument("--frames", type=int, default=400, help="measured frames per untraced phase")
    parser.add_argument("--batch", type=int, default=200, help="entries of each kind in the batch_process call")
    parser.add_argument("--rows", type=int, default=GRID_ROWS,
                        help="rows of %d cards (4 nodes each) in the document; 12 gives 420 nodes" % GRID_COLUMNS)
    parser.add_argument("--ladder", action="store_true",
                        help="also measure the frame rate as the document, profiler and particles are added")
    parser.add_argument("--json", help="also write the raw figures to this file")
    parser.add_argument("--all-stacks", action="store_true", help="print every traced call site, not only the top ones")
    args = parser.parse_args()

    GRID_ROWS = max(1, args.rows)
    build = os.path.abspath(args.build)
    counter_lib = os.path.join(build, "benchmarks", "libtavlin_alloc_counter.so")
    if not os.path.exists(counter_lib):
        sys.exit("no %s: build the project first (scripts/bootstrap.sh %s)" % (counter_lib, build))
    os.environ["TAVLIN_BUILD_DIR"] = build
    layout, style, nodes = make_document()
    script = INNER % {"counter": counter_lib, "frames": args.frames, "batch": args.batch,
                      "trace_frames": TRACE_FRAMES, "grid_rows": GRID_ROWS, "grid_columns": GRID_COLUMNS, "movers": MOVERS}
    result = scenario.run_scenario(script, files={"layout.html": layout, "styles.css": style, "sprite.bmp": bmp(16, 16)},
                                   argv=["--benchmark"], timeout=600)
    result.check()
    data = result.data
    symbols = Symbols()
    limit = 1000 if args.all_stacks else 12

    print("Machine: %d cores, load average %.1f (1 min) after the run; frame times depend on it,"
          " the allocation counts do not" % (os.cpu_count(), os.getloadavg()[0]))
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

    for phase in ("idle_traced", "api_traced", "console_traced"):
        print_traced(summarise(data, symbols, phase), TRACE_FRAMES, limit, phase)
    capture = result.audio()
    print()
    print("audio: %.1f s captured from the device, synth level (RMS) %.3f; allocations on other threads"
          " (audio, driver workers): idle %.3f, api %.3f per frame"
          % (capture.seconds() if capture else 0.0, capture.rms(1.0, 3.0) if capture else 0.0,
             figures["idle"]["other_allocs"], figures["api"]["other_allocs"]))

    batch = data["batch"]
    counts = batch["counts"]
    print()
    print("batch_process with %s: %d answers; heap calls on the engine's thread: %d allocations, %d frees;"
          " document arena blocks %d -> %d"
          % (", ".join("%d %s" % (v, k) for k, v in batch["entries"].items()), batch["answers"],
             sum(counts[0:4]), counts[4], batch["arena_blocks_before"], batch["arena_blocks_after"]))
    for (thread, step, owner, site, chain), calls in summarise(data, symbols, "batch").most_common(limit):
        print("  %5d  %-5s owner %-14s %s" % (calls, thread, owner, chain))

    print()
    for n, reload in enumerate(data["reloads"]):
        counts = reload["counts"]
        print("hot reload %d: %d allocations, %d frees on the engine's thread in its frame; document arena blocks"
              " %s -> %s (%s)" % (n + 1, sum(counts[0:4]), counts[4], reload["arena_blocks_before"],
                                  reload["arena_blocks_after"],
                                  "same blocks" if reload["same_blocks"] else "NEW BLOCKS"))
    print_traced(summarise(data, symbols, "reload"), len(data["reloads"]), limit, "hot reload frames (per reload)")
    relayouts = count_relayouts(layout, style, args.batch)
    print()
    if relayouts is None:
        print("relayouts: not counted (needs gdb)")
    else:
        print("relayouts (measure passes of the root), raylib render-batch flushes and the GL draws they"
              " issue, counted by gdb (no profiler, no particles):")
        for case, (passes, flushes, gl_draws) in relayouts:
            print("  %d relayout(s), %2d flushes, %4d GL draws  %s" % (passes, flushes, gl_draws, case))
    ladder = cost_ladder(args.frames) if args.ladder else None
    if ladder:
        print()
        print("cost ladder (idle frames, no counter preloaded, no audio device):")
        for name, fps, mean in ladder:
            print("  %8.0f fps  %8.3f ms  %s" % (fps, mean, name))
    overflow = {k: v for k, v in data.get("trace_overflow", {}).items() if v}
    if overflow:
        print("\nNOTE: trace table overflowed (calls counted but not traced): %s" % overflow)
    if args.json:
        with open(args.json, "w") as out:
            json.dump({"figures": figures, "batch": data["batch"], "reloads": data["reloads"],
                       "relayouts": relayouts, "ladder": ladder}, out, indent=1)


if __name__ == "__main__":
    main()
