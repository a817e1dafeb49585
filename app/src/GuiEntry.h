#pragma once
// The two entry points of the desktop library libqelm_gui.so. The program
// qelm links no desktop toolkit: it loads this library only when a window
// or a chart picture is wanted, so a batch run starts without it.
namespace qelm::platform {
class Chart;
}

extern "C" {

// Shows the main window (opening `config` when not empty, and running it
// when `run` is not 0) and returns the event loop's exit status.
using QelmGuiMainFn = int (*)(int argc, char** argv, const char* config, int run);
// Draws a chart into a picture (".png" or ".svg") without a display;
// answers 1 when the picture was written, 0 otherwise with the reason (a
// sentence naming the file) in `problem`, cut to `problemSize` bytes with
// its NUL.
using QelmGuiWriteChartFn = int (*)(const qelm::platform::Chart* chart, const char* path, char* problem,
                                    unsigned long problemSize);

inline constexpr const char* kQelmGuiLibrary = "libqelm_gui.so";
inline constexpr const char* kQelmGuiMain = "qelm_gui_main";
inline constexpr const char* kQelmGuiWriteChart = "qelm_gui_write_chart";
}
