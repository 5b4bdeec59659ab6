/**********************************************************************************************
*
*   load_benchmark - time per layout load as the hot reload makes it, and id lookups
*
*   Writes three layouts to temporary files and loads each of them again and again the way
*   the hot reload does (the ids of the previous tree taken out, then LoadLayout), timing
*   every load; then times IdIndexLookup, the lookup behind FindNode, over the ids of the
*   id-carrying layouts. Run by hand (benchmarks/README.md), never by ctest.
*
*   The layouts:
*     reload_4000_ids  4,001 elements, an id on each (rows of nine texts under one root)
*     auto_ids_10mb    158,000 elements and about 10 MB, no id attribute: every element is
*                      entered under its automatic id
*     ids_100000       100,001 elements, an id on each
*
*   Usage: load_benchmark [--case NAME] [--loads N]
*     --case NAME  one of the three layouts, "lookup", or "all" (default)
*     --loads N    timed loads per layout (default: 400, 10 and 40); lookups take 20 passes
*
*   Prints one line per case: the median and the fastest time per load (or per lookup), and
*   the index's entries and slots after the last load.
*
*   NOTES:
*     - Uses only LoadLayout, DocumentArenaFree and the index's remove, lookup, count and
*       capacity, so the same source builds against an older document library for a
*       side-by-side run (benchmarks/compare_load_benchmark.py).
*     - FindNode itself lives in the host library with Python; on a hit it is IdIndexLookup
*       and a null test, so the lookups are timed without the interpreter.
*
**********************************************************************************************/
#include <time.h>    // clock_gettime: the thread's CPU time
#include <unistd.h>  // getpid for private file names

#include <algorithm>   // sort for the median
#include <chrono>      // steady_clock for the wall-clock timings
#include <cstdio>      // printf, snprintf, fopen, fwrite
#include <cstdlib>     // atoi
#include <cstring>     // strcmp
#include <filesystem>  // temp_directory_path, remove, file_size
#include <string>      // the generated markup and ids
#include <vector>      // timings, ids

#include "document/arena.h"          // DocumentArenaFree at the end of a case
#include "document/id_index.h"       // IdIndexRemoveSubtree, IdIndexLookup, IdIndexCount, IdIndexCapacity
#include "document/markup_loader.h"  // LoadLayout
#include "document/node.h"           // Node: children

//----------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------
static constexpr int ROW_TEXTS = 9;                // texts per row in the id layouts
static constexpr int IDS_SMALL_ROWS = 400;         // 400 rows + 3,600 texts + the root
static constexpr int IDS_LARGE_ROWS = 10000;       // 10,000 rows + 90,000 texts + the root
static constexpr int AUTO_ROWS = 7900;             // the layout without ids: 7,900 rows of 19 texts + the root,
static constexpr int AUTO_ROW_TEXTS = 19;          // 158,001 elements
static constexpr int LOOKUP_PASSES = 20;           // timed passes over every id
static constexpr int DEFAULT_LOADS_SMALL = 400;
static constexpr int DEFAULT_LOADS_10MB = 10;
static constexpr int DEFAULT_LOADS_LARGE = 40;

//----------------------------------------------------------------------------------
// Types
//----------------------------------------------------------------------------------
// A generated layout file and the ids it carries
struct Layout {
    const char *name;
    std::string path;
    std::vector<std::string> ids;  // empty for the layout without id attributes
    int default_loads;
};

// Median and fastest of a set of timings, in the unit they were taken in
struct Timing {
    double median;
    double fastest;
};

// One interval: wall-clock time and the CPU time of this thread, in nanoseconds
struct Interval {
    double wall;
    double cpu;
};

// The current wall-clock and thread CPU times, in nanoseconds
struct Stamp {
    std::chrono::steady_clock::time_point wall;
    timespec cpu;
};

//----------------------------------------------------------------------------------
// Functions
//----------------------------------------------------------------------------------
// Writes `bytes` to a private temporary file; its path, or empty when it cannot be written
static std::string WriteTempFile(const char *name, const std::string &bytes)
{
    std::string path = (std::filesystem::temp_directory_path() /
                        ("tavlin_load_benchmark_" + std::to_string(getpid()) + "_" + name + ".html")).string();
    FILE *file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return std::string();
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (std::fclose(file) != 0 || !written) return std::string();
    return path;
}

// Rows of nine texts under a root, every element with an id: "root", "row<r>", "t<r>_<i>"
static Layout IdLayout(const char *name, int rows, int default_loads)
{
    Layout layout = { name, std::string(), {}, default_loads };
    std::string markup = "<div id=\"root\" style=\"flex-direction: column\">\n";
    layout.ids.push_back("root");
    char line[128];
    for (int r = 0; r < rows; r++) {
        std::snprintf(line, sizeof(line), "  <div id=\"row%d\" class=\"row\" style=\"flex-direction: row; padding: 2\">\n", r);
        markup += line;
        layout.ids.push_back("row" + std::to_string(r));
        for (int i = 0; i < ROW_TEXTS; i++) {
            std::snprintf(line, sizeof(line), "    <text id=\"t%d_%d\" class=\"cell\">Cell %d</text>\n", r, i, i);
            markup += line;
            std::snprintf(line, sizeof(line), "t%d_%d", r, i);
            layout.ids.push_back(line);
        }
        markup += "  </div>\n";
    }
    markup += "</div>\n";
    layout.path = WriteTempFile(name, markup);
    return layout;
}

