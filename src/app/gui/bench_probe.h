#pragma once

class MainWindow;

// Timing marks for bench/run, asked for by LANHU_BENCH_PROBE; without it nothing happens.
//   first-frame   print "first-frame NS" at the main window's first paint, then exit
//   monitor       then, once the first network probe has passed, press "执行监控" and print
//   "monitor-refreshed NS" once the monitor
//                 shows its first refresh, then exit
//   monitor-idle  as monitor, but stay open (for measuring idle CPU)
// NS is CLOCK_MONOTONIC in nanoseconds. Exits go through the program's own exit routine.
void installBenchProbe(MainWindow* window);