// About 10 MB of rows of texts with classes, inline styles and texts, and no id attribute
static Layout AutoIdLayout(const char *name, int default_loads)
{
    Layout layout = { name, std::string(), {}, default_loads };
    std::string markup = "<div class=\"page\" style=\"flex-direction: column\">\n";
    char line[128];
    for (int r = 0; r < AUTO_ROWS; r++) {
        markup += "<div class=\"row striped\" style=\"flex-direction: row; padding: 2; margin: 1\">\n";
        for (int i = 0; i < AUTO_ROW_TEXTS; i++) {
            std::snprintf(line, sizeof(line), "<text class=\"cell label\" style=\"font-size: 14\">Item %d</text>\n",
                          r*AUTO_ROW_TEXTS + i);
            markup += line;
        }
        markup += "</div>\n";
    }
    markup += "</div>\n";
    layout.path = WriteTempFile(name, markup);
    return layout;
}

// Median and fastest of the timings
static Timing Summarize(std::vector<double> timings)
{
    std::sort(timings.begin(), timings.end());
    return Timing{ timings[timings.size()/2], timings[0] };
}

// Both clocks now
static Stamp Now()
{
    Stamp stamp;
    stamp.wall = std::chrono::steady_clock::now();
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &stamp.cpu);
    return stamp;
}

// Time from `start` to `end` on both clocks
static Interval Between(const Stamp &start, const Stamp &end)
{
    double cpu = static_cast<double>(end.cpu.tv_sec - start.cpu.tv_sec)*1e9 + static_cast<double>(end.cpu.tv_nsec - start.cpu.tv_nsec);
    return Interval{ std::chrono::duration<double, std::nano>(end.wall - start.wall).count(), cpu };
}

// Loads the layout `loads` times as the hot reload does, after one untimed load; false when it fails
static bool BenchmarkReload(const Layout &layout, int loads)
{
    Node *root = LoadLayout(layout.path.c_str());
    if (root == nullptr) return false;
    std::vector<double> walls, cpus;
    for (int i = 0; i < loads; i++) {
        Stamp start = Now();
        IdIndexRemoveSubtree(root);
        root = LoadLayout(layout.path.c_str());
        Interval interval = Between(start, Now());
        if (root == nullptr) return false;
        walls.push_back(interval.wall/1e6);
        cpus.push_back(interval.cpu/1e6);
    }
    Timing wall = Summarize(walls), cpu = Summarize(cpus);
    std::printf("%-16s %5d loads  median %8.3f ms  cpu %8.3f ms  fastest %8.3f ms  entries %6u  slots %7u  file %8ju bytes\n",
                layout.name, loads, wall.median, cpu.median, wall.fastest, IdIndexCount(), IdIndexCapacity(),
                static_cast<uintmax_t>(std::filesystem::file_size(layout.path)));
    DocumentArenaFree();
    return true;
}

// Times a lookup of every id of the layout (hits) and of as many absent ids (misses); false when one answers wrong
static bool BenchmarkLookup(const Layout &layout)
{
    if (LoadLayout(layout.path.c_str()) == nullptr) return false;
    std::vector<std::string> absent;
    for (const std::string &id : layout.ids) absent.push_back(id + "x");
    for (int kind = 0; kind < 2; kind++) {
        const std::vector<std::string> &ids = (kind == 0)? layout.ids : absent;
        std::vector<double> walls, cpus;
        for (int pass = 0; pass < LOOKUP_PASSES; pass++) {
            size_t found = 0;
            Stamp start = Now();
            for (const std::string &id : ids) found += (IdIndexLookup(id.c_str()) != nullptr)? 1 : 0;
            Interval interval = Between(start, Now());
            if (found != ((kind == 0)? ids.size() : 0)) return false;
            walls.push_back(interval.wall/static_cast<double>(ids.size()));
            cpus.push_back(interval.cpu/static_cast<double>(ids.size()));
        }
        Timing wall = Summarize(walls), cpu = Summarize(cpus);
        std::printf("lookup_%s_%-16s %6zu ids  median %8.1f ns  cpu %8.1f ns  fastest %8.1f ns  slots %7u\n",
                    (kind == 0)? "hit" : "miss", layout.name, ids.size(), wall.median, cpu.median, wall.fastest, IdIndexCapacity());
    }
    DocumentArenaFree();
    return true;
}

// Generates the layouts, runs the chosen cases and removes the files; 1 when a case failed
int main(int argc, char **argv)
{
    const char *only = "all";
    int loads = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--case") == 0) only = argv[i + 1];
        else if (std::strcmp(argv[i], "--loads") == 0) loads = std::atoi(argv[i + 1]);
    }
    bool all = std::strcmp(only, "all") == 0;

    std::vector<Layout> layouts;
    layouts.push_back(IdLayout("reload_4000_ids", IDS_SMALL_ROWS, DEFAULT_LOADS_SMALL));
    layouts.push_back(AutoIdLayout("auto_ids_10mb", DEFAULT_LOADS_10MB));
    layouts.push_back(IdLayout("ids_100000", IDS_LARGE_ROWS, DEFAULT_LOADS_LARGE));

    int status = 0;
    for (const Layout &layout : layouts) {
        if (layout.path.empty()) {
            std::fprintf(stderr, "load_benchmark: cannot write the layout %s\n", layout.name);
            status = 1;
        } else if ((all || std::strcmp(only, layout.name) == 0) &&
                   !BenchmarkReload(layout, (loads > 0)? loads : layout.default_loads)) {
            std::fprintf(stderr, "load_benchmark: loading %s failed\n", layout.name);
            status = 1;
        }
    }
    if (status == 0 && (all || std::strcmp(only, "lookup") == 0)) {
        for (const Layout &layout : layouts) {
            if (!layout.ids.empty() && !BenchmarkLookup(layout)) {
                std::fprintf(stderr, "load_benchmark: a lookup in %s answered wrong\n", layout.name);
                status = 1;
            }
        }
    }
    for (const Layout &layout : layouts) {
        if (!layout.path.empty()) std::filesystem::remove(layout.path);
    }
    return status;
}
